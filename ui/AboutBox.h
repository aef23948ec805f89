#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace zelbo {

// The About box "Form2": the icon, the program's name and version and an
// author notice, in its designed colours on its designed light face whatever
// the palette. Shown modally (exec()); it closes with its OK button (click,
// Enter, space) or its close box, never with Escape.
class TAboutBox : public QDialog {
    Q_OBJECT
  public:
    explicit TAboutBox(QWidget* parent = nullptr);

  protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void OkButtonClick();

    QLabel* Icon = nullptr;
    QLabel* ProductName = nullptr;
    QLabel* VersionLine = nullptr;
    QLabel* CopyrightLine = nullptr;
    QPushButton* OkButton = nullptr;
    bool placed_ = false;
};

} // namespace zelbo
