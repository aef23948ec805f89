#pragma once

#include "delivery/DeliveryPorts.h"

#include <deque>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace zelbo::test {

struct TShownMessage {
    TMessageKind Kind;
    std::string Text;
    TMessageButtons Buttons;
    bool operator==(const TShownMessage&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const TShownMessage& message) {
    return out << "{kind " << static_cast<int>(message.Kind) << ", \"" << message.Text
               << "\", buttons " << static_cast<int>(message.Buttons) << "}";
}

// Records every box; answers Yes/No questions from Answers in order. A
// question with no answer left is recorded in UnexpectedQuestions and
// answered No.
class TScriptedMessageBox : public IMessageBox {
  public:
    std::deque<TMessageResult> Answers;
    std::vector<TShownMessage> Shown;
    std::vector<std::string> UnexpectedQuestions;

    TMessageResult Show(TMessageKind kind, std::string_view text,
                        TMessageButtons buttons) override {
        Shown.push_back({kind, std::string(text), buttons});
        if (buttons == TMessageButtons::Ok)
            return TMessageResult::Ok;
        if (Answers.empty()) {
            UnexpectedQuestions.emplace_back(text);
            return TMessageResult::No;
        }
        const TMessageResult answer = Answers.front();
        Answers.pop_front();
        return answer;
    }
};

// Returns Path (nothing: the user cancels) and counts how often it was shown.
class TScriptedSaveDialog : public ISaveDialog {
  public:
    std::optional<std::string> Path;
    int Executions = 0;

    std::optional<std::string> Execute() override {
        ++Executions;
        return Path;
    }
};

// Keeps every text it takes, or refuses them when Accepts is false.
class TFakeClipboard : public IClipboard {
  public:
    bool Accepts = true;
    std::vector<std::string> Texts;
    int Calls = 0;

    bool SetText(const TTableText& text) override {
        ++Calls;
        if (Accepts)
            Texts.emplace_back(text.View());
        return Accepts;
    }
};

// The three fakes and the ports over them, for a test that only needs the
// windows to have somewhere to deliver.
struct TFakePorts {
    explicit TFakePorts(const TDeliveryTexts& texts) : Ports{Messages, SaveDialog, Clipboard, texts} {}
    TScriptedMessageBox Messages;
    TScriptedSaveDialog SaveDialog;
    TFakeClipboard Clipboard;
    TDeliveryPorts Ports;
};

} // namespace zelbo::test
