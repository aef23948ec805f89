#pragma once

namespace zelbo {

// Sets up the application, creates its windows in order (main window, About
// box, ReadMe viewer) and runs the message loop until the main window closes.
int RunProgram(int argc, char** argv);

} // namespace zelbo
