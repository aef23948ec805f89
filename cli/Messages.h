#pragma once

#include "cli/Language.h"
#include "engine/CheckRequest.h"
#include "platform/InOutError.h"

#include <initializer_list>
#include <string>
#include <string_view>

namespace zelbo::cli {

// Every message zelbo-cli writes on its own, for the one catalogue.
enum class TMessage {
    TryHelp,
    UnrecognizedOption,
    InvalidOption,
    AmbiguousOption,
    ShortOptionNeedsArgument,
    LongOptionNeedsArgument,
    OptionTakesNoArgument,
    UnexpectedArgument,
    LengthGivenTwice,
    CountGivenTwice,
    UnknownSymbol,
    BadMode,
    LineTooShortForEachClass,
    FileExists,
    StandardOutput,
    OutOfMemory,
    // The second line after a failure that left the file incomplete.
    IncompleteFile,
    Strength,
    StrengthEachClass,
};

// The message in language, each "{}" replaced by the next of args in turn.
std::string Text(TLanguage language, TMessage message,
                 std::initializer_list<std::string_view> args = {});

// A rejected request: in Japanese the window's own message.
std::string RequestProblemMessage(TLanguage language, TRequestProblem problem);

// A failed write, its first line: in Japanese the window's own text.
std::string InOutMessage(TLanguage language, const EInOutError& error);

} // namespace zelbo::cli
