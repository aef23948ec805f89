#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace zelbo {

// The About box "Form2": the icon, the program's name and version and an
// author notice, in its designed colours on its designed light face whatever
// the palette. Shown modally (exec()); it closes with its OK button (click,
// Enter, space) or its close box, never with Escape.
class TForm2 : public QDialog {
    Q_OBJECT
  public:
    explicit TForm2(QWidget* parent = nullptr);

  protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void Button1Click();

    QLabel* Image1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QPushButton* Button1 = nullptr;
    bool placed_ = false;
};

} // namespace zelbo
