/*
 * Shapes how the keyboard moves among buttons: Tab stops at a group's checked button, and the
 * arrow keys do nothing on buttons that are no radio buttons.
 */
#include "ui/KeyboardPath.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QEvent>
#include <QKeyEvent>
#include <QRadioButton>
#include <QWidget>

namespace zelbo {

namespace {

void MakeSelectedTheStop(const QButtonGroup& group) {
    for (QAbstractButton* button : group.buttons()) {
        // ClickFocus leaves an unchecked button open to the mouse but out of the Tab order. While
        // none is checked, Tab passes the whole group by.
        button->setFocusPolicy(button->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
    }
}

bool IsArrowKey(int key) {
    return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right;
}

// Swallows the arrow keys of the buttons it watches.
class TArrowKeyStop final : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress &&
            IsArrowKey(static_cast<QKeyEvent*>(event)->key())) {
            // True ends the event here, so the button never sees the key and cannot move the focus
            // with it.
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void KeepSelectedButtonTheTabStop(QButtonGroup& group) {
    MakeSelectedTheStop(group);
    // With group as the context object the connection ends with it, so the captured reference is
    // not used afterwards.
    QObject::connect(&group, &QButtonGroup::buttonToggled, &group,
                     [&group](QAbstractButton*, bool) { MakeSelectedTheStop(group); });
}

// Call this once the window's buttons exist; those added later get no filter.
void KeepArrowKeysInRadioGroups(QWidget& window) {
    auto* stop = new TArrowKeyStop(&window);
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        if (!qobject_cast<QRadioButton*>(button)) {
            button->installEventFilter(stop);
        }
    }
}

} // namespace zelbo
