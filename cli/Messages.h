#pragma once

#include "cli/CliOptions.h"
#include "cli/Language.h"
#include "engine/CheckRequest.h"
#include "platform/InOutError.h"

#include <cstdint>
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

// What a count counts, for Counted.
enum class TNoun {
    Character,
    CharacterClass,
};

// A count with its noun in language: "1 character", "2 characters", "2 種類".
std::string Counted(TLanguage language, std::uint64_t count, TNoun noun);

// A rejected request: in Japanese the window's words, in English a message
// that names the value given and the numbers allowed; --each-class refused
// for a line shorter than the classes it must hold names both counts.
std::string RequestProblemMessage(TLanguage language, TRequestProblem problem,
                                  const TCliOptions& options);

// A failed write, its first line: in Japanese the window's words.
std::string InOutMessage(TLanguage language, const EInOutError& error);

} // namespace zelbo::cli
