/*
 * Sets process-wide signal dispositions, so failed writes report through errno.
 */
#include "delivery/WriteSignals.h"

#include <csignal>

namespace zelbo {

void IgnoreWriteSignals() {
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}

} // namespace zelbo
