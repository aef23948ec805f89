#include "ErrorBox.h"

#include "Application.h"

#include <QMessageBox>
#include <QPushButton>

namespace zelbo {

std::string DefaultErrorBoxText(std::string_view message) {
    std::string text(message);
    // Only an ASCII last byte is a single-byte character in UTF-8.
    const bool endsInStop = !text.empty() && static_cast<unsigned char>(text.back()) <= '.';
    if (!text.empty() && !endsInStop) {
        text += '.';
    }
    return text;
}

void TQtErrorBox::Show(std::string_view message) {
    QMessageBox box(QMessageBox::Critical, TApplication::Title(),
                    QString::fromStdString(DefaultErrorBoxText(message)), QMessageBox::NoButton);
    QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    box.exec();
}

} // namespace zelbo
