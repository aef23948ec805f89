#include "platform/Cp932.h"

#include "platform/InOutError.h"

#include <array>
#include <cerrno>
#include <iconv.h>
#include <memory>

namespace zelbo {

// glibc's CP932 table, so a Qt built without ICU still reads Shift-JIS files.
std::string Cp932ToUtf8(std::string_view bytes) {
    iconv_t cd = ::iconv_open("UTF-8", "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1))
        throw InOutErrorOf(errno, TInOutOperation::Convert);
    const std::unique_ptr<void, int (*)(iconv_t)> closer(cd, ::iconv_close);

    std::string out;
    std::array<char, 4096> buffer{};
    std::string in(bytes);
    char* inPtr = in.data();
    std::size_t inLeft = in.size();
    while (inLeft > 0) {
        char* outPtr = buffer.data();
        std::size_t outLeft = buffer.size();
        const std::size_t done = ::iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        out.append(buffer.data(), buffer.size() - outLeft);
        if (done == static_cast<std::size_t>(-1) && errno != E2BIG) {
            // A byte CP932 does not map: show U+FFFD and go on after it.
            out.append("\xEF\xBF\xBD");
            ++inPtr;
            --inLeft;
        }
    }
    return out;
}

} // namespace zelbo
