#include "ui/verform.h"

#include "ui/AppIcon.h"
#include "ui/Fonts.h"
#include "ui/FormFrame.h"
#include "version/Version.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPalette>
#include <QPushButton>

namespace zelbo {

namespace {

const QColor kNavy(0x00, 0x00, 0x80);
const QColor kTeal(0x00, 0x80, 0x80);
// The design's face, the light grey of a dialog, with black text on it. The
// navy and teal labels were chosen for it and are unreadable on a dark face,
// so the box keeps it under any palette.
const QColor kFace(0xF0, 0xF0, 0xF0);

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, int left, int top,
                  int pixelSize, const QColor& colour) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setFont(ProportionalFont(pixelSize));
    // Only the text colour is the label's own; the rest comes from the box.
    QPalette palette;
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    label->move(DesignToScreen(left), DesignToScreen(top));
    // Labels size themselves to their text, whatever font was found.
    label->adjustSize();
    return label;
}

} // namespace

TForm2::TForm2(QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("About ZELBO"));
    setFont(ProportionalFont(12));
    // Every role set, so a later change of the application palette passes
    // the box by.
    setPalette(QPalette(kFace));
    setSizeGripEnabled(false);
    resize(ClientSizeForOuter(239, 178));

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(ApplicationIconPixmap(devicePixelRatioF()));
    Image1->move(DesignToScreen(24), DesignToScreen(24));
    Image1->adjustSize();

    Label1 = MakeLabel(this, "Label1", QStringLiteral("ZELbo"), 80, 24, 29, kNavy);
    Label2 = MakeLabel(this, "Label2",
                       QStringLiteral("version ") + QLatin1String(version::kShortVersion), 80, 56,
                       16, kNavy);
    Label3 = MakeLabel(this, "Label3", QStringLiteral("Copyright (C) ZELBO developers"), 24, 88, 12,
                       kTeal);

    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(DesignToScreen(80), DesignToScreen(112), DesignToScreen(75),
                         DesignToScreen(25));
    Button1->setAutoDefault(true);
    connect(Button1, &QPushButton::clicked, this, &TForm2::Button1Click);
    Button1->setFocus();
}

void TForm2::showEvent(QShowEvent* event) {
    // The screen it is shown on may be another than the one it was made for.
    if (Image1->pixmap().devicePixelRatio() != devicePixelRatioF()) {
        Image1->setPixmap(ApplicationIconPixmap(devicePixelRatioF()));
    }
    if (!placed_) {
        placed_ = true;
        CentreOnScreen(this, 239, 178);
    }
    QDialog::showEvent(event);
}

void TForm2::keyPressEvent(QKeyEvent* event) {
    // No cancel button: Escape does nothing.
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TForm2::Button1Click() {
    accept();
}

} // namespace zelbo
