#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace zelbo {

// The About box "Form2": the icon, the program's name and version and an
// author notice. Shown modally (exec()); it closes with its OK button (click,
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

    QLabel* image1_;
    QLabel* label1_;
    QLabel* label2_;
    QLabel* label3_;
    QPushButton* button1_;
    bool placed_ = false;
};

} // namespace zelbo
