#pragma once

#include "engine/TableText.h"

#include <QMimeData>

namespace zelbo {

// A table as plain text on the clipboard. It keeps the shared, immutable
// table alive and serves its bytes in place, so the clipboard costs no copy
// and still holds the table after the view has moved on to the next one.
//
// It goes by every name a plain text copy goes by on the platform: the X11
// plugin derives UTF8_STRING, STRING and TEXT from text/plain, and the
// Wayland plugin adds text/plain;charset=utf-8 to the data, the one form GTK
// programs ask for there. The table is ASCII, so every form is the same
// bytes. It also marks itself secret in every way a clipboard manager may
// look for, so that those that honour a mark keep no history of it.
class TTableMimeData final : public QMimeData {
    Q_OBJECT
  public:
    explicit TTableMimeData(TTableText text);

    struct THint {
        QString Format;
        QByteArray Value;
    };
    // The marks, in the order they are offered after the text.
    static const QList<THint>& SecretHints();

    // Takes a table this program still holds off the clipboard, as it ends:
    // handed to a clipboard manager instead (Qt waits up to 5 s for one on
    // X11) it would outlive the program.
    static void TakeOffClipboard();

    QStringList formats() const override;

  protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

  private:
    TTableText text_;
};

} // namespace zelbo
