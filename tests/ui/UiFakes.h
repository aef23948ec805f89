#pragma once

#include "delivery/DeliveryPorts.h"
#include "ui/ErrorBox.h"

#include <optional>
#include <string>
#include <vector>

namespace zelbo::test {

struct TShownMessage {
    TMessageKind Kind;
    std::string Text;
    TMessageButtons Buttons;
};

// Records every message and answers with a scripted button.
class TRecordingMessages final : public IMessageBox {
  public:
    TMessageResult Answer = TMessageResult::Ok;
    std::vector<TShownMessage> Shown;

    TMessageResult Show(TMessageKind kind, std::string_view text,
                        TMessageButtons buttons) override {
        Shown.push_back({kind, std::string(text), buttons});
        return Answer;
    }
};

class TScriptedSaveDialog final : public ISaveDialog {
  public:
    std::optional<std::string> Path;
    int Executions = 0;

    std::optional<std::string> Execute() override {
        ++Executions;
        return Path;
    }
};

class TRecordingClipboard final : public IClipboard {
  public:
    bool Takes = true;
    std::vector<std::string> Texts;

    bool SetText(std::string_view text) override {
        Texts.emplace_back(text);
        return Takes;
    }
};

class TRecordingErrorBox final : public IErrorBox {
  public:
    std::vector<std::string> Messages;
    void Show(std::string_view message) override { Messages.emplace_back(message); }
};

} // namespace zelbo::test
