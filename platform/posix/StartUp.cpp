/*
 * Ignores SIGPIPE and SIGXFSZ, so such writes fail with an errno.
 */
#include "platform/StartUp.h"

#include <csignal>

namespace zelbo {

void PrepareProcess() {
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}

} // namespace zelbo
