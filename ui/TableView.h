#pragma once

#include "delivery/DeliveryPorts.h"
#include "engine/TableText.h"
#include "ui/ErrorBox.h"
#include "ui/TableViewLines.h"

#include <QAbstractScrollArea>
#include <QRect>
#include <QString>

#include <cstddef>
#include <stdexcept>
#include <string_view>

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
    // content, when text is larger than MaxTextSize(). Afterwards the view
    // shows the first line and the caret is at the start.
    void SetTableText(TTableText text);
    const TTableText& TableText() const;

    std::size_t MaxTextSize() const;
    void SetMaxTextSize(std::size_t size);

    // The lines as shown: the table's lines without their line breaks.
    std::size_t LineCount() const;
    std::string_view Line(std::size_t line) const;
    std::size_t LineStart(std::size_t line) const;
    std::size_t LineOfOffset(std::size_t offset) const;
    // A line as painted, tabs expanded to stops every 8 cells.
    QString DisplayLine(std::size_t line) const;
    // The widest line in character cells; the horizontal scroll range.
    std::size_t LongestLineCells() const;

    // Caret and selection as byte offsets into the text. The selection runs
    // from the anchor to the caret; SelectedBytes() is exactly that range of
    // the text, line breaks included.
    std::size_t CaretPosition() const;
    std::size_t SelectionStart() const;
    std::size_t SelectionEnd() const;
    std::string_view SelectedBytes() const;
    // Offsets beyond the text or inside a line break move to the end of the
    // text or the line. The caret is scrolled into view.
    void SetSelection(std::size_t anchor, std::size_t caret);
    void SelectAll();
    // Where Copy puts the selection and where its failures are shown.
    void AttachPorts(IClipboard& clipboard, IErrorBox& errorBox);
    // Puts the selected bytes on the clipboard as plain text; does nothing
    // before AttachPorts.
    void Copy();

    // Viewport rectangle of the cell at offset, and the caret offset nearest
    // to a viewport point.
    QRect OffsetRect(std::size_t offset) const;
    std::size_t OffsetAt(const QPoint& viewportPos) const;
    // Scrolls so that offset is visible, without moving the caret.
    void ScrollToOffset(std::size_t offset);

  signals:
    // The caret or the selection moved.
    void SelectionChanged();

  protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    std::size_t LineEnd(std::size_t line) const;
    std::size_t ClampOffset(std::size_t offset) const;
    std::size_t CellOf(std::size_t offset) const;
    std::size_t OffsetAtCell(std::size_t line, std::size_t cell) const;
    std::size_t GroupBoundary(std::size_t offset, bool forward) const;
    void MoveCaret(std::size_t anchor, std::size_t caret, bool keepDesiredCell);
    int PageLines() const;
    int VisibleCells() const;
    void UpdateMetrics();
    void UpdateScrollBars();

    IClipboard* clipboard_ = nullptr;
    IErrorBox* errorBox_ = nullptr;
    TTableText text_;
    TLineIndex lines_;
    std::size_t maxTextSize_ = kDefaultMaxTextSize;
    std::size_t anchor_ = 0;
    std::size_t caret_ = 0;
    std::size_t desiredCell_ = 0;
    int cellWidth_ = 1;
    int lineHeight_ = 1;
    int ascent_ = 0;
    bool dragging_ = false;
};

} // namespace zelbo
