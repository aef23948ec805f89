#pragma once

#include "delivery/SaveProgress.h"
#include "engine/TableText.h"

#include <optional>
#include <string>
#include <string_view>

namespace zelbo {

enum class TMessageKind { Error, Information, Confirmation };
enum class TMessageButtons { Ok, YesNo };
enum class TMessageResult { Ok, Yes, No };

// The modal message box. The default button (Enter) is OK if present, else
// Yes; the cancel button (Escape, or closing the box) is No if present, else
// OK. Texts are UTF-8.
class IMessageBox {
  public:
    virtual ~IMessageBox() = default;
    virtual TMessageResult Show(TMessageKind kind, std::string_view text,
                                TMessageButtons buttons) = 0;
};

// The save dialog. Returns the chosen full path (UTF-8), or nothing when the
// user cancels. The dialog applies TSaveDialogSettings.
class ISaveDialog {
  public:
    virtual ~ISaveDialog() = default;
    virtual std::optional<std::string> Execute() = 0;
};

// The system clipboard.
class IClipboard {
  public:
    virtual ~IClipboard() = default;
    // Places text as plain text; false when the clipboard did not take it.
    // The clipboard may keep the shared bytes instead of copying them.
    virtual bool SetText(const TTableText& text) = 0;
};

// What delivery asks and tells through the message box, in the front end's
// words (UTF-8).
struct TDeliveryTexts {
    // Asked with Yes and No before a file is replaced.
    std::string_view OverwriteQuestion;
    std::string_view SavedToFile;
    std::string_view CopiedToClipboard;
};

// Everything delivery talks to.
struct TDeliveryPorts {
    IMessageBox& Messages;
    ISaveDialog& SaveDialog;
    IClipboard& Clipboard;
    const TDeliveryTexts& Texts;
    ISaveRunner& Saves = DirectSaveRunner();
};

} // namespace zelbo
