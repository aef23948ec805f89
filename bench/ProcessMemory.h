#pragma once

#include <cstddef>

namespace zelbo::bench {

// What the engine benchmark asks of the system beside the engine itself,
// one backend per system.

// Gives [block, block + bytes) the huge-page advice the table's own
// allocator gives its blocks, where the system has such advice.
void AdviseHugePages(void* block, std::size_t bytes);

// The most real memory this process has held so far, in MiB; -1 when the
// system cannot say.
double PeakResidentMiB();

} // namespace zelbo::bench
