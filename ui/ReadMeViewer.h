#pragma once

#include <QString>
#include <QWidget>

class QPlainTextEdit;

namespace zelbo {

// The ReadMe viewer "Form3": a read-only memo "Memo1" that fills the window
// and shows the text of ReadMe.txt, read once at start-up. Closing it only
// hides it; it does not keep the program running.
class TReadMeViewer : public QWidget {
    Q_OBJECT
  public:
    explicit TReadMeViewer(QWidget* parent = nullptr);

    // Reads ReadMe.txt from the program's folder into Text. Throws
    // EInOutError (kind NotFound when it is missing); Text then keeps
    // its one empty line.
    void FormCreate(const QString& programFolder);

    // Reads the file at path into Text, with the same rules and failures.
    void LoadReadMe(const QString& path);

    // Shows the viewer modelessly, or brings it to the front if it is shown.
    void ShowViewer();

  private:
    QPlainTextEdit* Text = nullptr;
};

} // namespace zelbo
