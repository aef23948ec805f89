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

    memo1_ = new QPlainTextEdit(this);
    memo1_->setObjectName(QStringLiteral("Memo1"));
    memo1_->setReadOnly(true);
    // Read-only, yet the caret can be moved and text selected by keyboard.
    memo1_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    memo1_->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo1_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo1_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(memo1_);
}

void TForm3::FormCreate(const QString& programFolder) {
    LoadReadMe(programFolder + QStringLiteral("/ReadMe.txt"));
}

void TForm3::LoadReadMe(const QString& path) {
    const QString text = ReadMeMemoText(ReadFileBytes(path));
    // The memo's CR LF pairs are paragraph breaks for Qt.
    QString paragraphs = text;
    paragraphs.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    memo1_->setPlainText(paragraphs);
}

void TForm3::ShowViewer() {
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

} // namespace zelbo
