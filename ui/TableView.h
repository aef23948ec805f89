#pragma once

#include "engine/TableText.h"

#include <QAbstractScrollArea>

#include <cstddef>
#include <stdexcept>

namespace zelbo {

// Raised when the view refuses a text larger than its limit.
class EViewLimitError : public std::runtime_error {
public:
    EViewLimitError();
};

// The read-only view of a table. It paints only the visible lines, straight
// from the shared table bytes (ASCII, CR LF between lines).
class TTableView : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr std::size_t kDefaultMaxTextSize = 0x7FFFFFFF;

    explicit TTableView(QWidget* parent = nullptr);
    ~TTableView() override;

    // Replaces the whole content. Throws EViewLimitError, and keeps the old
    // content, when text is larger than MaxTextSize().
    void SetTableText(TTableText text);
    const TTableText& TableText() const;

    std::size_t MaxTextSize() const;
    void SetMaxTextSize(std::size_t size);
};

} // namespace zelbo
