#include "cli/Messages.h"

namespace zelbo::cli {

namespace {

// One entry per message, both languages side by side. The window's texts
// are not copied here: they come from the tables the window itself uses.
struct TEntry {
    std::string_view English;
    std::string_view Japanese;
};

TEntry EntryOf(TMessage message) {
    switch (message) {
    case TMessage::TryHelp:
        return {"Try 'zelbo-cli --help' for more information.",
                "詳しくは 'zelbo-cli --help' を実行してください。"};
    case TMessage::UnrecognizedOption:
        return {"unrecognized option '{}'", "認識できないオプション '{}' です"};
    case TMessage::InvalidOption:
        return {"invalid option -- '{}'", "無効なオプション -- '{}'"};
    case TMessage::AmbiguousOption:
        return {"option '{}' is ambiguous", "オプション '{}' は曖昧です"};
    case TMessage::ShortOptionNeedsArgument:
        return {"option requires an argument -- '{}'", "オプションには引数が必要です -- '{}'"};
    case TMessage::LongOptionNeedsArgument:
        return {"option '{}' requires an argument", "オプション '{}' には引数が必要です"};
    case TMessage::OptionTakesNoArgument:
        return {"option '{}' doesn't allow an argument", "オプション '{}' は引数を取りません"};
    case TMessage::UnexpectedArgument:
        return {"unexpected argument '{}'", "余分な引数 '{}' があります"};
    case TMessage::LengthGivenTwice:
        return {"LENGTH '{}' and -c/--cols both given; give one of them",
                "LENGTH '{}' と -c/--cols が両方指定されています。どちらか一方を指定してください"};
    case TMessage::CountGivenTwice:
        return {"COUNT '{}' and -r/--rows/-n/--count both given; give one of them",
                "COUNT '{}' と -r/--rows/-n/--count が両方指定されています。"
                "どちらか一方を指定してください"};
    case TMessage::UnknownSymbol:
        return {"--symbols: '{}' is not one of the symbols {}",
                "--symbols: '{}' は記号 {} のどれでもありません"};
    case TMessage::BadMode:
        return {"--mode: '{}' is not an octal mode from 0 to 777",
                "--mode: '{}' は 0 から 777 までの8進数のモードではありません"};
    case TMessage::LineTooShortForEachClass:
        return {"--each-class: a line of {} characters cannot hold one of each of the {} "
                "character classes",
                "--each-class: {} 文字の行に {} 種類の文字を１つずつ入れることはできません"};
    case TMessage::FileExists:
        return {"file exists, not replaced without -f/--force: {}",
                "ファイルが存在します。-f/--force がなければ置き換えません: {}"};
    case TMessage::StandardOutput:
        return {"standard output", "標準出力"};
    case TMessage::OutOfMemory:
        return {"out of memory", kOutOfMemoryText};
    case TMessage::IncompleteFile:
        return {"the file now holds an incomplete table", kIncompleteFileText};
    case TMessage::Strength:
        return {"strength: {} characters, {} bits per character, {} bits per line, "
                "{} bits per table",
                "強度: {} 文字、1 文字あたり {} ビット、1 行あたり {} ビット、"
                "表全体で {} ビット"};
    case TMessage::StrengthEachClass:
        return {"strength: {} characters, each of {} classes in every line, {} bits per line, "
                "{} bits per table",
                "強度: {} 文字、各行に {} 種類すべて、1 行あたり {} ビット、表全体で {} ビット"};
    }
    return {};
}

std::string Fill(std::string_view pattern, std::initializer_list<std::string_view> args) {
    std::string text;
    auto next = args.begin();
    for (std::size_t at = 0; at < pattern.size();) {
        const std::size_t hole = pattern.find("{}", at);
        text.append(pattern.substr(at, hole - at));
        if (hole == std::string_view::npos)
            break;
        if (next != args.end())
            text.append(*next++);
        at = hole + 2;
    }
    return text;
}

std::string_view EnglishRequestProblem(TRequestProblem problem) {
    switch (problem) {
    case TRequestProblem::NoCharacters:
        return "no characters to draw from: choose some with -d, -u, -l, -s or -S, and do not "
               "exclude them all";
    case TRequestProblem::BadCols:
        return "the characters per line (-c/--cols or LENGTH) must be a whole number of 1 or "
               "more";
    case TRequestProblem::BadRows:
        return "the number of lines (-r/--rows, -n/--count or COUNT) must be a whole number of "
               "1 or more";
    case TRequestProblem::BadBlankInterval:
        return "--blank-every must be a whole number of 1 or more";
    case TRequestProblem::BadTabInterval:
        return "--tab-every must be a whole number of 1 or more";
    case TRequestProblem::BadBlankLineInterval:
        return "--blank-line-every must be a whole number of 1 or more";
    }
    return {};
}

std::string_view EnglishInOutText(TErrorKind kind) {
    switch (kind) {
    case TErrorKind::NotFound:
        return "file not found";
    case TErrorKind::BadName:
        return "invalid file name";
    case TErrorKind::TooManyOpen:
        return "too many open files";
    case TErrorKind::AccessDenied:
        return "permission denied";
    case TErrorKind::Locked:
        return "the file is in use by another program";
    case TErrorKind::DiskFull:
        return "no space left on the device";
    case TErrorKind::BrokenPipe:
        return "the reader went away";
    case TErrorKind::Stalled:
        return "the reader took nothing for too long";
    case TErrorKind::NoReader:
        return "no program is reading the named pipe";
    case TErrorKind::Other:
        break;
    }
    return {};
}

} // namespace

std::string Text(TLanguage language, TMessage message,
                 std::initializer_list<std::string_view> args) {
    const TEntry entry = EntryOf(message);
    return Fill(language == TLanguage::Japanese ? entry.Japanese : entry.English, args);
}

std::string RequestProblemMessage(TLanguage language, TRequestProblem problem) {
    return std::string(language == TLanguage::Japanese ? RequestProblemText(problem)
                                                       : EnglishRequestProblem(problem));
}

std::string InOutMessage(TLanguage language, const EInOutError& error) {
    if (language == TLanguage::Japanese)
        return InOutErrorText(error.Kind(), error.NativeCode());
    if (error.Kind() == TErrorKind::Other)
        return "I/O error (" + std::to_string(ShownErrorNumber(error.NativeCode())) + ")";
    return std::string(EnglishInOutText(error.Kind()));
}

} // namespace zelbo::cli
