#pragma once

#include "delivery/DeliveryPorts.h"
#include "engine/TableText.h"
#include "textmodel/TextModel.h"
#include "textmodel/ViewGeometry.h"
#include "ui/ErrorBox.h"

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

// The read-only view of a table: paints the visible lines straight from the
// shared table bytes (ASCII, CR LF between lines), scrolls, and turns keys and
// the mouse into the text model's caret rules.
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
    const TTableText& TableText() const { return model_.Text(); }
    // The text, its lines, caret and selection.
    const TTextModel& Model() const { return model_; }

    std::size_t MaxTextSize() const { return maxTextSize_; }
    void SetMaxTextSize(std::size_t size) { maxTextSize_ = size; }

    // The lines as shown: the table's lines without their line breaks.
    std::size_t LineCount() const { return model_.Lines().Count(); }
    std::string_view Line(std::size_t line) const { return model_.Lines().Line(line); }
    std::size_t LineStart(std::size_t line) const { return model_.Lines().Start(line); }
    std::size_t LineOfOffset(std::size_t offset) const { return model_.LineOf(offset); }
    // A line as painted, tabs expanded to stops every 8 cells.
    QString DisplayLine(std::size_t line) const;
    // The widest line in character cells; the horizontal scroll range.
    std::size_t LongestLineCells() const { return model_.Lines().MaxCells(); }

    // Caret and selection as byte offsets into the text. The selection runs
    // from the anchor to the caret; SelectedBytes() is exactly that range of
    // the text, line breaks included.
    std::size_t CaretPosition() const { return model_.Caret(); }
    std::size_t SelectionStart() const { return model_.SelectionStart(); }
    std::size_t SelectionEnd() const { return model_.SelectionEnd(); }
    std::string_view SelectedBytes() const { return model_.Selection().View(); }
    // Offsets beyond the text or inside a line break move to the end of the
    // text or the line. The caret is scrolled into view.
    void SetSelection(std::size_t anchor, std::size_t caret);
    void SelectAll();
    // Where Copy puts the selection and where its failures are shown.
    void AttachPorts(IClipboard& clipboard, IErrorBox& errorBox);
    // Puts the selected bytes on the clipboard as plain text, showing the
    // busy cursor meanwhile; does nothing before AttachPorts. Throws
    // EClipboardError when the clipboard refuses them.
    void Copy();

    // Viewport rectangle of the cell at offset (far cells clamped to
    // coordinates beyond the viewport), and the caret offset nearest to a
    // viewport point.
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
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    // Copy from a key or the menu, its failure shown in the error box.
    void CopyShowingErrors();
    // After the model's caret or selection may have moved from before:
    // scrolls the caret into view, repaints and tells listeners of a move.
    void Moved(TSelectionRange before);
    void PaintLine(QPainter& painter, std::size_t line, const QString& shown);
    std::size_t LineAt(const QPoint& viewportPos) const;
    std::size_t PageLines() const;
    std::size_t VisibleCells() const;
    void UpdateMetrics();
    // Sets the bars' ranges and values from the 64-bit scroll position.
    void UpdateScrollBars();

    IClipboard* clipboard_ = nullptr;
    IErrorBox* errorBox_ = nullptr;
    TTextModel model_;
    std::size_t maxTextSize_ = kDefaultMaxTextSize;
    // Metrics and scroll position; the bars show it, scaled to their range.
    TViewGeometry geometry_;
    TScrollScale lineBar_;
    TScrollScale cellBar_;
    bool settingBars_ = false;
    int ascent_ = 0;
    bool dragging_ = false;
};

} // namespace zelbo
