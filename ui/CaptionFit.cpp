/*
 * Widens captions whose text is cut off and, once the room beside them is used up, shrinks their
 * font. FitCaptions measures each caption against its siblings' geometry, so the controls must be
 * in place before the call. Only left edges and rows of siblings are read, and widening changes
 * neither, so the order of the widgets does not matter.
 */
#include "ui/CaptionFit.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>

#include <algorithm>

namespace zelbo {
namespace {

bool HasCaption(const QWidget* widget) {
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        return !label->text().isEmpty();
    }
    const auto* button = qobject_cast<const QAbstractButton*>(widget);
    // button is null for other widgets; the two casts before it keep it from being read then.
    return (qobject_cast<const QCheckBox*>(widget) || qobject_cast<const QRadioButton*>(widget)) &&
           !button->text().isEmpty();
}

bool Cut(const QWidget* caption) {
    return caption->sizeHint().width() > caption->width();
}

// Where the caption's growth must stop: its container's inner edge, or the
// left edge of the first control on its right that shares some of its rows.
int RightLimit(const QWidget* caption) {
    const QWidget* parent = caption->parentWidget();
    int limit = parent->width();
    if (qobject_cast<const QGroupBox*>(parent)) {
        limit -= parent->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, parent);
    }
    const QRect own = caption->geometry();
    for (const QObject* child : parent->children()) {
        const auto* sibling = qobject_cast<const QWidget*>(child);
        // A child that is a window has its geometry in screen coordinates, which cannot be
        // compared with the caption's.
        if (!sibling || sibling == caption || sibling->isWindow()) {
            continue;
        }
        const QRect other = sibling->geometry();
        const bool sharesRows = other.top() <= own.bottom() && other.bottom() >= own.top();
        // right() is the last column inside: a caption at 10 with width 90 ends at 99, so a
        // neighbour at 100 counts and leaves no room to grow.
        if (sharesRows && other.left() > own.right()) {
            limit = std::min(limit, other.left());
        }
    }
    return limit;
}

void FitCaption(QWidget* caption) {
    if (!Cut(caption)) {
        return;
    }
    const QRect design = caption->geometry();
    const int room = RightLimit(caption) - design.left();
    // The design width is the lower bound, even where the room is less. Width 80, hint 120 and
    // room 100 give 100, and the font must do the rest.
    caption->resize(std::max(design.width(), std::min(caption->sizeHint().width(), room)),
                    design.height());
    QFont font = caption->font();
    // Integer division rounds down: 15 pixels may shrink to 11. A font sized in points reports -1,
    // which makes this 0 and keeps the loop from running.
    const int smallest = font.pixelSize() * 3 / 4;
    while (Cut(caption) && font.pixelSize() > smallest) {
        font.setPixelSize(font.pixelSize() - 1);
        caption->setFont(font);
    }
}

} // namespace

void FitCaptions(QWidget* root) {
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        if (HasCaption(widget) && widget->parentWidget()) {
            FitCaption(widget);
        }
    }
}

} // namespace zelbo
