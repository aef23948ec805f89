/*
 * Lets screen readers query a table view and move its caret through Qt's text interface. Nothing
 * is cached: a query goes through the widget to its text model and is answered from the shared
 * bytes, while a change goes through the view's own SetSelection or ScrollToOffset. Offsets
 * arriving as int are limited to the text before use, and offsets going out are limited to
 * INT_MAX. The factory must be installed before Qt can build this interface for a view. The two
 * notify functions carry news the other way, from view to reader, and do nothing while
 * accessibility is inactive.
 */
#include "ui/TableViewAccessible.h"

#include "ui/TableView.h"

#include <QAccessibleWidget>

#include <algorithm>
#include <climits>
#include <string>
#include <tuple>

namespace zelbo {

namespace {

// Accessible offsets are int; the view's limit keeps real tables below it.
int ClampOffset(std::size_t value) {
    return static_cast<int>(std::min<std::size_t>(value, INT_MAX));
}

// The most cells the accessible value holds.
constexpr std::size_t kValueCells = 65536;

// Offsets are byte offsets: the table is ASCII, so bytes and characters agree.
class TTableViewAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
  public:
    explicit TTableViewAccessible(TTableView* view)
        : QAccessibleWidget(view, QAccessible::EditableText) {}

    // The class has two bases, so the text interface sits at its own address inside the object.
    // The cast to that base must happen before the pointer becomes void*, or the caller would read
    // the wrong vtable.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) {
            return static_cast<QAccessibleTextInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = true;
        state.multiLine = true;
        state.selectableText = true;
        state.focusable = true;
        return state;
    }

    // The value is the caret's line: the whole table may be hundreds of MB,
    // which readers fetch through the text interface piece by piece. Of a
    // line wider than kValueCells, the value is that many cells around the
    // caret: a tabbed line can be gigabytes of cells.
    QString text(QAccessible::Text type) const override {
        if (type != QAccessible::Value) {
            return QAccessibleWidget::text(type);
        }
        const TTextModel& model = Model();
        const std::size_t line = model.LineOf(model.Caret());
        // Measured in cells, not bytes, because tabs widen the line: CellOf at the line's size
        // gives its full painted width.
        const std::size_t lineCells = model.Lines().CellOf(line, model.Lines().Line(line).size());
        const std::size_t caretCell = model.CellOf(model.Caret());
        // Centres the window on the caret, then pulls it back so that it does not run past the
        // line's end. With 200000 cells and the caret at cell 100000, first is min(67232, 134464)
        // = 67232; at cell 199000 it is min(166232, 134464) = 134464. The inner min calls keep the
        // unsigned subtractions from wrapping near the line's start or on a line shorter than the
        // window, where first becomes 0.
        const std::size_t first = std::min(caretCell - std::min(caretCell, kValueCells / 2),
                                           lineCells - std::min(lineCells, kValueCells));
        std::string cells;
        model.Lines().Expand(line, first, kValueCells, cells);
        return QString::fromLatin1(cells.data(), static_cast<qsizetype>(cells.size()));
    }

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
        // An index other than 0, or a view without a selection, leaves both offsets at 0.
        if (selectionIndex == 0 && selectionCount() == 1) {
            *startOffset = Clamp(Model().SelectionStart());
            *endOffset = Clamp(Model().SelectionEnd());
        }
    }

    int selectionCount() const override { return Model().HasSelection() ? 1 : 0; }

    void addSelection(int startOffset, int endOffset) override {
        setSelection(0, startOffset, endOffset);
    }

    void removeSelection(int selectionIndex) override {
        if (selectionIndex == 0) {
            // Collapses the selection onto the caret, so removing it does not move the caret.
            View()->SetSelection(Model().Caret(), Model().Caret());
        }
    }

    void setSelection(int selectionIndex, int startOffset, int endOffset) override {
        if (selectionIndex == 0) {
            // The start offset becomes the anchor and the end offset the caret, so a caller
            // passing them in reverse order gets a backward selection.
            View()->SetSelection(Offset(startOffset), Offset(endOffset));
        }
    }

    int cursorPosition() const override { return Clamp(Model().Caret()); }

    void setCursorPosition(int position) override {
        View()->SetSelection(Offset(position), Offset(position));
    }

    QString text(int startOffset, int endOffset) const override {
        const std::size_t from = Offset(startOffset);
        // A reversed range becomes empty here; otherwise to - from in Slice would wrap to a huge
        // length.
        const std::size_t to = std::max(from, Offset(endOffset));
        return Slice(from, to);
    }

    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                             int* startOffset, int* endOffset) const override {
        std::size_t from = 0;
        std::size_t to = 0;
        // The unit around offset is found first, because the previous unit ends where this one
        // starts. A start of 0 means nothing comes before it, which is reported as -1 for both
        // offsets with an empty string.
        if (!Boundaries(Offset(offset), boundaryType, from, to) || from == 0) {
            *startOffset = *endOffset = -1;
            return QString();
        }
        // The byte at from - 1 is the last one of the previous unit, so the unit around it is the
        // answer. The argument is passed by value, so overwriting from during the call is
        // harmless.
        Boundaries(from - 1, boundaryType, from, to);
        return Result(from, to, startOffset, endOffset);
    }

    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                            int* startOffset, int* endOffset) const override {
        std::size_t from = 0;
        std::size_t to = 0;
        // Mirrors textBeforeOffset: the end of the current unit is the first byte of the next, and
        // an end at the text's size means there is no next unit.
        if (!Boundaries(Offset(offset), boundaryType, from, to) || to >= Model().Text().Size()) {
            *startOffset = *endOffset = -1;
            return QString();
        }
        Boundaries(to, boundaryType, from, to);
        return Result(from, to, startOffset, endOffset);
    }

    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                         int* endOffset) const override {
        std::size_t from = 0;
        std::size_t to = 0;
        if (!Boundaries(Offset(offset), boundaryType, from, to)) {
            *startOffset = *endOffset = -1;
            return QString();
        }
        return Result(from, to, startOffset, endOffset);
    }

    int characterCount() const override { return Clamp(Model().Text().Size()); }

    QRect characterRect(int offset) const override {
        const QRect cell = View()->OffsetRect(Offset(offset));
        return QRect(View()->viewport()->mapToGlobal(cell.topLeft()), cell.size());
    }

    int offsetAtPoint(const QPoint& point) const override {
        const QPoint local = View()->viewport()->mapFromGlobal(point);
        // A point outside the viewport is over no text. The test is needed because OffsetAt gives
        // the nearest offset rather than reporting a miss.
        if (!View()->viewport()->rect().contains(local)) {
            return -1;
        }
        return Clamp(View()->OffsetAt(local));
    }

    void scrollToSubstring(int startIndex, int endIndex) override {
        // The end is scrolled to first and the start last, so when both do not fit in the viewport
        // the start is the one left visible.
        View()->ScrollToOffset(Offset(endIndex));
        View()->ScrollToOffset(Offset(startIndex));
    }

    QString attributes(int offset, int* startOffset, int* endOffset) const override {
        Q_UNUSED(offset);
        *startOffset = 0;
        *endOffset = characterCount();
        // The text has no formatting, so one run with empty attributes spans it from start to end.
        return QString();
    }

  private:
    TTableView* View() const { return static_cast<TTableView*>(widget()); }
    const TTextModel& Model() const { return View()->Model(); }

    static int Clamp(std::size_t value) { return ClampOffset(value); }

    std::size_t Offset(int offset) const {
        // Negative values are raised to 0 before the cast, since -1 as size_t would otherwise be
        // limited to the text's end instead of its start. The result may equal the text's size,
        // the caret position after the last byte.
        return std::min(static_cast<std::size_t>(std::max(offset, 0)), Model().Text().Size());
    }

    QString Slice(std::size_t from, std::size_t to) const {
        const std::string_view bytes = Model().Text().View().substr(from, to - from);
        return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
    }

    QString Result(std::size_t from, std::size_t to, int* startOffset, int* endOffset) const {
        *startOffset = Clamp(from);
        *endOffset = Clamp(to);
        // The slice uses the full size_t range; only the reported offsets are limited to int.
        return Slice(from, to);
    }

    // The unit of text around offset. A line runs from its start to the next
    // line's start, so it carries its CR LF, as readers expect of a line.
    bool Boundaries(std::size_t offset, QAccessible::TextBoundaryType type, std::size_t& from,
                    std::size_t& to) const {
        const std::string_view text = Model().Text().View();
        switch (type) {
        case QAccessible::CharBoundary:
            // Character and word units need a byte at offset, so the position after the last byte
            // has none. The line case below accepts that position, as it still belongs to the last
            // line.
            if (offset >= text.size()) {
                return false;
            }
            from = offset;
            to = offset + 1;
            return true;
        case QAccessible::WordBoundary: {
            if (offset >= text.size()) {
                return false;
            }
            std::tie(from, to) = Model().GroupAround(offset);
            return true;
        }
        case QAccessible::SentenceBoundary:
        case QAccessible::ParagraphBoundary:
        case QAccessible::LineBoundary: {
            const TLineIndex& lines = Model().Lines();
            const std::size_t line = lines.LineOf(offset);
            from = lines.Start(line);
            // The last line has no following start and ends with the text. For "ab\r\ncd", offset
            // 1 gives 0 to 4 and offset 5 gives 4 to 6.
            to = line + 1 < lines.Count() ? lines.Start(line + 1) : text.size();
            return true;
        }
        case QAccessible::NoBoundary:
            from = 0;
            to = text.size();
            return true;
        }
        return false;
    }
};

QAccessibleInterface* CreateTableViewAccessible(const QString& className, QObject* object) {
    // Null tells Qt that this factory does not handle the class, so it can try others. The class
    // name and widget checks come before the static_cast, which checks nothing itself.
    if (className == QLatin1String(TTableView::staticMetaObject.className()) && object &&
        object->isWidgetType()) {
        return new TTableViewAccessible(static_cast<TTableView*>(object));
    }
    return nullptr;
}

} // namespace

void InstallTableViewAccessibility() {
    // The initializer of a function-local static runs once, so repeated calls do not register the
    // factory again.
    static const bool installed = [] {
        QAccessible::installFactory(CreateTableViewAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}

void NotifyTextReplaced(TTableView& view) {
    if (QAccessible::isActive()) {
        QAccessibleEvent changed(&view, QAccessible::VisibleDataChanged);
        QAccessible::updateAccessibility(&changed);
        QAccessibleTextCursorEvent moved(&view, 0);
        QAccessible::updateAccessibility(&moved);
    }
}

void NotifySelectionMoved(TTableView& view, bool caretMoved) {
    if (!QAccessible::isActive()) {
        return;
    }
    const TTextModel& model = view.Model();
    const int position = ClampOffset(model.Caret());
    // With neither a selection nor caretMoved set, only the cursor event below is sent.
    if (model.HasSelection() || caretMoved) {
        QAccessibleTextSelectionEvent selection(&view, ClampOffset(model.SelectionStart()),
                                                ClampOffset(model.SelectionEnd()));
        // The event's constructor places the cursor at the selection's end, but after a backward
        // selection the caret is at its start, so the real position is set explicitly.
        selection.setCursorPosition(position);
        QAccessible::updateAccessibility(&selection);
    }
    QAccessibleTextCursorEvent cursor(&view, position);
    QAccessible::updateAccessibility(&cursor);
}

} // namespace zelbo
