#pragma once

#include "ui/DisplayCheck.h"

#include <QtGlobal>

namespace zelbo {

// Held while the application object is being made. Qt ends a start that no
// platform plugin survives with a fatal message and an abort; under the
// guard that becomes one line on standard error naming what to install or
// set, and exit code 2. Qt's other messages meanwhile are held back and
// passed on once the start has worked, so a failed start says one thing.
class TPlatformStartGuard {
  public:
    explicit TPlatformStartGuard(const TDisplayFacts& facts);
    ~TPlatformStartGuard();
    TPlatformStartGuard(const TPlatformStartGuard&) = delete;
    TPlatformStartGuard& operator=(const TPlatformStartGuard&) = delete;

  private:
    QtMessageHandler previous_;
};

} // namespace zelbo
