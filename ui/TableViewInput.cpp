/*
 * Handles user input for the table view. A handler that moves the caret follows one sequence:
 * remember the model's range, let the model apply the key or mouse position, then pass the old
 * range to Moved, which scrolls, repaints and signals a change. The remembered range must be taken
 * before the model is touched, or the move could not be detected. Mouse dragging is tracked by one
 * flag shared between the press, move, release and double-click handlers.
 */
#include "ui/TableView.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

#include <optional>
#include <utility>

// Turns keys, the mouse and the context menu into the text model's moves.

namespace zelbo {

namespace {

// Maps a Qt key to the model's caret key. No value means the key does not move the caret, and
// keyPressEvent then leaves it to the base class.
std::optional<TCaretKey> CaretKeyOf(int key) {
    static constexpr std::pair<int, TCaretKey> kKeys[] = {
        {Qt::Key_Left, TCaretKey::Left},     {Qt::Key_Right, TCaretKey::Right},
        {Qt::Key_Up, TCaretKey::Up},         {Qt::Key_Down, TCaretKey::Down},
        {Qt::Key_PageUp, TCaretKey::PageUp}, {Qt::Key_PageDown, TCaretKey::PageDown},
        {Qt::Key_Home, TCaretKey::Home},     {Qt::Key_End, TCaretKey::End},
    };
    for (const auto& [qtKey, caretKey] : kKeys) {
        if (key == qtKey) {
            return caretKey;
        }
    }
    return std::nullopt;
}

} // namespace

bool TTableView::event(QEvent* event) {
    // Copy and select all belong to the view while it has the focus, even if
    // a window action claims the same keys.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::SelectAll)) {
            // Accepting a ShortcutOverride makes Qt deliver the keys as an ordinary key press,
            // which keyPressEvent handles, instead of triggering the window's shortcut.
            event->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

void TTableView::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        CopyShowingErrors();
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        SelectAll();
        return;
    }
    const std::optional<TCaretKey> key = CaretKeyOf(event->key());
    if (!key) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    const TKeyModifiers modifiers{.Shift = (event->modifiers() & Qt::ShiftModifier) != 0,
                                  .Control = (event->modifiers() & Qt::ControlModifier) != 0};
    // A page key moves the view by the same lines as the caret.
    const TSelectionRange before = model_.Range();
    // Press returns how many lines the view has to scroll. This happens before Moved, so that
    // bringing the caret into view starts from the new scroll position.
    geometry_.ScrollLines(model_.Press(*key, modifiers, PageLines()));
    Moved(before);
}

void TTableView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    const QPoint pos = event->position().toPoint();
    const bool extend = (event->modifiers() & Qt::ShiftModifier) != 0;
    const TSelectionRange before = model_.Range();
    model_.ClickAt(LineAt(pos), geometry_.BoundaryAt(pos.x()), extend);
    Moved(before);
    // From here on, moves with the left button held extend the selection, until a release or a
    // double click clears the flag.
    dragging_ = true;
}

void TTableView::mouseMoveEvent(QMouseEvent* event) {
    // The flag ties the drag to a press handled here, and the button test stops it if the release
    // never reached this view.
    if (dragging_ && (event->buttons() & Qt::LeftButton)) {
        const QPoint pos = event->position().toPoint();
        const TSelectionRange before = model_.Range();
        model_.DragTo(LineAt(pos), geometry_.BoundaryAt(pos.x()));
        Moved(before);
    }
}

void TTableView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        dragging_ = false;
    }
}

void TTableView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        const QPoint pos = event->position().toPoint();
        const TSelectionRange before = model_.Range();
        model_.DoubleClickAt(LineAt(pos), geometry_.CellAt(pos.x()));
        Moved(before);
        // The button is still down after a double click. Without clearing the flag, a small
        // movement before the release could drag away the selection just made.
        dragging_ = false;
    }
}

void TTableView::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    menu.setObjectName("TableViewMenu");
    QAction* copy = menu.addAction(QString::fromUtf8("コピー(&C)"));
    copy->setObjectName("TableViewCopy");
    copy->setEnabled(model_.HasSelection());
    connect(copy, &QAction::triggered, this, &TTableView::CopyShowingErrors);
    menu.addSeparator();
    QAction* all = menu.addAction(QString::fromUtf8("すべて選択(&A)"));
    all->setObjectName("TableViewSelectAll");
    all->setEnabled(!TableText().Empty());
    connect(all, &QAction::triggered, this, &TTableView::SelectAll);
    // exec blocks until the menu closes, so the menu can live on the stack and its actions fire
    // while it still exists.
    menu.exec(event->globalPos());
}

void TTableView::CopyShowingErrors() {
    if (errorBox_ != nullptr) {
        // Copy can throw, and an exception must not escape into Qt's event loop. Without an error
        // box nothing is attempted, so the shortcut and menu entry do nothing before AttachPorts.
        RunGuarded([this] { Copy(); }, *errorBox_);
    }
}

std::size_t TTableView::LineAt(const QPoint& viewportPos) const {
    return geometry_.LineAt(viewportPos.y(), LineCount());
}

} // namespace zelbo
