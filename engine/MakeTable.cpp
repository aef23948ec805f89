#include "MakeTable.h"

#include "MemoryBudget.h"
#include "TableLayout.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>
#include <sys/mman.h>

namespace zelbo {

namespace {

// Hands out the table's characters in draw order. Long runs are drawn straight
// into the text; short runs are copied from a scratch buffer that one Draw call
// fills with many characters. Never draws more characters than the table has.
class TCharFeed {
  public:
    TCharFeed(TIndexSource& random, std::string_view pool, std::uint64_t total)
        : random_(random), pool_(pool), undrawn_(total) {}

    // Writes the next count characters at out and returns the end of them.
    char* Take(char* out, std::uint64_t count) {
        if (count <= static_cast<std::uint64_t>(end_ - next_)) {
            std::memcpy(out, next_, count);
            next_ += count;
            return out + count;
        }
        return TakeSlow(out, count);
    }

  private:
    static constexpr std::size_t kScratchSize = 16 * 1024;
    static constexpr std::uint64_t kDirectRun = 4 * 1024;

    char* TakeSlow(char* out, std::uint64_t count) {
        for (;;) {
            const auto ready = std::min<std::uint64_t>(count, end_ - next_);
            std::memcpy(out, next_, ready);
            next_ += ready;
            out += ready;
            count -= ready;
            if (count == 0)
                return out;
            if (count >= kDirectRun) {
                random_.Draw(pool_, out, count);
                undrawn_ -= count;
                return out + count;
            }
            const auto batch =
                static_cast<std::size_t>(std::min<std::uint64_t>(kScratchSize, undrawn_));
            random_.Draw(pool_, scratch_.data(), batch);
            undrawn_ -= batch;
            next_ = scratch_.data();
            end_ = next_ + batch;
        }
    }

    TIndexSource& random_;
    std::string_view pool_;
    std::uint64_t undrawn_;
    std::array<char, kScratchSize> scratch_;
    const char* next_ = nullptr;
    const char* end_ = nullptr;
};

// One line: runs of drawn characters with a blank and/or a tab, blank first,
// before each group that starts after the first position.
char* WriteLine(char* out, const TTableLayout& layout, TCharFeed& feed) {
    constexpr auto kNever = std::numeric_limits<std::uint64_t>::max();
    const std::uint64_t space = layout.SpaceEvery;
    const std::uint64_t tab = layout.TabEvery;
    std::uint64_t nextSpace = space != 0 ? 1 + space : kNever;
    std::uint64_t nextTab = tab != 0 ? 1 + tab : kNever;
    std::uint64_t position = 1;
    for (;;) {
        const std::uint64_t stop = std::min({nextSpace, nextTab, layout.Cols + 1});
        out = feed.Take(out, stop - position);
        position = stop;
        if (position > layout.Cols)
            return out;
        if (position == nextSpace) {
            *out++ = ' ';
            nextSpace += space;
        }
        if (position == nextTab) {
            *out++ = '\t';
            nextTab += tab;
        }
    }
}

char* WriteLineBreak(char* out) {
    *out++ = '\r';
    *out++ = '\n';
    return out;
}

std::unique_ptr<char[]> AllocateText(std::uint64_t length) {
    RequireMemory(length);
    if (length > std::numeric_limits<std::size_t>::max())
        throw std::bad_alloc();
    std::unique_ptr<char[]> bytes(new char[length]);
    // Huge pages cut the page faults of filling a large table 512-fold.
    constexpr std::uintptr_t kPage = 4096;
    const auto begin = (reinterpret_cast<std::uintptr_t>(bytes.get()) + kPage - 1) & ~(kPage - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(bytes.get()) + length) & ~(kPage - 1);
    if (end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
    return bytes;
}

} // namespace

std::uint64_t TableLength(const TTableRequest& request) {
    return TTableLayout::From(request).Length();
}

TTableText MakeTable(const TTableRequest& request, std::string_view pool, TIndexSource& random) {
    if (pool.empty())
        throw std::invalid_argument("MakeTable: the pool is empty");
    const TTableLayout layout = TTableLayout::From(request);
    const std::uint64_t length = layout.Length();
    std::unique_ptr<char[]> bytes = AllocateText(length);

    random.Reseed();
    TCharFeed feed(random, pool, layout.Rows * layout.Cols);
    char* out = bytes.get();
    std::uint64_t untilBlankLine = layout.BlankLineEvery != 0
                                       ? layout.BlankLineEvery
                                       : std::numeric_limits<std::uint64_t>::max();
    for (std::uint64_t row = 1; row <= layout.Rows; ++row) {
        if (row > 1) {
            out = WriteLineBreak(out);
            if (--untilBlankLine == 0) {
                out = WriteLineBreak(out);
                untilBlankLine = layout.BlankLineEvery;
            }
        }
        out = WriteLine(out, layout, feed);
    }
    return TTableText(std::move(bytes), static_cast<std::size_t>(length));
}

} // namespace zelbo
