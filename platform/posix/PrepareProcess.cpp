/*
 * Sets up process-wide state at start and holds the signal setup behind it.
 */
#include "platform/PrepareProcess.h"

#include "platform/ProcessPrivacy.h"
#include "platform/posix/WriteSignals.h"

namespace zelbo {

void PrepareProcess() {
    KeepProcessPrivate();
    IgnoreWriteSignals();
}

void IgnoreWriteSignals(struct sigaction* oldPipe, struct sigaction* oldFileSize) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    // An ignored signal stays ignored across exec, so a child program inherits this.
    sigaction(SIGPIPE, &ignore, oldPipe);
    sigaction(SIGXFSZ, &ignore, oldFileSize);
}

} // namespace zelbo
