#include "ui/AboutBox.h"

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

TAboutBox::TAboutBox(QWidget* parent)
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

    Icon = new QLabel(this);
    Icon->setObjectName(QStringLiteral("Image1"));
    Icon->setPixmap(ApplicationIconPixmap(devicePixelRatioF()));
    Icon->move(DesignToScreen(24), DesignToScreen(24));
    Icon->adjustSize();

    ProductName = MakeLabel(this, "Label1", QStringLiteral("ZELbo"), 80, 24, 29, kNavy);
    VersionLine = MakeLabel(this, "Label2",
                       QStringLiteral("version ") + QLatin1String(version::kShortVersion), 80, 56,
                       16, kNavy);
    CopyrightLine = MakeLabel(this, "Label3", QStringLiteral("Copyright (C) ZELBO developers"), 24, 88, 12,
                       kTeal);

    OkButton = new QPushButton(QStringLiteral("OK"), this);
    OkButton->setObjectName(QStringLiteral("Button1"));
    OkButton->setGeometry(DesignToScreen(80), DesignToScreen(112), DesignToScreen(75),
                         DesignToScreen(25));
    OkButton->setAutoDefault(true);
    connect(OkButton, &QPushButton::clicked, this, &TAboutBox::OkButtonClick);
    OkButton->setFocus();
}

void TAboutBox::showEvent(QShowEvent* event) {
    // The screen it is shown on may be another than the one it was made for.
    if (Icon->pixmap().devicePixelRatio() != devicePixelRatioF()) {
        Icon->setPixmap(ApplicationIconPixmap(devicePixelRatioF()));
    }
    if (!placed_) {
        placed_ = true;
        CentreOnScreen(this, 239, 178);
    }
    QDialog::showEvent(event);
}

void TAboutBox::keyPressEvent(QKeyEvent* event) {
    // No cancel button: Escape does nothing.
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TAboutBox::OkButtonClick() {
    accept();
}

} // namespace zelbo
