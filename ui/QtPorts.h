#pragma once

#include "delivery/DeliveryPorts.h"

#include <QString>

#include <memory>

#include <QMessageBox>

class QFileDialog;
class QWidget;

namespace zelbo {

class TDialogSettingsKeeper;

// A modal message box with one OK button, which is also the default and the
// cancel button.
void ShowOkBox(QMessageBox::Icon icon, const QString& caption, const QString& text);

// The message boxes: captions "ｴﾗｰ", "情報", "確認", the matching icon, buttons
// "OK" or "はい(&Y)" / "いいえ(&N)", centred on the screen.
class TQtMessageBox final : public IMessageBox {
  public:
    TMessageResult Show(TMessageKind kind, std::string_view text, TMessageButtons buttons) override;
};

// The save dialog with the settings of SaveDialog1Settings. One dialog lives
// as long as this object, so it offers the last path and filter again.
class TQtSaveDialog final : public ISaveDialog {
  public:
    explicit TQtSaveDialog(QWidget* parent = nullptr);
    ~TQtSaveDialog() override;

    std::optional<std::string> Execute() override;

    // The dialog itself, for tests that drive it.
    QFileDialog& Dialog() { return *dialog_; }

  private:
    // Undoes what Qt's dialog writes to the user's Qt settings; made first,
    // so it sees them as they were before the dialog.
    std::unique_ptr<TDialogSettingsKeeper> settingsKeeper_;
    std::unique_ptr<QFileDialog> dialog_;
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
