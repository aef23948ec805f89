#pragma once

#include "platform/OutputStream.h"
#include "platform/Utf16FromUtf8.h"

#include <windows.h>

#include <streambuf>
#include <string>
#include <string_view>

namespace zelbo {

// The call that writes characters to a console; tests pass one that records.
using TWriteConsoleCall = BOOL(WINAPI*)(HANDLE, const VOID*, DWORD, LPDWORD, LPVOID);

// True for a console screen; false for a file, a pipe or no handle at all.
bool IsConsole(HANDLE handle);

// UTF-8 text shown on a console as characters, through WriteConsoleW, so
// the console's code page (932 on a Japanese Windows) cannot garble it. A
// character split between two writes is written whole with the second.
class TConsoleText {
  public:
    explicit TConsoleText(HANDLE handle, TWriteConsoleCall writeCall = ::WriteConsoleW);
    // Throws EInOutError when the console refuses the text.
    void Write(std::string_view utf8);
    // The end of the text: an unfinished character is shown as U+FFFD.
    void Finish();

  private:
    void WriteWide();

    HANDLE handle_;
    TWriteConsoleCall writeCall_;
    TUtf16FromUtf8 decoder_;
    std::u16string wide_;
};

// An output stream on a console: TConsoleText, hearing interrupts as the
// other output streams do.
std::unique_ptr<IOutputStream> OpenConsoleOutput(HANDLE handle,
                                                 TWriteConsoleCall writeCall = ::WriteConsoleW);

// A stream buffer writing through TConsoleText, unbuffered, so a message is
// on the screen once its << returns. A refusal makes the stream fail, as a
// failed write to std::cerr does, and throws nothing.
class TConsoleBuffer final : public std::streambuf {
  public:
    explicit TConsoleBuffer(HANDLE handle, TWriteConsoleCall writeCall = ::WriteConsoleW);
    ~TConsoleBuffer() override;

  protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize count) override;

  private:
    TConsoleText text_;
};

} // namespace zelbo
