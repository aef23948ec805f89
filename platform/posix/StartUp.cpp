#include "platform/StartUp.h"

#include "platform/ProcessPrivacy.h"

#include <csignal>

namespace zelbo {

void PrepareProcess() {
    KeepProcessPrivate();
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}

} // namespace zelbo
