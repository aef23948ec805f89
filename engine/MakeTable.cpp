#include "engine/MakeTable.h"

#include "engine/LargeBlock.h"
#include "engine/MemoryBudget.h"
#include "engine/TableLayout.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

namespace zelbo {

namespace {

// Hands out the table's characters in draw order from a scratch buffer that
// one Draw call fills with many characters. Never draws more characters than
// the table has.
class TCharFeed {
  public:
    static constexpr std::size_t kScratchSize = 16 * 1024;
    // Readable bytes after the last character, for fixed-size copies.
    static constexpr std::size_t kSlack = 16;

    TCharFeed(IIndexSource& random, std::string_view pool, std::uint64_t total)
        : random_(random), pool_(pool), undrawn_(total) {}

    // The next 1 to wanted characters (wanted >= 1), as many as are ready.
    std::pair<const char*, std::size_t> Some(std::uint64_t wanted) {
        if (next_ == end_)
            Refill();
        const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(wanted, end_ - next_));
        const char* run = next_;
        next_ += count;
        return {run, count};
    }

  private:
    void Refill() {
        const auto batch =
            static_cast<std::size_t>(std::min<std::uint64_t>(kScratchSize, undrawn_));
        random_.Draw(pool_, scratch_.data(), batch);
        undrawn_ -= batch;
        next_ = scratch_.data();
        end_ = next_ + batch;
    }

    IIndexSource& random_;
    std::string_view pool_;
    std::uint64_t undrawn_;
    std::array<char, kScratchSize + kSlack> scratch_{};
    const char* next_ = nullptr;
    const char* end_ = nullptr;
};

// Where a line stands: the position of its next character and of the next
// blank and tab (positions from 1; a blank comes before a tab).
struct TLineCursor {
    std::uint64_t Position = 1;
    std::uint64_t NextSpace;
    std::uint64_t NextTab;

    explicit TLineCursor(const TTableLayout& layout)
        : NextSpace(layout.SpaceEvery != 0 ? 1 + layout.SpaceEvery : kNever),
          NextTab(layout.TabEvery != 0 ? 1 + layout.TabEvery : kNever) {}

    static constexpr auto kNever = std::numeric_limits<std::uint64_t>::max();
};

// Copies count drawn characters of a line to out with the separators due
// before them. State is kept in locals: every char store could otherwise
// alias it and force reloads.
char* WriteCharacters(char* out, const char* textEnd, const char* from, std::size_t count,
                      TLineCursor& cursor, const TTableLayout& layout) {
    std::uint64_t position = cursor.Position;
    std::uint64_t nextSpace = cursor.NextSpace;
    std::uint64_t nextTab = cursor.NextTab;
    const std::uint64_t space = layout.SpaceEvery;
    const std::uint64_t tab = layout.TabEvery;
    const std::uint64_t stopAt = position + count;
    while (position < stopAt) {
        if (position == nextSpace) {
            *out++ = ' ';
            nextSpace += space;
        }
        if (position == nextTab) {
            *out++ = '\t';
            nextTab += tab;
        }
        const auto run =
            static_cast<std::size_t>(std::min({nextSpace, nextTab, stopAt}) - position);
        // A fixed-size copy beats a library call for short groups; the bytes
        // it writes past the run are overwritten by what follows.
        if (run <= TCharFeed::kSlack &&
            textEnd - out >= static_cast<std::ptrdiff_t>(TCharFeed::kSlack))
            std::memcpy(out, from, TCharFeed::kSlack);
        else
            std::memcpy(out, from, run);
        out += run;
        from += run;
        position += run;
    }
    cursor.Position = position;
    cursor.NextSpace = nextSpace;
    cursor.NextTab = nextTab;
    return out;
}

char* WriteLine(char* out, const char* textEnd, const TTableLayout& layout, TCharFeed& feed) {
    TLineCursor cursor(layout);
    for (std::uint64_t left = layout.Cols; left > 0;) {
        const auto [from, count] = feed.Some(left);
        out = WriteCharacters(out, textEnd, from, count, cursor, layout);
        left -= count;
    }
    return out;
}

char* WriteLineBreak(char* out) {
    *out++ = '\r';
    *out++ = '\n';
    return out;
}

TLargeBytes AllocateText(std::uint64_t length) {
    RequireMemory(length);
    if (length > std::numeric_limits<std::size_t>::max())
        throw std::bad_alloc();
    return AllocateLargeBytes(static_cast<std::size_t>(length));
}

} // namespace

std::uint64_t TableLength(const TTableRequest& request) {
    return TTableLayout::From(request).Length();
}

TTableText MakeTable(const TTableRequest& request, std::string_view pool, IIndexSource& random) {
    if (pool.empty())
        throw std::invalid_argument("MakeTable: the pool is empty");
    const TTableLayout layout = TTableLayout::From(request);
    const std::uint64_t length = layout.Length();
    TLargeBytes bytes = AllocateText(length);

    random.Reseed();
    TCharFeed feed(random, pool, layout.Rows * layout.Cols);
    char* out = bytes.get();
    const char* const textEnd = out + length;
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
        out = WriteLine(out, textEnd, layout, feed);
    }
    return TTableText(std::move(bytes), static_cast<std::size_t>(length));
}

} // namespace zelbo
