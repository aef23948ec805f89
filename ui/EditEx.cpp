#include "ui/EditEx.h"

#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPalette>

#include <algorithm>

namespace zelbo {

namespace {

Qt::Alignment ToQt(TAlignment alignment) {
    switch (alignment) {
    case TAlignment::taRightJustify:
        return Qt::AlignRight | Qt::AlignVCenter;
    case TAlignment::taCenter:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    case TAlignment::taLeftJustify:
        break;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}

bool IsEnterKey(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// The keys that would produce a character message on the original platform:
// printable text, Backspace and Enter; not Delete, arrows or Ctrl shortcuts.
bool ProducesCharacter(const QKeyEvent* event) {
    if (event->key() == Qt::Key_Backspace || IsEnterKey(event->key())) {
        return true;
    }
    const QString text = event->text();
    return !text.isEmpty() && text.at(0) >= QLatin1Char(' ') && text.at(0) != QChar(0x7F);
}

} // namespace

TEditEx::TEditEx(QWidget* parent) : QLineEdit(parent) {
    setAlignment(ToQt(alignment_));
    // A disabled field cannot have the focus, so its selection stays unseen.
    QPalette look = palette();
    look.setColor(QPalette::Disabled, QPalette::Highlight,
                  look.color(QPalette::Disabled, QPalette::Base));
    look.setColor(QPalette::Disabled, QPalette::HighlightedText,
                  look.color(QPalette::Disabled, QPalette::Text));
    setPalette(look);
}

TAlignment TEditEx::Alignment() const {
    return alignment_;
}

void TEditEx::SetAlignment(TAlignment alignment) {
    if (alignment == alignment_) {
        return;
    }
    alignment_ = alignment;
    setAlignment(ToQt(alignment_));
}

bool TEditEx::Thousands() const {
    return thousands_;
}

void TEditEx::SetThousands(bool on) {
    if (on == thousands_) {
        return;
    }
    thousands_ = on;
    if (thousands_) {
        ReformatThousands();
    }
}

QString TEditEx::Text() const {
    return thousands_ ? StripThousands(GetRawText()) : GetRawText();
}

void TEditEx::SetText(const QString& value) {
    SetRawText(thousands_ ? GroupThousands(value) : value);
}

QString TEditEx::GetRawText() const {
    return QLineEdit::text();
}

void TEditEx::SetRawText(const QString& value) {
    QLineEdit::setText(value);
}

int TEditEx::SelStart() const {
    return hasSelectedText() ? selectionStart() : cursorPosition();
}

void TEditEx::SetSelStart(int start) {
    SetSel(start, start);
}

int TEditEx::SelLength() const {
    return static_cast<int>(selectedText().length());
}

void TEditEx::SetSelLength(int length) {
    const int start = SelStart();
    SetSel(start, start + length);
}

bool TEditEx::InputMethodOff() const {
    return inputMethodOff_;
}

void TEditEx::SetInputMethodOff(bool off) {
    inputMethodOff_ = off;
    setAttribute(Qt::WA_InputMethodEnabled, !off);
    // Hints for the frontends that switch by them (ibus, on-screen keyboards).
    setInputMethodHints(off ? Qt::ImhDigitsOnly | Qt::ImhLatinOnly | Qt::ImhNoPredictiveText
                            : Qt::ImhNone);
    if (hasFocus()) {
        QGuiApplication::inputMethod()->reset();
        QGuiApplication::inputMethod()->update(Qt::ImEnabled | Qt::ImHints);
    }
}

QVariant TEditEx::inputMethodQuery(Qt::InputMethodQuery query) const {
    if (inputMethodOff_ && query == Qt::ImEnabled) {
        return false;
    }
    return QLineEdit::inputMethodQuery(query);
}

void TEditEx::ReformatThousands() {
    const QString raw = GetRawText();
    const int len = static_cast<int>(raw.length());
    const int fromEndStart = len - SelStart();
    const int fromEndEnd = len - (SelStart() + SelLength());
    SetRawText(GroupThousands(StripThousands(raw)));
    const int len2 = static_cast<int>(GetRawText().length());
    SetSel(len2 - fromEndStart, len2 - fromEndEnd);
}

void TEditEx::Loaded() {
    selectAll();
}

QString TEditEx::GroupThousands(const QString& s) {
    QString result = s;
    qsizetype l = result.length();
    while (l > 3) {
        l -= 3;
        result.insert(l, QLatin1Char(','));
    }
    return result;
}

QString TEditEx::StripThousands(const QString& s) {
    QString result = s;
    result.remove(QLatin1Char(','));
    return result;
}

void TEditEx::SetSel(int start, int end) {
    const int len = static_cast<int>(GetRawText().length());
    start = std::clamp(start, 0, len);
    end = std::clamp(end, 0, len);
    if (start == end) {
        setCursorPosition(start);
    } else {
        setSelection(start, end - start);
    }
}

void TEditEx::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    // The focus coming back after a menu, another window or a dialog is no
    // entering: the caret stays where the user left it. Leaving the menu bar
    // by keyboard (Alt, Escape) hands the focus back with its own reason.
    const Qt::FocusReason reason = event->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
        reason != Qt::MenuBarFocusReason) {
        emit Enter();
    }
}

void TEditEx::keyPressEvent(QKeyEvent* event) {
    const bool character = ProducesCharacter(event);
    if (IsEnterKey(event->key())) {
        // Left to the window: its default button or its own key handling.
        event->ignore();
    } else {
        QLineEdit::keyPressEvent(event);
    }
    if (thousands_ && character) {
        ReformatThousands();
    }
}

void TEditEx::inputMethodEvent(QInputMethodEvent* event) {
    // A frontend that composes all the same gets neither its preedit nor
    // its text into the field.
    if (inputMethodOff_) {
        event->accept();
        return;
    }
    QLineEdit::inputMethodEvent(event);
}

} // namespace zelbo
