#include "platform/PrepareProcess.h"

#include "platform/ProcessPrivacy.h"

#include <windows.h>

namespace zelbo {

void PrepareProcess() {
    KeepProcessPrivate();
    // A drive without a medium fails the call with a code the error box
    // shows, instead of a system box asking for a disk.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
}

} // namespace zelbo
