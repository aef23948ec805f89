#include "ui/readme.h"

#include "ui/Fonts.h"
#include "ui/FormFrame.h"
#include "ui/ReadMeText.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace zelbo {

TForm3::TForm3(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("ReadMe.txt"));
    setFont(ProportionalFont(12));
    // The main window alone decides when the program ends.
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(ClientSizeForOuter(600, 400));
    move(0, 0);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    // Read-only, yet the caret can be moved and text selected by keyboard.
    Memo1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Memo1);
}

void TForm3::FormCreate(const QString& programFolder) {
    LoadReadMe(programFolder + QStringLiteral("/ReadMe.txt"));
}

void TForm3::LoadReadMe(const QString& path) {
    const QString text = ReadMeMemoText(ReadFileBytes(path));
    // The memo's CR LF pairs are paragraph breaks for Qt.
    QString paragraphs = text;
    paragraphs.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    Memo1->setPlainText(paragraphs);
}

void TForm3::ShowViewer() {
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

} // namespace zelbo
