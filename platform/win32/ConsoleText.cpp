/*
 * Turns UTF-8 output into UTF-16 and writes it to a Windows console in pieces. TConsoleText does
 * the work: Write decodes into wide_, WriteWide empties it, and Finish comes last to flush the
 * decoder. TConsoleOutput wraps it as an IOutputStream that also heeds interrupts, TConsoleBuffer
 * as the stream buffer behind StandardError, and both call Finish when destroyed.
 */
#include "platform/win32/ConsoleText.h"

#include "platform/InOutError.h"
#include "platform/Interrupts.h"

#include <algorithm>
#include <iostream>

namespace zelbo {

namespace {

// The console counts in wchar_t units and wide_ in char16_t, so part and written agree only while
// the sizes match.
static_assert(sizeof(wchar_t) == sizeof(char16_t));

// Pieces well below the limit older consoles put on one write.
constexpr std::size_t kPiece = 8192;

class TConsoleOutput final : public IOutputStream {
  public:
    TConsoleOutput(HANDLE handle, TWriteConsoleCall writeCall) : text_(handle, writeCall) {}
    ~TConsoleOutput() override {
        try {
            text_.Finish();
        } catch (const EInOutError&) {
            // The console went away; nothing is left to tell it.
        }
    }

    void Write(std::string_view bytes) override {
        ThrowIfInterrupted();
        try {
            text_.Write(bytes);
        } catch (const EInOutError&) {
            // Ctrl+C cancels a write that waits on a paused console.
            ThrowIfInterrupted();
            throw;
        }
    }

  private:
    TConsoleText text_;
};

} // namespace

// GetConsoleMode fails on files and pipes, which is how redirected output is told apart.
bool IsConsole(HANDLE handle) {
    DWORD mode = 0;
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
}

TConsoleText::TConsoleText(HANDLE handle, TWriteConsoleCall writeCall)
    : handle_(handle), writeCall_(writeCall) {}

void TConsoleText::Write(std::string_view utf8) {
    decoder_.Append(utf8, wide_);
    WriteWide();
}

void TConsoleText::Finish() {
    decoder_.Finish(wide_);
    WriteWide();
}

void TConsoleText::WriteWide() {
    std::u16string_view rest(wide_);
    while (!rest.empty()) {
        // With 10000 units left, part is 8192; if the last of those is a high surrogate, 8191 go
        // out and the pair opens the next piece.
        std::size_t part = std::min(rest.size(), kPiece);
        // A surrogate pair stays in one write.
        if (part < rest.size() && rest[part - 1] >= 0xD800 && rest[part - 1] <= 0xDBFF)
            --part;
        DWORD written = 0;
        if (!writeCall_(handle_, rest.data(), static_cast<DWORD>(part), &written, nullptr)) {
            // Drops the unsent text, or the next Write or Finish would send it again.
            wide_.clear();
            throw InOutErrorOf(static_cast<int>(GetLastError()), TInOutOperation::Write);
        }
        if (written == 0) {
            wide_.clear();
            throw InOutErrorOf(ERROR_WRITE_FAULT, TInOutOperation::Write);
        }
        rest.remove_prefix(std::min<std::size_t>(written, part));
    }
    wide_.clear();
}

std::unique_ptr<IOutputStream> OpenConsoleOutput(HANDLE handle, TWriteConsoleCall writeCall) {
    return std::make_unique<TConsoleOutput>(handle, writeCall);
}

TConsoleBuffer::TConsoleBuffer(HANDLE handle, TWriteConsoleCall writeCall)
    : text_(handle, writeCall) {}

TConsoleBuffer::~TConsoleBuffer() {
    try {
        text_.Finish();
    } catch (const EInOutError&) {
        // As a failed write to std::cerr at exit: nobody is left to tell.
    }
}

TConsoleBuffer::int_type TConsoleBuffer::overflow(int_type c) {
    // An eof here carries no character to write, and not_eof returns a value that does not read as
    // failure.
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::not_eof(c);
    const char byte = traits_type::to_char_type(c);
    return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
}

std::streamsize TConsoleBuffer::xsputn(const char* s, std::streamsize count) {
    try {
        text_.Write(std::string_view(s, static_cast<std::size_t>(count)));
        return count;
    } catch (const EInOutError&) {
        // A count of 0 makes std::ostream set badbit, even if earlier pieces had reached the
        // console.
        return 0;
    }
}

std::ostream& StandardError() {
    const HANDLE handle = GetStdHandle(STD_ERROR_HANDLE);
    if (!IsConsole(handle))
        return std::cerr;
    // Static, so the returned reference outlives the call; the buffer comes first because the
    // stream points to it and must be destroyed before it.
    static TConsoleBuffer buffer(handle);
    static std::ostream console(&buffer);
    return console;
}

} // namespace zelbo
