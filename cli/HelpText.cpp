/*
 * Builds the help and version texts as whole strings and leaves the printing to the caller. The
 * help exists once per language, each time as two fixed blocks around the pair of line-break
 * options, which are put together at run time because their default depends on the platform. The
 * rest of the blocks is plain text, so a changed option, default or limit has to be edited here by
 * hand, in both languages. Each text ends with a newline.
 */
#include "cli/HelpText.h"

#include "cli/CliOptions.h"
#include "version/Version.h"

namespace zelbo::cli {

namespace {

// The mark of the default line break, on the option that gives it.
std::string LineBreakOptions(TLanguage language) {
    // Any value but English takes the Japanese wording here, while HelpText tests for Japanese;
    // with the two languages of TLanguage both tests agree.
    const bool english = language == TLanguage::English;
    const char* const mark = english ? " (default)" : "(既定)";
    // The description starts in the same column as those in the blocks around it, so the padding
    // has to change with the length of the option name.
    std::string text = english ? "      --lf                  end lines with LF"
                               : "      --lf                  行末を LF にする";
    // The mark has to go on before the next line is appended, since it belongs at the end of the
    // --lf line: where kCrLfByDefault is false, that line reads "end lines with LF (default)".
    if (!kCrLfByDefault)
        text += mark;
    // Opens with the newline that ends the --lf line, held back until now so that the mark could
    // still follow the text.
    text += english ? "\n      --crlf                end lines with CR LF, as the window does"
                    : "\n      --crlf                行末をウィンドウのファイルと同じ CR LF にする";
    // The opposite of the test above, so exactly one of the two options carries the mark in any
    // build.
    if (kCrLfByDefault)
        text += mark;
    // This newline ends the --crlf line. The block that follows starts with a newline of its own,
    // and the two together make the empty line before the output options.
    return text + "\n";
}

// Defaults and character lists are spelled out here, not taken from the constants: 16 repeats
// kPasswordLength, 600 repeats kNewFileMode and 0ODQ1lI|5S2Z8B6G repeats kAmbiguousCharacters.
// Changing a constant leaves the help stale until both languages are edited.
std::string EnglishHelp() {
    // Raw literals keep quotes and backslashes as typed, which the symbol list and the -x example
    // need. The text must not contain a closing parenthesis directly followed by a double quote,
    // as that would end the literal. Line breaks and leading blanks are printed too, so the block
    // cannot be indented with the code.
    return std::string(R"(Usage: zelbo-cli [OPTION]... [LENGTH [COUNT]]
Write a table of random characters to standard output or to a file.
Each character is an exactly uniform, independent pick from the chosen
characters. LENGTH and COUNT stand for --cols and --rows, as pwgen takes
them; giving one of them both ways is an error.

With no option that chooses characters (-d, -u, -l, -s, -S) or size (-c, -r,
-n, LENGTH, COUNT), it writes one password: a line of 16 characters from the
digits and both cases of letters. With any of them, what they leave open
starts as the window does: the digits, 1 character per line, 1 line. The
window starts with one digit for its user to change; a command run bare
should give something usable at once.

Characters (with none of -d, -u, -l, -s, -S but a size: the digits):
  -d, --digits              the digits 0 to 9
      --no-zero-one         ... without 0 and 1
  -u, --upper               the capitals A to Z
      --no-upper-o          ... without O
  -l, --lower               the small letters a to z
      --no-lower-l          ... without l
  -s, --symbols=CHARS       the symbol switches these characters belong to;
                            either bracket of ( ) < > [ ] { } adds the pair
  -S, --all-symbols         all 28 symbols !"#$%'()*+,-./:;<>?@[]^_{}|\
  -B, --no-ambiguous        leave out the look-alikes 0ODQ1lI|5S2Z8B6G
  -x, --exclude=CHARS       leave these characters out
  -e, --each-class          every line holds a digit, a capital, a small
                            letter and a symbol, of those chosen: lines are
                            drawn whole again until they do, so every such
                            line is equally likely

Layout:
  -c, --cols=N              characters per line (default 1, or 16 run bare)
  -r, --rows=N              lines (default 1)
  -n, --count=N             the same as --rows: the count of lines, as in apg
                            (pwgen's -n, a digit in every password, is
                            -d -e here)
      --blank-every=N       a blank between groups of N characters
      --tab-every=N         a tab between groups of N characters
      --blank-line-every=N  an empty line between blocks of N lines
)") + LineBreakOptions(TLanguage::English) +
           R"(
Output:
  -o, --output=FILE         write to FILE instead of standard output (- is
                            standard output); FILE is replaced only when the
                            table is complete
  -f, --force               replace FILE if it exists
      --mode=MODE           create a new FILE with the octal permissions
                            MODE less the umask (default 600); an existing
                            FILE keeps its own
      --strength            print the table's strength on standard error

  -h, --help                print this help and exit
  -V, --version             print the version and exit

N is a whole number from 1 to 2147483647, with leading blanks and a sign
allowed, or $ and hexadecimal digits ($FF is 255).
Messages are in Japanese when the first of LC_ALL, LC_MESSAGES and LANG that
is set and not empty names Japanese with no code set or UTF-8 (ja, ja_JP,
ja_JP.UTF-8), else in English (so for ja_JP.eucJP too); with none of them
set, Windows' display language decides.

Examples:
  zelbo-cli                               a password of 16 letters and digits
  zelbo-cli -d -u -l 16 10                ten passwords of letters and digits
  zelbo-cli -d -u -l -e -B 12 5           with a digit, a capital and a small
                                          letter each, and no look-alikes
  zelbo-cli -c 25 -r 4 --blank-every=5    digits in groups of five
  zelbo-cli -u -c 12 --tab-every=4        capitals in fours, tabs between
  zelbo-cli -r 20 --blank-line-every=5    twenty lines in blocks of five
  zelbo-cli -l -c 8 -n 100 -o codes.txt   a file of 100 codes only you can read
  zelbo-cli -S -x '"\' -c 20 --strength   symbols but " and \, bits on stderr

Exit status: 0 done (also when the reader of standard output stops early),
1 the output could not be written, 2 a wrong option or a rejected request.
)";
}

// Carries the same options in the same order as EnglishHelp, joined the same way around
// LineBreakOptions. Option names and placeholders are identical in both, so a new option needs a
// line in each.
std::string JapaneseHelp() {
    // The descriptions line up because the option column to their left is plain ASCII; full-width
    // characters there would take two terminal columns each and shift the rest of the line.
    return std::string(R"(使い方: zelbo-cli [オプション]... [LENGTH [COUNT]]
乱数表を標準出力またはファイルに書き出します。
どの文字も、選んだ文字から厳密に一様かつ独立に選ばれます。
LENGTH と COUNT は pwgen と同じく --cols と --rows の代わりです。
同じ値を両方の形で指定するとエラーになります。

文字を選ぶオプション (-d, -u, -l, -s, -S) も大きさを選ぶオプション
(-c, -r, -n, LENGTH, COUNT) もなければ、パスワードを１つ書きます:
数字と英大文字・英小文字から 16 文字の１行です。どれかがあれば、
指定しなかったものはウィンドウの起動時と同じく、数字、１行 1 文字、1 行
になります。ウィンドウは利用者が設定を変える前提で数字１文字から始まりますが、
コマンドはオプションなしでもすぐ使えるものを出します。

使用文字 (-d, -u, -l, -s, -S がなく大きさの指定があれば数字):
  -d, --digits              数字 0～9
      --no-zero-one         ... 0 と 1 を除く
  -u, --upper               英大文字 A～Z
      --no-upper-o          ... O を除く
  -l, --lower               英小文字 a～z
      --no-lower-l          ... l を除く
  -s, --symbols=CHARS       これらの文字を含む記号のスイッチ。
                            ( ) < > [ ] { } はどちらか一方で対を加える
  -S, --all-symbols         28 個の記号すべて !"#$%'()*+,-./:;<>?@[]^_{}|\
  -B, --no-ambiguous        紛らわしい文字 0ODQ1lI|5S2Z8B6G を除く
  -x, --exclude=CHARS       これらの文字を除く
  -e, --each-class          選んだ数字・英大文字・英小文字・記号を各行に
                            少なくとも１つずつ入れる。条件を満たすまで行ごと
                            引き直すので、条件を満たす行はどれも等確率

レイアウト:
  -c, --cols=N              １行の文字数 (既定 1、オプションなしでは 16)
  -r, --rows=N              行数 (既定 1)
  -n, --count=N             --rows と同じく行数。apg と同じ意味
                            (pwgen の -n、各パスワードに数字を入れる指定は、
                            ここでは -d -e)
      --blank-every=N       N 文字ごとに空白を入れる
      --tab-every=N         N 文字ごとにタブを入れる
      --blank-line-every=N  N 行ごとに空行を入れる
)") + LineBreakOptions(TLanguage::Japanese) +
           R"(
出力:
  -o, --output=FILE         標準出力の代わりに FILE に書く (- は標準出力)。
                            FILE は表が完成してから置き換える
  -f, --force               FILE が存在すれば置き換える
      --mode=MODE           新しい FILE を8進数の許可 MODE から umask を
                            除いて作る (既定 600)。既存の FILE は元のまま
      --strength            表の強度を標準エラー出力に書く

  -h, --help                このヘルプを表示して終了する
  -V, --version             バージョンを表示して終了する

N は 1～2147483647 の整数。先頭の空白と符号を使える。$ に続く16進数も
使える ($FF は 255)。
LC_ALL, LC_MESSAGES, LANG のうち空でない値が設定された最初のものが、
コードセットなしか UTF-8 の日本語 (ja, ja_JP, ja_JP.UTF-8) ならメッセージは
日本語、それ以外 (ja_JP.eucJP も) なら英語になります。どれも設定されて
いなければ Windows の表示言語に従います。

例:
  zelbo-cli                               英数字 16 文字のパスワード
  zelbo-cli -d -u -l 16 10                英数字のパスワード 10 個
  zelbo-cli -d -u -l -e -B 12 5           数字・英大文字・英小文字を必ず含み、
                                          紛らわしい文字のないもの
  zelbo-cli -c 25 -r 4 --blank-every=5    ５桁ずつ区切った数字
  zelbo-cli -u -c 12 --tab-every=4        ４文字ずつタブで区切った英大文字
  zelbo-cli -r 20 --blank-line-every=5    ５行ずつのブロックで 20 行
  zelbo-cli -l -c 8 -n 100 -o codes.txt   自分だけが読める 100 行のファイル
  zelbo-cli -S -x '"\' -c 20 --strength   " と \ を除く記号、強度も表示

終了ステータス: 0 完了 (標準出力の読み手が途中でやめた場合も)、
1 出力を書けなかった、2 オプションの誤りまたは受け付けられない指定。
)";
}

} // namespace

// Builds only the text asked for, anew on each call; a language other than Japanese falls back to
// English.
std::string HelpText(TLanguage language) {
    return language == TLanguage::Japanese ? JapaneseHelp() : EnglishHelp();
}

std::string VersionText() {
    // Starting from a std::string makes each + append text; two plain character pointers could not
    // be joined that way.
    return std::string("zelbo-cli ") + version::kFileVersion + "\n";
}

} // namespace zelbo::cli
