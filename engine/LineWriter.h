#pragma once

#include "engine/TableLayout.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zelbo {

// Writes drawn characters into their final places in a line, with the
// blanks and tabs between them. After unit 0 a line's separators repeat
// every Period() units, so the byte pattern is computed once per table; with
// AVX-512 VBMI2 whole 64-byte windows of it are filled by one byte expand.
// The portable path writes the same bytes.
class TLineWriter {
  public:
    // Write may read this many bytes past the characters it uses.
    static constexpr std::size_t kReadSlack = 64;

    // allowVector false keeps to the portable path.
    explicit TLineWriter(const TTableLayout& layout, bool allowVector = true);

    bool UsesVector() const { return !masks_.empty(); }

    // The units after which a line's separators repeat, counted from unit 1.
    static std::uint64_t Period(const TTableLayout& layout);

    // How many of up to room units (room >= 1) from firstUnit to write in one
    // call so that the next call starts where the pattern starts again.
    std::size_t BatchUnits(std::uint64_t firstUnit, std::size_t room) const;

    // Writes units [firstUnit, firstUnit + count) of a line, their characters
    // taken in order from chars, and returns the end. firstUnit is 0 or
    // 1 + a multiple of Period() (where BatchUnits leaves off).
    char* Write(char* out, std::uint64_t firstUnit, std::size_t count, const char* chars) const;

  private:
    char* WritePortable(char* out, std::uint64_t firstUnit, std::size_t count,
                        const char* chars) const;
    void BuildPattern();

    TTableLayout layout_; // separators that never fall inside a line switched off
    std::uint64_t period_;
    std::uint64_t lineBytes_;
    // Per 64-byte window of the repeating pattern: which bytes are
    // characters, and the separators in the others.
    std::vector<std::uint64_t> masks_;
    std::vector<char> separators_;
};

} // namespace zelbo
