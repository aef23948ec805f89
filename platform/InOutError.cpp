/*
 * Builds the developer text of a file or stream error from its step, path and native code, once,
 * when the error is constructed.
 */
#include "platform/InOutError.h"

#include <string_view>

namespace zelbo {

namespace {

std::string_view VerbOf(TInOutOperation operation) {
    switch (operation) {
    case TInOutOperation::Open:
        return "open";
    case TInOutOperation::Create:
        return "create";
    case TInOutOperation::Reserve:
        return "reserve room for";
    case TInOutOperation::Read:
        return "read";
    case TInOutOperation::Write:
        return "write";
    case TInOutOperation::Flush:
        return "flush";
    case TInOutOperation::Commit:
        return "commit";
    case TInOutOperation::Convert:
        return "convert";
    }
    // Only a value outside the enumerators gets here; without a default case, compilers can warn
    // of a step left out above.
    return "use";
}

std::string DescriptionOf(int nativeCode, TInOutOperation operation, const std::string& path,
                          bool leftIncomplete) {
    std::string text = "cannot ";
    text.append(VerbOf(operation));
    // An empty path with Write and code 32 gives "cannot write stream: code 32".
    text.append(path.empty() ? " stream" : " file ").append(path);
    text.append(": code ").append(std::to_string(nativeCode));
    if (leftIncomplete)
        text.append(", file left incomplete");
    return text;
}

} // namespace

// The base class is initialised first, so the text is made from path before path_ takes it by
// move.
EInOutError::EInOutError(TErrorKind kind, int nativeCode, TInOutOperation operation,
                         std::string path, bool leftIncomplete)
    : std::runtime_error(DescriptionOf(nativeCode, operation, path, leftIncomplete)), kind_(kind),
      nativeCode_(nativeCode), operation_(operation), path_(std::move(path)),
      leftIncomplete_(leftIncomplete) {}

} // namespace zelbo
