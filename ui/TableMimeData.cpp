#include "ui/TableMimeData.h"

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QStringList>
#include <QVariant>

namespace zelbo {
namespace {

const QString kPlainText = QStringLiteral("text/plain");
const QString kUtf8Text = QStringLiteral("text/plain;charset=utf-8");

} // namespace

TTableMimeData::TTableMimeData(TTableText text) : text_(std::move(text)) {}

const QList<TTableMimeData::THint>& TTableMimeData::SecretHints() {
    static const QList<THint> hints{
        // KDE's Klipper and the managers that follow password managers.
        {QStringLiteral("x-kde-passwordManagerHint"), QByteArrayLiteral("secret")},
        // CopyQ, which before version 8 reads only its own mark.
        {QStringLiteral("application/x-copyq-hidden"), QByteArrayLiteral("1")},
#ifdef Q_OS_WIN
        // Clipboard monitors, Win+V history and the cloud clipboard; the two
        // Can* formats hold a DWORD 0.
        {QStringLiteral("application/"
                        "x-qt-windows-mime;value=\"ExcludeClipboardContentFromMonitorProcessing\""),
         QByteArrayLiteral("1")},
        {QStringLiteral("application/x-qt-windows-mime;value=\"CanIncludeInClipboardHistory\""),
         QByteArray(4, '\0')},
        {QStringLiteral("application/x-qt-windows-mime;value=\"CanUploadToCloudClipboard\""),
         QByteArray(4, '\0')},
#endif
    };
    return hints;
}

void TTableMimeData::TakeOffClipboard() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard->ownsClipboard() &&
        qobject_cast<const TTableMimeData*>(clipboard->mimeData(QClipboard::Clipboard))) {
        clipboard->clear(QClipboard::Clipboard);
    }
}

namespace {

bool IsHint(const QString& format) {
    for (const TTableMimeData::THint& hint : TTableMimeData::SecretHints()) {
        if (hint.Format == format) {
            return true;
        }
    }
    return false;
}

} // namespace

QStringList TTableMimeData::formats() const {
    QStringList offered{kPlainText};
    // What the platform's clipboard added to the data (setData), such as
    // the charset form on Wayland.
    for (const QString& added : QMimeData::formats()) {
        if (!offered.contains(added) && !IsHint(added)) {
            offered << added;
        }
    }
    for (const THint& hint : SecretHints()) {
        offered << hint.Format;
    }
    return offered;
}

QVariant TTableMimeData::retrieveData(const QString& mimeType, QMetaType type) const {
    for (const THint& hint : SecretHints()) {
        if (mimeType == hint.Format) {
            return hint.Value;
        }
    }
    if (mimeType == kPlainText || mimeType == kUtf8Text) {
        // The bytes go as they are (ASCII, CR LF); Qt converts them only
        // when a reader asks for another form. The array borrows text_,
        // which lives as long as this object.
        return QByteArray::fromRawData(text_.Data(), static_cast<qsizetype>(text_.Size()));
    }
    return QMimeData::retrieveData(mimeType, type);
}

} // namespace zelbo
