#pragma once

#include <QLineEdit>
#include <QString>

namespace zelbo {

enum class TAlignment { taLeftJustify, taRightJustify, taCenter };

// A single-line entry field for numbers: text aligned left, right or centred;
// Enter is not taken (it reaches the window); optionally shows "," between
// groups of three characters while Text reports the number without them.
class TEditEx : public QLineEdit {
    Q_OBJECT
  public:
    explicit TEditEx(QWidget* parent = nullptr);

    TAlignment Alignment() const;
    void SetAlignment(TAlignment alignment);

    bool Thousands() const;
    void SetThousands(bool on);

    // The text without separators when Thousands is on.
    QString Text() const;
    // Groups value when Thousands is on, without removing commas already in it.
    void SetText(const QString& value);

    QString GetRawText() const;
    void SetRawText(const QString& value);

    int SelStart() const;
    void SetSelStart(int start);
    int SelLength() const;
    void SetSelLength(int length);

    // While the field has the focus the input method stays off: no preedit,
    // no composed text; the keys give their own characters.
    bool InputMethodOff() const;
    void SetInputMethodOff(bool off);
    // Input method frontends ask the field itself whether it takes their
    // text (fcitx5's does not look at Qt::WA_InputMethodEnabled).
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

    // Regroups the shown text, keeping the caret's distance from the end.
    virtual void ReformatThousands();

    // Call once the window has set the field up: selects the whole text.
    void Loaded();

    static QString GroupThousands(const QString& s);
    static QString StripThousands(const QString& s);

  signals:
    // The focus has moved into the field from another control of its window
    // (Tab, Shift+Tab, a click, a mnemonic, code); not when it merely comes
    // back with the window's activation or after a menu closes.
    void Enter();

  protected:
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

  private:
    // Selects from start to end (the caret ends at end), clamped to the text.
    void SetSel(int start, int end);

    TAlignment alignment_ = TAlignment::taLeftJustify;
    bool thousands_ = false;
    bool inputMethodOff_ = false;
};

} // namespace zelbo
