#pragma once

#include "textmodel/TextModel.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace zelbo::test {

// A text with its selection drawn in: '|' is the caret and '^' the anchor,
// which is left out when it stands at the caret. "ab^cd|" selects "cd".
struct TMarkedText {
    std::string Text;
    TSelectionRange Range;
};

inline TMarkedText ParseMarked(std::string_view marked) {
    TMarkedText result;
    bool anchorSeen = false;
    for (const char c : marked) {
        if (c == '|') {
            result.Range.Caret = result.Text.size();
        } else if (c == '^') {
            result.Range.Anchor = result.Text.size();
            anchorSeen = true;
        } else {
            result.Text += c;
        }
    }
    if (!anchorSeen) {
        result.Range.Anchor = result.Range.Caret;
    }
    return result;
}

inline std::string DrawMarked(std::string_view text, TSelectionRange range) {
    std::string marked;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == range.Anchor && range.Anchor != range.Caret) {
            marked += '^';
        }
        if (i == range.Caret) {
            marked += '|';
        }
        if (i < text.size()) {
            marked += text[i];
        }
    }
    return marked;
}

// A model holding marked's text with its selection.
inline void LoadMarked(TTextModel& model, std::string_view marked) {
    const TMarkedText parsed = ParseMarked(marked);
    model.SetText(TTableText(parsed.Text));
    model.Select(parsed.Range.Anchor, parsed.Range.Caret);
}

inline std::string DrawModel(const TTextModel& model) {
    return DrawMarked(model.Text().View(), model.Range());
}

} // namespace zelbo::test
