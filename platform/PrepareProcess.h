#pragma once

namespace zelbo {

// Call once, first thing in the windowed program's main. A write to a pipe
// whose reader has gone, or past the file size limit, then fails as an error
// that reaches the error box instead of ending the program. Whatever else the
// process must settle before it holds a table (such as keeping it out of core
// dumps) belongs here too.
void PrepareProcess();

} // namespace zelbo
