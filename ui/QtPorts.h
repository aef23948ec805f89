#pragma once

#include "delivery/DeliveryPorts.h"

#include <QString>

#include <QMessageBox>

class QWidget;

namespace zelbo {

// A modal message box with one OK button, which is also the default and the
// cancel button.
void ShowOkBox(QMessageBox::Icon icon, const QString& caption, const QString& text);

// The message boxes: captions "ｴﾗｰ", "情報", "確認", the matching icon, buttons
// "OK" or "はい(&Y)" / "いいえ(&N)", centred on the screen.
class TQtMessageBox final : public IMessageBox {
  public:
    TMessageResult Show(TMessageKind kind, std::string_view text, TMessageButtons buttons) override;
};

// The save dialog with the settings of SaveDialog1Settings. It offers the
// last path and filter chosen again; each use shows a dialog of its own,
// which leaves the user's Qt settings as they were once it has closed.
class TQtSaveDialog final : public ISaveDialog {
  public:
    explicit TQtSaveDialog(QWidget* parent = nullptr);
    ~TQtSaveDialog() override;

    std::optional<std::string> Execute() override;

  private:
    QWidget* parent_;
    QString lastPath_;
    QString lastFilter_;
};

// The system clipboard (not the X11 primary selection), plain text. The
// clipboard shares the table's bytes instead of copying them.
class TQtClipboard final : public IClipboard {
  public:
    bool SetText(const TTableText& text) override;
};

} // namespace zelbo
