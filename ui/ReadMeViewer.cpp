#include "ui/ReadMeViewer.h"

#include "ui/Fonts.h"
#include "ui/FormFrame.h"
#include "ui/ReadMeText.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace zelbo {

TReadMeViewer::TReadMeViewer(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("ReadMe.txt"));
    setFont(ProportionalFont(12));
    // The main window alone decides when the program ends.
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(ClientSizeForOuter(600, 400));
    move(0, 0);

    Text = new QPlainTextEdit(this);
    Text->setObjectName(QStringLiteral("Memo1"));
    Text->setReadOnly(true);
    // Read-only, yet the caret can be moved and text selected by keyboard.
    Text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    Text->setLineWrapMode(QPlainTextEdit::NoWrap);
    Text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Text);
}

void TReadMeViewer::FormCreate(const QString& programFolder) {
    LoadReadMe(programFolder + QStringLiteral("/ReadMe.txt"));
}

void TReadMeViewer::LoadReadMe(const QString& path) {
    const QString text = ReadMeMemoText(ReadFileBytes(path));
    // The memo's CR LF pairs are paragraph breaks for Qt.
    QString paragraphs = text;
    paragraphs.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    Text->setPlainText(paragraphs);
}

void TReadMeViewer::ShowViewer() {
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

} // namespace zelbo
