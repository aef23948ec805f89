/*
 * Drives a TTextModel with key presses, clicks, drags and double-clicks and checks where caret and
 * selection end up. A key or pointer case draws its start as marked text, which LoadMarked turns
 * into a text and a selection; the gesture runs, and DrawModel draws the outcome for comparison
 * with the expected drawing. Each case has its own model, but the presses within one key case act
 * on the same one. A further suite checks which cells of each line are selected, and the tests at
 * the end cover clamping, shared bytes and the reset on new text.
 */
#include "tests/textmodel/MarkedText.h"

#include "textmodel/TextModel.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace zelbo {
namespace {

using test::DrawModel;
using test::LoadMarked;

// "Shift+Ctrl+End" and the like, one key press.
struct TPress {
    TCaretKey Key;
    TKeyModifiers Modifiers;
};

// Cuts modifiers off the front, one per '+', until only the key's name is left: "Shift+Ctrl+End"
// sets Shift, then Control, and looks up "End". The order of modifiers does not matter, but
// spelling and case do. An unknown word throws, so a typing error in a case fails its test and
// does not pass as some other press.
TPress ParsePress(const std::string& name) {
    TPress press{};
    std::string rest = name;
    for (std::size_t plus; (plus = rest.find('+')) != std::string::npos;) {
        const std::string modifier = rest.substr(0, plus);
        if (modifier == "Shift") {
            press.Modifiers.Shift = true;
        } else if (modifier == "Ctrl") {
            press.Modifiers.Control = true;
        } else {
            throw std::invalid_argument("modifier " + modifier);
        }
        // Drops the modifier together with its '+', so the next search starts at the following
        // word.
        rest.erase(0, plus + 1);
    }
    const std::pair<const char*, TCaretKey> keys[] = {
        {"Left", TCaretKey::Left}, {"Right", TCaretKey::Right},   {"Up", TCaretKey::Up},
        {"Down", TCaretKey::Down}, {"PageUp", TCaretKey::PageUp}, {"PageDown", TCaretKey::PageDown},
        {"Home", TCaretKey::Home}, {"End", TCaretKey::End},
    };
    for (const auto& [keyName, key] : keys) {
        if (rest == keyName) {
            press.Key = key;
            return press;
        }
    }
    throw std::invalid_argument("key " + rest);
}

struct TKeyCase {
    const char* Name;
    const char* Before; // marked text, see MarkedText.h
    const char* Keys;   // presses separated by blanks
    const char* After;
    // The view's height in lines. The default of 4 makes a page step 3 lines, since one line of
    // the old view stays in sight.
    std::size_t PageLines = 4;
    std::int64_t Scrolled = 0; // summed over the presses
};

void PrintTo(const TKeyCase& c, std::ostream* os) {
    *os << c.Name;
}

class KeyMoveTest : public testing::TestWithParam<TKeyCase> {};

// Compares the text, caret and anchor in one string, so a press that changed the text would fail
// too.
TEST_P(KeyMoveTest, MovesCaretAndSelection) {
    const TKeyCase& c = GetParam();
    TTextModel model;
    LoadMarked(model, c.Before);
    std::istringstream keys(c.Keys);
    std::int64_t scrolled = 0;
    // Extraction splits at blanks, and the loop ends when no word is left. Since the model lives
    // through all presses, a cell aimed at by one Down is still there for the next.
    for (std::string key; keys >> key;) {
        const TPress press = ParsePress(key);
        // Press returns how many lines the view should scroll, negative for upwards; steps in
        // opposite directions would cancel out in the sum.
        scrolled += model.Press(press.Key, press.Modifiers, c.PageLines);
    }
    EXPECT_EQ(DrawModel(model), c.After);
    EXPECT_EQ(scrolled, c.Scrolled);
}

const char* const kTenLines = "0\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9";

INSTANTIATE_TEST_SUITE_P(
    Cases, KeyMoveTest,
    testing::Values(
        // Left and right: one byte, a line break as one step.
        TKeyCase{"LeftWithinLine", "ab|c", "Left", "a|bc"},
        TKeyCase{"LeftAtStartStays", "|abc", "Left", "|abc"},
        TKeyCase{"LeftOverLineBreak", "ab\r\n|cd", "Left", "ab|\r\ncd"},
        TKeyCase{"LeftCollapsesSelection", "a^bc|", "Left", "ab|c"},
        TKeyCase{"ShiftLeftExtends", "ab|c", "Shift+Left Shift+Left", "|ab^c"},
        TKeyCase{"RightWithinLine", "a|bc", "Right", "ab|c"},
        TKeyCase{"RightAtEndStays", "abc|", "Right", "abc|"},
        TKeyCase{"RightOverLineBreak", "ab|\r\ncd", "Right", "ab\r\n|cd"},
        TKeyCase{"RightOntoBlankLine", "ab|\r\n\r\ncd", "Right", "ab\r\n|\r\ncd"},
        TKeyCase{"ShiftRightTakesLineBreak", "ab|\r\ncd", "Shift+Right", "ab^\r\n|cd"},
        // Ctrl moves by groups; line breaks count like blanks.
        TKeyCase{"CtrlRightToNextGroup", "|ab cd\tef", "Ctrl+Right", "ab |cd\tef"},
        TKeyCase{"CtrlRightOverTab", "ab |cd\tef", "Ctrl+Right", "ab cd\t|ef"},
        TKeyCase{"CtrlRightFromLastGroupToEnd", "ab cd\t|ef", "Ctrl+Right", "ab cd\tef|"},
        TKeyCase{"CtrlRightAcrossLineBreak", "a|b  \r\n  cd", "Ctrl+Right", "ab  \r\n  |cd"},
        TKeyCase{"CtrlRightOverTrailingBlanks", "ab|  ", "Ctrl+Right", "ab  |"},
        TKeyCase{"CtrlLeftToGroupStart", "ab cd|", "Ctrl+Left", "ab |cd"},
        TKeyCase{"CtrlLeftToPreviousGroup", "ab |cd", "Ctrl+Left", "|ab cd"},
        TKeyCase{"CtrlLeftAcrossLineBreak", "ab\r\n|cd", "Ctrl+Left", "|ab\r\ncd"},
        TKeyCase{"CtrlLeftFromEmptyLastLine", "ab\r\n|", "Ctrl+Left", "|ab\r\n"},
        TKeyCase{"ShiftCtrlRightSelectsGroups", "|ab cd\tef", "Shift+Ctrl+Right Shift+Ctrl+Right",
                 "^ab cd\t|ef"},
        // Up and down keep the cell the caret aimed at.
        TKeyCase{"DownSameCell", "abc|de\r\nfghij", "Down", "abcde\r\nfgh|ij"},
        TKeyCase{"DownOnLastLineStays", "ab\r\ncd|", "Down", "ab\r\ncd|"},
        TKeyCase{"UpOnFirstLineStays", "a|b\r\ncd", "Up", "a|b\r\ncd"},
        TKeyCase{"DownThroughShortLineKeepsCell", "abcd|e\r\nf\r\nghijk", "Down Down",
                 "abcde\r\nf\r\nghij|k"},
        TKeyCase{"DownThroughBlankLine", "abcde\r\nfgh|ij\r\n\r\nklmno", "Shift+Down Shift+Down",
                 "abcde\r\nfgh^ij\r\n\r\nklm|no"},
        TKeyCase{"ShiftDownTakesLineBreak", "|abcde\r\nfghij", "Shift+Down", "^abcde\r\n|fghij"},
        TKeyCase{"DownFromAfterTab", "a\t|b\r\nabcdefghij", "Down", "a\tb\r\nabcdefgh|ij"},
        TKeyCase{"UpIntoTabNearLeftSide", "a\tb\r\nabc|defghij", "Up", "a|\tb\r\nabcdefghij"},
        TKeyCase{"UpIntoTabNearRightSide", "a\tb\r\nabcde|fghij", "Up", "a\t|b\r\nabcdefghij"},
        TKeyCase{"HomeResetsAimedCell", "abc\r\nde|f\r\nghi", "Home Up", "|abc\r\ndef\r\nghi"},
        // A page is the view's lines less one; the view scrolls as far.
        TKeyCase{"PageDown", kTenLines, "PageDown",
                 "0\r\n1\r\n2\r\n|3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9", 4, 3},
        TKeyCase{"PageDownStopsAtLastLine", "0\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n|8\r\n9",
                 "PageDown", "0\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n|9", 4, 1},
        TKeyCase{"PageUpStopsAtFirstLine", "0\r\n1\r\n2|\r\n3", "PageUp", "0|\r\n1\r\n2\r\n3", 4,
                 -2},
        TKeyCase{"PageOfOneLineMovesOne", "0\r\n|1\r\n2", "PageDown", "0\r\n1\r\n|2", 1, 1},
        TKeyCase{"ShiftPageDownSelects", "|ab\r\ncd\r\nef", "Shift+PageDown", "^ab\r\ncd\r\n|ef", 3,
                 2},
        // Home and end: the line's, or with Ctrl the text's.
        TKeyCase{"Home", "ab\r\ncd|e", "Home", "ab\r\n|cde"},
        TKeyCase{"End", "ab\r\nc|de", "End", "ab\r\ncde|"},
        TKeyCase{"CtrlHome", "ab\r\ncd|e", "Ctrl+Home", "|ab\r\ncde"},
        TKeyCase{"CtrlEnd", "a|b\r\ncde", "Ctrl+End", "ab\r\ncde|"},
        TKeyCase{"ShiftEndThenShiftHome", "a|bcd", "Shift+End Shift+Home", "|a^bcd"},
        TKeyCase{"ShiftCtrlEnd", "abc\r\n|def\r\n\r\ng", "Shift+Ctrl+End", "abc\r\n^def\r\n\r\ng|"},
        TKeyCase{"EmptyText", "|", "Left Right Up Down PageDown Home End Ctrl+End", "|", 4, 0}));

struct TClickCase {
    const char* Name;
    const char* Before;
    const char* Gesture; // "click", "shift+click", "drag" or "double-click"
    std::size_t Line;
    // A boundary lies between two cells and may go to either side of a tab, while a cell under the
    // pointer belongs to just one character.
    std::size_t Cell; // a boundary, or for a double-click the cell under the pointer
    const char* After;
};

void PrintTo(const TClickCase& c, std::ostream* os) {
    *os << c.Name;
}

class PointerTest : public testing::TestWithParam<TClickCase> {};

TEST_P(PointerTest, MovesCaretAndSelection) {
    const TClickCase& c = GetParam();
    TTextModel model;
    LoadMarked(model, c.Before);
    // Held as a std::string so that == compares the characters; between two const char* it would
    // compare addresses.
    const std::string gesture = c.Gesture;
    if (gesture == "click") {
        model.ClickAt(c.Line, c.Cell, false);
    } else if (gesture == "shift+click") {
        model.ClickAt(c.Line, c.Cell, true);
    } else if (gesture == "drag") {
        // No click comes first: the anchor is the one loaded from Before, and the drag moves only
        // the caret.
        model.DragTo(c.Line, c.Cell);
    } else {
        // Stops the case on a misspelt gesture, which would otherwise run as a double-click.
        ASSERT_EQ(gesture, "double-click");
        model.DoubleClickAt(c.Line, c.Cell);
    }
    EXPECT_EQ(DrawModel(model), c.After);
}

// The tab of "a\tb" is 7 cells wide from cell 1, so a click at 4 goes before it and one at 5 after
// it. In "ab cd\tef" the tab covers cells 5 to 7: a double-click on 5 or 7 selects the tab alone,
// and one on 8 selects "ef". A double-click takes a whole run of blanks or of other characters,
// leaves the caret at its right end, and past the line's end takes the last run. On a blank line
// it keeps the selection as it was.
INSTANTIATE_TEST_SUITE_P(
    Cases, PointerTest,
    testing::Values(
        TClickCase{"Click", "|abc\r\ndef", "click", 1, 2, "abc\r\nde|f"},
        TClickCase{"ClickPastLineEnd", "|abc\r\ndef", "click", 0, 99, "abc|\r\ndef"},
        TClickCase{"ClickCollapsesSelection", "a^bc|", "click", 0, 0, "|abc"},
        TClickCase{"ClickInTabNearLeftSide", "|a\tb", "click", 0, 4, "a|\tb"},
        TClickCase{"ClickInTabNearRightSide", "|a\tb", "click", 0, 5, "a\t|b"},
        TClickCase{"ShiftClickKeepsAnchor", "a|bc\r\ndef", "shift+click", 1, 1, "a^bc\r\nd|ef"},
        TClickCase{"DragKeepsAnchor", "ab|c", "drag", 0, 0, "|ab^c"},
        TClickCase{"DragOntoBlankLine", "ab^c|\r\n\r\nd", "drag", 1, 5, "ab^c\r\n|\r\nd"},
        TClickCase{"DoubleClickGroup", "|ab cd\tef", "double-click", 0, 3, "ab ^cd|\tef"},
        TClickCase{"DoubleClickGroupLastCell", "|ab cd\tef", "double-click", 0, 4, "ab ^cd|\tef"},
        TClickCase{"DoubleClickBlank", "|ab cd\tef", "double-click", 0, 2, "ab^ |cd\tef"},
        TClickCase{"DoubleClickRunOfBlanks", "|a  b", "double-click", 0, 1, "a^  |b"},
        TClickCase{"DoubleClickTabFirstCell", "|ab cd\tef", "double-click", 0, 5, "ab cd^\t|ef"},
        TClickCase{"DoubleClickTabLastCell", "|ab cd\tef", "double-click", 0, 7, "ab cd^\t|ef"},
        TClickCase{"DoubleClickAfterTab", "|ab cd\tef", "double-click", 0, 8, "ab cd\t^ef|"},
        TClickCase{"DoubleClickPastLineEnd", "|abcde\r\nf", "double-click", 0, 40, "^abcde|\r\nf"},
        TClickCase{"DoubleClickBlankLineDoesNothing", "a|b\r\n\r\nc", "double-click", 1, 0,
                   "a|b\r\n\r\nc"}));

struct TSelectedCellsCase {
    const char* Name;
    const char* Marked;
    // First selected cell and the one after the last, so {1, 3} covers cells 1 and 2; a line with
    // nothing selected has {0, 0}.
    std::vector<std::pair<std::size_t, std::size_t>> Cells; // per line
};

void PrintTo(const TSelectedCellsCase& c, std::ostream* os) {
    *os << c.Name;
}

class SelectedCellsTest : public testing::TestWithParam<TSelectedCellsCase> {};

TEST_P(SelectedCellsTest, CoversSelectionOnEachLine) {
    const TSelectedCellsCase& c = GetParam();
    TTextModel model;
    LoadMarked(model, c.Marked);
    std::vector<std::pair<std::size_t, std::size_t>> cells;
    for (std::size_t line = 0; line < model.Lines().Count(); ++line) {
        cells.push_back(model.SelectedCells(line));
    }
    EXPECT_EQ(cells, c.Cells);
}

using TCells = std::vector<std::pair<std::size_t, std::size_t>>;

// A selected line break adds one cell after the line's text: "bc" with its break is {1, 4}, and a
// blank line inside the selection is {0, 1}. A caret at the start of the next line selects nothing
// there. Over a tab the range widens with it: in "a\tb" the tab runs from 1 to 8 and b ends at 9.
// The result is the same whichever end is the caret.
INSTANTIATE_TEST_SUITE_P(
    Cases, SelectedCellsTest,
    testing::Values(
        TSelectedCellsCase{"NoSelection", "ab|c\r\nd", TCells{{0, 0}, {0, 0}}},
        TSelectedCellsCase{"WithinLine", "a^bc|\r\nd", TCells{{1, 3}, {0, 0}}},
        TSelectedCellsCase{"OverTab", "a^\tb|", TCells{{1, 9}}},
        TSelectedCellsCase{"LineBreakIsOneMoreCell", "a^bc\r\n|d", TCells{{1, 4}, {0, 0}}},
        TSelectedCellsCase{"BlankLineInside", "a^b\r\n\r\nc|d", TCells{{1, 3}, {0, 1}, {0, 1}}},
        TSelectedCellsCase{"BackwardsAcrossLines", "a|b\r\ncd^", TCells{{1, 3}, {0, 2}}},
        TSelectedCellsCase{"LastLineHasNoBreakCell", "ab\r\n^cd|", TCells{{0, 0}, {0, 2}}}));

// In "ab\r\ncd" offset 3 lies between CR and LF and moves back to 2, so a selection never splits a
// break; 99 becomes 6, the text's length.
TEST(TextModelTest, SelectClampsBothEnds) {
    TTextModel model;
    model.SetText(TTableText(std::string_view("ab\r\ncd")));
    // Inside a line break goes to the line's end, past the text to its end.
    model.Select(3, 99);
    EXPECT_EQ(DrawModel(model), "ab^\r\ncd|");
    // Puts the anchor at the start and the caret at the end, which matters for a Shift press that
    // follows.
    model.SelectAll();
    EXPECT_EQ(DrawModel(model), "^ab\r\ncd|");
}

TEST(TextModelTest, SelectionSharesTextBytes) {
    TTextModel model;
    LoadMarked(model, "ab^\r\nc|d");
    const TTableText selection = model.Selection();
    EXPECT_EQ(selection.View(), "\r\nc");
    // Equal addresses prove that the selection points into the model's text, here two bytes in,
    // and was not copied.
    EXPECT_EQ(selection.Data(), model.Text().Data() + 2);
}

// SetText drops the old caret and anchor, whose offsets of 7 and 6 would lie past the end of
// "xyz". Code that wants a selection must therefore call Select after SetText, as LoadMarked does.
TEST(TextModelTest, NewTextPutsCaretAtStart) {
    TTextModel model;
    LoadMarked(model, "ab\r\ncd^e|f");
    model.SetText(TTableText(std::string_view("xyz")));
    EXPECT_EQ(DrawModel(model), "|xyz");
    // The new text has a single line, so Down must stay; line data kept from the old two-line text
    // could move the caret.
    model.Press(TCaretKey::Down, {}, 4);
    EXPECT_EQ(DrawModel(model), "|xyz");
}

} // namespace
} // namespace zelbo
