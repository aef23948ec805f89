#pragma once

#include "engine/TableText.h"

#include <QMimeData>

namespace zelbo {

// A table as plain text on the clipboard. It keeps the shared, immutable
// table alive and serves its bytes in place, so the clipboard costs no copy
// and still holds the table after the view has moved on to the next one.
class TTableMimeData final : public QMimeData {
    Q_OBJECT
  public:
    explicit TTableMimeData(TTableText text);

    QStringList formats() const override;

  protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

  private:
    TTableText text_;
};

} // namespace zelbo
