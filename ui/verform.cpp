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

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, int left, int top,
                  int pixelSize, const QColor& colour) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setFont(ProportionalFont(pixelSize));
    QPalette palette = label->palette();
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
    setSizeGripEnabled(false);
    resize(ClientSizeForOuter(239, 178));

    image1_ = new QLabel(this);
    image1_->setObjectName(QStringLiteral("Image1"));
    image1_->setPixmap(ApplicationIconPixmap());
    image1_->move(DesignToScreen(24), DesignToScreen(24));
    image1_->adjustSize();

    label1_ = MakeLabel(this, "Label1", QStringLiteral("ZELbo"), 80, 24, 29, kNavy);
    label2_ = MakeLabel(this, "Label2",
                        QStringLiteral("version ") + QLatin1String(version::kShortVersion), 80, 56,
                        16, kNavy);
    label3_ = MakeLabel(this, "Label3", QStringLiteral("Copyright (C) ZELBO developers"), 24, 88,
                        12, kTeal);

    button1_ = new QPushButton(QStringLiteral("OK"), this);
    button1_->setObjectName(QStringLiteral("Button1"));
    button1_->setGeometry(DesignToScreen(80), DesignToScreen(112), DesignToScreen(75),
                          DesignToScreen(25));
    button1_->setAutoDefault(true);
    connect(button1_, &QPushButton::clicked, this, &TForm2::Button1Click);
    button1_->setFocus();
}

void TForm2::showEvent(QShowEvent* event) {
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
