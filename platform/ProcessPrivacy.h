#pragma once

namespace zelbo {

// Keeps the process's memory, and so every table it holds, to itself: no
// core dump is written when it crashes, and other processes of the same
// user may not attach to it or read its memory, as password managers do.
// Root, and whoever may trace any process, still can. Call first thing at
// start-up, before any table exists. Saving, the memory check and the
// accessibility bridge work on as before.
void KeepProcessPrivate();

} // namespace zelbo
