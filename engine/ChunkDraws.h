#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zelbo {

// The draws of a table's chunks, each chunk from a stream of its own, so
// that chunks can be made in any order and on any thread and still give the
// same bytes. One object serves one thread at a time.
class IChunkDraws {
  public:
    virtual ~IChunkDraws() = default;
    // Moves to the start of chunk `chunk`'s stream.
    virtual void Start(std::uint64_t chunk) = 0;
    // Writes count characters, each a uniform pick from pool (1 to 256
    // characters), to out.
    virtual void Draw(std::string_view pool, char* out, std::size_t count) = 0;
};

} // namespace zelbo
