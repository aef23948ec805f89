#include "platform/ProcessPrivacy.h"

#include <sys/prctl.h>

namespace zelbo {

void KeepProcessPrivate() {
    // Not dumpable: no core file, no ptrace attach, /proc/PID/mem and the
    // like for root alone. A failure leaves the process as it was, which is
    // all that could be done about it.
    ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
}

} // namespace zelbo
