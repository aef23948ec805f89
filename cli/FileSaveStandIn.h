#pragma once

// Until delivery's streaming file writer is in, the same interface over
// WriteFileContent.

#include "delivery/FileWriter.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace zelbo {

class TFileSave {
  public:
    TFileSave(const std::string& path, std::uint64_t, TWriteCall writeCall = ::write)
        : Path_(path), WriteCall_(writeCall) {}
    void Write(std::string_view bytes) { Bytes_ += bytes; }
    void Commit() { WriteFileContent(Path_, Bytes_, WriteCall_); }

  private:
    std::string Path_;
    TWriteCall WriteCall_;
    std::string Bytes_;
};

} // namespace zelbo
