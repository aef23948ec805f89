#include "ui/TableMimeData.h"

#include <QByteArray>
#include <QStringList>
#include <QVariant>

namespace zelbo {
namespace {

const QString kPlainText = QStringLiteral("text/plain");
const QString kUtf8Text = QStringLiteral("text/plain;charset=utf-8");

} // namespace

TTableMimeData::TTableMimeData(TTableText text) : text_(std::move(text)) {}

QString TTableMimeData::SecretHintFormat() {
    return QStringLiteral("x-kde-passwordManagerHint");
}

QByteArray TTableMimeData::SecretHintValue() {
    return QByteArrayLiteral("secret");
}

QStringList TTableMimeData::formats() const {
    QStringList offered{kPlainText};
    // What the platform's clipboard added to the data (setData), such as
    // the charset form on Wayland.
    for (const QString& added : QMimeData::formats()) {
        if (!offered.contains(added) && added != SecretHintFormat()) {
            offered << added;
        }
    }
    offered << SecretHintFormat();
    return offered;
}

QVariant TTableMimeData::retrieveData(const QString& mimeType, QMetaType type) const {
    if (mimeType == SecretHintFormat()) {
        return SecretHintValue();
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
