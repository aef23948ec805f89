/*
 * Turns a chunk of the table into bytes, with line breaks and separators around randomly drawn
 * characters. TChunkWriter walks the chunk's rows, TCharFeed supplies the characters from a
 * buffer, and TLineWriter lays out each run. The draws must stand at the chunk's start before the
 * first character is taken. The caller provides room for the whole chunk, since nothing here
 * checks the output's size.
 */
#include "engine/ChunkWriter.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace zelbo {

namespace {

// Hands out a chunk's characters in draw order, contiguous runs of the size
// asked, from a scratch buffer that one Draw call fills with many. Never
// draws more characters than the chunk has.
class TCharFeed {
  public:
    static constexpr std::size_t kScratchSize = 16 * 1024;

    TCharFeed(IChunkDraws& draws, std::string_view pool, std::uint64_t total)
        : draws_(draws), pool_(pool), undrawn_(total) {}

    // The next count characters (count <= kScratchSize), readable for
    // TLineWriter::kReadSlack bytes beyond them.
    const char* Take(std::size_t count) {
        // Both pointers start at the buffer's beginning, so the first call refills.
        if (static_cast<std::size_t>(end_ - next_) < count)
            Refill();
        const char* run = next_;
        next_ += count;
        return run;
    }

  private:
    // Moves the unread tail to the front and draws behind it, so that a run never splits; runs
    // handed out earlier are overwritten. With 100 characters unread it draws 16284 more, or
    // whatever the chunk still has if that is less.
    void Refill() {
        const auto kept = static_cast<std::size_t>(end_ - next_);
        std::memmove(scratch_.data(), next_, kept);
        const auto batch =
            static_cast<std::size_t>(std::min<std::uint64_t>(kScratchSize - kept, undrawn_));
        draws_.Draw(pool_, scratch_.data() + kept, batch);
        undrawn_ -= batch;
        next_ = scratch_.data();
        end_ = next_ + kept + batch;
    }

    IChunkDraws& draws_;
    std::string_view pool_;
    std::uint64_t undrawn_;
    std::array<char, kScratchSize + TLineWriter::kReadSlack> scratch_{};
    const char* next_ = scratch_.data();
    const char* end_ = scratch_.data();
};

} // namespace

TChunkWriter::TChunkWriter(const TTableLayout& layout, std::string_view pool,
                           std::string_view lineBreak, bool finalBreak, bool allowVector)
    : layout_(layout), pool_(pool), lineBreak_(lineBreak), finalBreak_(finalBreak),
      lines_(layout, allowVector) {}

char* TChunkWriter::WriteBreak(char* out) const {
    std::memcpy(out, lineBreak_.data(), lineBreak_.size());
    return out + lineBreak_.size();
}

char* TChunkWriter::Write(const TChunkPlan& plan, std::uint64_t index, IChunkDraws& draws,
                          char* out) const {
    draws.Start(index);
    return Write(plan.At(index), draws, out);
}

char* TChunkWriter::Write(const TChunk& chunk, IChunkDraws& draws, char* out) const {
    TCharFeed feed(draws, pool_, chunk.Characters(layout_.Cols));
    for (std::uint64_t row = chunk.FirstRow; row < chunk.EndRow; ++row) {
        std::uint64_t unit = row == chunk.FirstRow ? chunk.FirstUnit : 0;
        const std::uint64_t end = row + 1 == chunk.EndRow ? chunk.EndUnit : layout_.Cols;
        // A break belongs to the row it precedes, so row 0 and a chunk starting in mid-line write
        // none. With BlankLineEvery at 5, rows 5 and 10 get a second break.
        if (unit == 0 && row > 0) {
            out = WriteBreak(out);
            if (layout_.BlankLineEvery != 0 && row % layout_.BlankLineEvery == 0)
                out = WriteBreak(out);
        }
        while (unit < end) {
            // Take cannot serve more than kScratchSize at once, so a longer remainder goes out in
            // batches.
            const std::size_t count = end - unit <= TCharFeed::kScratchSize
                                          ? static_cast<std::size_t>(end - unit)
                                          : lines_.BatchUnits(unit, TCharFeed::kScratchSize);
            out = lines_.Write(out, unit, count, feed.Take(count));
            unit += count;
        }
    }
    // Both tests are needed: a piece of the last row may stop short of the line's end.
    if (finalBreak_ && chunk.EndRow == layout_.Rows && chunk.EndUnit == layout_.Cols)
        out = WriteBreak(out);
    return out;
}

} // namespace zelbo
