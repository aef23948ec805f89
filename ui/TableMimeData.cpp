#include "ui/TableMimeData.h"

#include <QByteArray>
#include <QStringList>
#include <QVariant>

namespace zelbo {

namespace {

const QString kPlainText = QStringLiteral("text/plain");

} // namespace

TTableMimeData::TTableMimeData(TTableText text) : text_(std::move(text)) {}

QStringList TTableMimeData::formats() const {
    return {kPlainText};
}

QVariant TTableMimeData::retrieveData(const QString& mimeType, QMetaType) const {
    if (mimeType != kPlainText) {
        return {};
    }
    // The bytes go as they are (ASCII, CR LF); Qt converts them only when a
    // reader asks for another form. The array borrows text_, which lives as
    // long as this object.
    return QByteArray::fromRawData(text_.Data(), static_cast<qsizetype>(text_.Size()));
}

} // namespace zelbo
