#pragma once

namespace zelbo {

// The one mark of an interrupt, which the backends' handlers set
// (platform/posix/Interrupts.cpp, platform/win32/Interrupts.cpp) and
// ThrowIfInterrupted reads. Safe in a signal handler.
void NoteInterrupt(int signal) noexcept;
void ClearInterrupt() noexcept;
// The signal that came since the guard was made; 0 for none.
int CaughtInterrupt() noexcept;

} // namespace zelbo
