#include "Application.h"

namespace zelbo {

TApplication::TApplication(int& argc, char** argv, IErrorBox& errorBox)
    : QApplication(argc, argv), errorBox_(errorBox) {
    setApplicationName(QStringLiteral("zelbo"));
    setApplicationVersion(QStringLiteral("0.7.5.0"));
    setDesktopFileName(QStringLiteral("zelbo"));
}

QString TApplication::Title() {
    return QStringLiteral("乱数表作成");
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    return RunGuarded([&] { return QApplication::notify(receiver, event); }, errorBox_, false);
}

} // namespace zelbo
