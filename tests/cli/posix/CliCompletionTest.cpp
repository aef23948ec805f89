/*
 * Tests the bash completion script by running it in a real bash. For each case the fixture writes
 * the script and a "files" folder with two known files, and Complete generates a driver script
 * that sets bash's completion variables, calls the completion function and prints its offers. The
 * test compares that output, registration line first, with the expected offers. The script and the
 * driver lie outside "files", so they cannot turn up among the file names offered.
 */
#include "tests/delivery/TestFolder.h"

#include "CompletionScript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace zelbo::cli::test {
namespace {

using zelbo::test::TTestFolder;
using zelbo::test::WriteBytes;

// Makes word one literal shell word. A single quote cannot stand inside single quotes, so each one
// closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'. An empty
// word becomes '', which still counts as a word.
std::string SingleQuoted(const std::string& word) {
    std::string quoted = "'";
    for (const char c : word)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Sources the script in a bash started in folder's "files", completes the last of
// words as bash would and returns the offers, sorted; the first line is what
// `complete -p zelbo-cli` says.
std::vector<std::string> Complete(const TTestFolder& folder,
                                  const std::vector<std::string>& words) {
    // The cd makes file completion see just the contents of "files"; the script is then sourced
    // from the folder above. Either step failing ends the driver, so the output lacks the expected
    // lines.
    std::string driver = "cd " + SingleQuoted(folder / "files") + " || exit 1\n" +
                         "source ../zelbo-cli || exit 1\ncomplete -p zelbo-cli\nCOMP_WORDS=(";
    for (const std::string& word : words)
        driver += SingleQuoted(word) + " ";
    // COMP_CWORD is the index of the last word, so words must not be empty: zelbo-cli, -c and ''
    // give 2. LC_ALL=C sorts by byte value, the order std::sort gives the expected offers.
    driver += ")\nCOMP_CWORD=" + std::to_string(words.size() - 1) +
              "\n_zelbo_cli\nprintf '%s\\n' \"${COMPREPLY[@]}\" | LC_ALL=C sort\n";
    WriteBytes(folder / "driver", driver);
    std::vector<std::string> lines;
    // --norc and --noprofile keep the user's own bash startup files from affecting the result.
    FILE* pipe = ::popen(("bash --norc --noprofile " + folder / "driver").c_str(), "r");
    // An empty result cannot pass, since the test expects at least the registration line.
    if (pipe == nullptr)
        return lines;
    std::string out;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, n);
    ::pclose(pipe);
    std::istringstream stream(out);
    // With no offers printf still prints one empty line, which is dropped here so that the case
    // yields the registration line alone.
    for (std::string line; std::getline(stream, line);)
        if (!line.empty())
            lines.push_back(line);
    return lines;
}

// Words leaves out the program name, and its last entry is the word being completed, possibly
// empty. Offers may be listed in any order, as the test sorts them.
struct TCompletionCase {
    const char* Name;
    std::vector<std::string> Words;
    std::vector<std::string> Offers;
};

void PrintTo(const TCompletionCase& c, std::ostream* os) {
    *os << c.Name;
}

class CliCompletionTest : public testing::TestWithParam<TCompletionCase> {
  protected:
    void SetUp() override {
        WriteBytes(Folder / "zelbo-cli", kCompletionScript);
        std::filesystem::create_directory(Folder / "files");
        // Empty files are enough, since completion offers names and not contents.
        WriteBytes(Folder / "files/codes.txt", "");
        WriteBytes(Folder / "files/notes.md", "");
    }
    TTestFolder Folder;
};

TEST_P(CliCompletionTest, OffersWhatTheWordCanBe) {
    const TCompletionCase& c = GetParam();
    std::vector<std::string> words{"zelbo-cli"};
    words.insert(words.end(), c.Words.begin(), c.Words.end());
    // Stands for the output of complete -p, which the driver prints ahead of the sorted offers. It
    // is therefore kept out of the sort and put first.
    std::vector<std::string> expected{"complete -F _zelbo_cli zelbo-cli"};
    std::vector<std::string> offers = c.Offers;
    std::sort(offers.begin(), offers.end());
    expected.insert(expected.end(), offers.begin(), offers.end());
    EXPECT_EQ(Complete(Folder, words), expected);
}

// bash hands --option=value over as three words: the option, "=" and the value.
INSTANTIATE_TEST_SUITE_P(
    Words, CliCompletionTest,
    testing::Values(
        TCompletionCase{"LongOptionsByPrefix",
                        {"--no-"},
                        {"--no-ambiguous", "--no-lower-l", "--no-upper-o", "--no-zero-one"}},
        TCompletionCase{"OptionsWithAValueEndInEquals", {"--co"}, {"--cols=", "--count="}},
        TCompletionCase{"OneOption", {"-d", "--each"}, {"--each-class"}},
        TCompletionCase{"LineBreakOptions", {"--c"}, {"--cols=", "--count=", "--crlf"}},
        TCompletionCase{"FilesAndDashAfterOutput", {"-o", ""}, {"-", "codes.txt", "notes.md"}},
        TCompletionCase{"FilesByPrefixAfterOutputEquals", {"--output", "=", "co"}, {"codes.txt"}},
        TCompletionCase{
            "FilesRightAfterTheEquals", {"--output", "="}, {"-", "codes.txt", "notes.md"}},
        TCompletionCase{"Modes", {"--mode", "=", "6"}, {"600", "640", "644"}},
        TCompletionCase{"NothingForANumber", {"-c", ""}, {}},
        TCompletionCase{"NothingForCharacters", {"--exclude", "=", ""}, {}},
        TCompletionCase{"NothingForLengthOrCount", {"-d", "12", ""}, {}}),
    [](const auto& info) { return std::string(info.param.Name); });

} // namespace
} // namespace zelbo::cli::test
