#pragma once

namespace zelbo {

// Makes a write to a pipe whose reader has gone, or past the file size
// limit, fail with EPIPE or EFBIG instead of killing the program, so the
// failure reaches the error box. Call once at start-up.
void IgnoreWriteSignals();

} // namespace zelbo
