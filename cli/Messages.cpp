/*
 * Turns message codes, rejected requests and failed writes into the text a user reads, in English
 * or Japanese. The wording comes from switches over enumerations, and where a pattern has holes,
 * Fill puts the values in by position. Text serves the general catalogue, RequestProblemMessage
 * chooses by problem and then by language, and InOutMessage goes by the kind of the error. Nothing
 * is kept between calls, and the results are new strings that do not depend on the arguments
 * afterwards.
 */
#include "cli/Messages.h"

#include "engine/EachClass.h"
#include "engine/Pool.h"
#include "engine/TableLayout.h"

#include <cstdint>
#include <limits>

namespace zelbo::cli {

namespace {

// One entry per message, both languages side by side. The Japanese texts of
// a rejected request or a failed write are the window's own words, kept here
// as zelbo-cli's: the layers below hold no user text.
struct TEntry {
    // Both are views of string literals, which live as long as the program, so entries can be
    // copied and returned freely. Holes are filled by position alone: the two languages must have
    // them in the same order, or a value lands in the wrong place.
    std::string_view English;
    std::string_view Japanese;
};

TEntry EntryOf(TMessage message) {
    // There is no default case, so a compiler that checks enum switches can point out a message
    // added without its text.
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
        return {"--each-class: a line of {} cannot hold one of each of the {}: {} must be a "
                "number from {} to {}",
                "--each-class: {}の行に {}の文字を１つずつ入れることはできません。"
                "{} は {} から {} までの数にしてください"};
    case TMessage::FileExists:
        return {"file exists, not replaced without -f/--force: {}",
                "ファイルが存在します。-f/--force がなければ置き換えません: {}"};
    case TMessage::StandardOutput:
        return {"standard output", "標準出力"};
    case TMessage::OutOfMemory:
        return {"out of memory", "ﾒﾓﾘが足りません"};
    case TMessage::IncompleteFile:
        return {"the file now holds an incomplete table", "ﾌｧｲﾙには不完全な乱数表が残っています"};
    case TMessage::Strength:
        return {"strength: {}, {} bits per character, {} bits per line, {} bits per table",
                "強度: {}、1 文字あたり {} ビット、1 行あたり {} ビット、表全体で {} ビット"};
    case TMessage::StrengthEachClass:
        return {"strength: {}, {} in every line, {} bits per line, {} bits per table",
                "強度: {}、各行に {}すべて、1 行あたり {} ビット、表全体で {} ビット"};
    }
    // Reached only by a value outside the enumeration; the empty entry makes Text return an empty
    // string.
    return {};
}

// Copies the pattern up to each hole, adds the next value and goes on behind the hole: "'{}' to
// {}" with 5 and 9 gives "'5' to 9".
std::string Fill(std::string_view pattern, std::initializer_list<std::string_view> args) {
    std::string text;
    auto next = args.begin();
    for (std::size_t at = 0; at < pattern.size();) {
        const std::size_t hole = pattern.find("{}", at);
        // After the last hole, find returns npos. The length npos - at is then at least as long as
        // what is left, and substr cuts it to the end of the pattern.
        text.append(pattern.substr(at, hole - at));
        if (hole == std::string_view::npos)
            break;
        // With too few values a hole is left empty; values beyond the last hole are dropped, which
        // InOutMessage relies on.
        if (next != args.end())
            text.append(*next++);
        // Only the pattern is searched, so an inserted value that itself contains {} appears as
        // given and uses up no further value.
        at = hole + 2;
    }
    return text;
}

// The largest number the window's fields take.
std::string LargestNumberText() {
    return std::to_string(std::numeric_limits<std::int32_t>::max());
}

// The option or argument a number came from, and the text it gave.
struct TGivenNumber {
    // Both are views, so the options they were taken from have to outlive this pair.
    std::string_view Name;
    std::string_view Text;
};

// Columns and rows take their name from the options, since a positional argument may have supplied
// them; the intervals have one option each.
TGivenNumber GivenNumberOf(TRequestProblem problem, const TCliOptions& options) {
    const TTableRequest& request = options.Request;
    switch (problem) {
    case TRequestProblem::NoCharacters:
        break;
    case TRequestProblem::BadCols:
        return {options.ColsName, request.ColsText};
    case TRequestProblem::BadRows:
        return {options.RowsName, request.RowsText};
    case TRequestProblem::BadBlankInterval:
        return {"--blank-every", request.ColSpaceText};
    case TRequestProblem::BadTabInterval:
        return {"--tab-every", request.ColTabText};
    case TRequestProblem::BadBlankLineInterval:
        return {"--blank-line-every", request.RowBlankText};
    case TRequestProblem::LineTooShortForEachClass:
        break;
    }
    // Two empty views, for problems that no single number explains. These are answered earlier:
    // NoCharacters in EnglishRequestProblem, LineTooShortForEachClass in RequestProblemMessage.
    return {};
}

std::string EnglishRequestProblem(TRequestProblem problem, const TCliOptions& options) {
    // Has to come before GivenNumberOf, which has no name or text for this problem.
    if (problem == TRequestProblem::NoCharacters)
        return "no characters to draw from: choose some with -d, -u, -l, -s or -S, and do not "
               "exclude them all";
    const TGivenNumber given = GivenNumberOf(problem, options);
    // For --cols given as 0 this reads: --cols: '0' is not a number from 1 to 2147483647. The
    // temporary string with the limit lives until Fill has returned.
    return Fill("{}: '{}' is not a number from 1 to {}",
                {given.Name, given.Text, LargestNumberText()});
}

// Every other number of the request was accepted, so the layout reads them.
std::string LineTooShortMessage(TLanguage language, const TCliOptions& options) {
    const std::uint64_t cols = TTableLayout::From(options.Request).Cols;
    // The class count is also the smallest length that can work, so it goes into the message
    // twice, once with its noun and once bare.
    const unsigned classes = TCharacterClasses(BuildPool(options.Request)).Count();
    // With 2 columns from --cols and 3 classes, the English text says that a line of 2 characters
    // cannot hold one of each of the 3 character classes, and that --cols must be a number from 3
    // to 2147483647.
    return Text(language, TMessage::LineTooShortForEachClass,
                {Counted(language, cols, TNoun::Character),
                 Counted(language, classes, TNoun::CharacterClass), options.ColsName,
                 std::to_string(classes), LargestNumberText()});
}

// These texts have no holes and do not name the value given, so the options are not needed here.
std::string_view JapaneseRequestProblem(TRequestProblem problem) {
    switch (problem) {
    case TRequestProblem::NoCharacters:
        return "少なくとも１ヶ所の使用文字にチェックマークをつけてください。";
    case TRequestProblem::BadCols:
        return "列数に１以上の整数を入力してください。";
    case TRequestProblem::BadRows:
        return "行数に１以上の整数を入力してください。";
    // The window labels both intervals with the blank-insertion wording.
    case TRequestProblem::BadBlankInterval:
    case TRequestProblem::BadBlankLineInterval:
        return "「空白挿入」に１以上の整数を入力してください。";
    case TRequestProblem::BadTabInterval:
        return "「タブ挿入」に１以上の整数を入力してください。";
    case TRequestProblem::LineTooShortForEachClass:
        break;
    }
    return {};
}

// A failed write's text for each kind but Other, which shows its number.
TEntry InOutEntryOf(TErrorKind kind) {
    switch (kind) {
    case TErrorKind::NotFound:
        return {"file not found", "ﾌｧｲﾙが見つかりません"};
    case TErrorKind::BadName:
        return {"invalid file name", "不正なﾌｧｲﾙ名です"};
    case TErrorKind::TooManyOpen:
        return {"too many open files", "ｵｰﾌﾟﾝしたﾌｧｲﾙが多すぎます"};
    case TErrorKind::AccessDenied:
        return {"permission denied", "ﾌｧｲﾙへのｱｸｾｽが拒否されました"};
    case TErrorKind::Locked:
        // This Japanese text and the three after it have their number written in and no hole, so
        // the error's own code does not show in them.
        return {"the file is in use by another program", "I/O ｴﾗｰ (32)"};
    case TErrorKind::DiskFull:
        return {"no space left on the device", "I/O ｴﾗｰ (112)"};
    case TErrorKind::BrokenPipe:
        return {"the reader went away", "I/O ｴﾗｰ (109)"};
    case TErrorKind::Stalled:
        return {"the reader took nothing for too long", "I/O ｴﾗｰ (110)"};
    case TErrorKind::NoReader:
        return {"no program is reading the named pipe",
                "名前付きﾊﾟｲﾌﾟを読んでいるﾌﾟﾛｸﾞﾗﾑがありません"};
    case TErrorKind::Other:
        return {"I/O error ({})", "I/O ｴﾗｰ ({})"};
    }
    return {};
}

} // namespace

std::string Text(TLanguage language, TMessage message,
                 std::initializer_list<std::string_view> args) {
    const TEntry entry = EntryOf(message);
    return Fill(language == TLanguage::Japanese ? entry.Japanese : entry.English, args);
}

std::string Counted(TLanguage language, std::uint64_t count, TNoun noun) {
    const bool japanese = language == TLanguage::Japanese;
    // Zero takes the plural: 0 characters, 1 character, 2 characters. Japanese has one form for
    // each count.
    const bool one = count == 1;
    std::string_view word;
    switch (noun) {
    case TNoun::Character:
        word = japanese ? "文字" : one ? "character" : "characters";
        break;
    case TNoun::CharacterClass:
        word = japanese ? "種類" : one ? "character class" : "character classes";
        break;
    }
    return std::to_string(count) + " " + std::string(word);
}

std::string RequestProblemMessage(TLanguage language, TRequestProblem problem,
                                  const TCliOptions& options) {
    // Taken out before the languages part, because both use a catalogue entry with the same
    // computed counts.
    if (problem == TRequestProblem::LineTooShortForEachClass)
        return LineTooShortMessage(language, options);
    if (language == TLanguage::Japanese)
        return std::string(JapaneseRequestProblem(problem));
    return EnglishRequestProblem(problem, options);
}

std::string InOutMessage(TLanguage language, const EInOutError& error) {
    const TEntry entry = InOutEntryOf(error.Kind());
    // The number is passed for each kind of error, but only the pattern for Other has a hole to
    // show it.
    return Fill(language == TLanguage::Japanese ? entry.Japanese : entry.English,
                {std::to_string(ShownErrorNumber(error.NativeCode()))});
}

} // namespace zelbo::cli
