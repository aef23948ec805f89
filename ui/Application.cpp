/*
 * Gives Qt the program's name, version and desktop id, loads Qt's translations for the system
 * locale, and sends event delivery through RunGuarded.
 */
#include "ui/Application.h"

#include "version/Version.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace zelbo {

TApplication::TApplication(int& argc, char** argv, IErrorBox& errorBox)
    : QApplication(argc, argv), errorBox_(errorBox) {
    setApplicationName(QStringLiteral("zelbo"));
    setApplicationVersion(QLatin1String(version::kFileVersion));
    setDesktopFileName(QLatin1String(version::kAppId));
    // Qt's own dialogs, the save dialog among them, speak the user's language.
    auto* qtTexts = new QTranslator(this);
    // Without a matching translation file nothing is installed, and Qt's dialogs keep their
    // built-in English.
    if (qtTexts->load(QLocale::system(), QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        installTranslator(qtTexts);
    }
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    // An event whose handling threw is reported to Qt as not handled.
    return RunGuarded([&] { return QApplication::notify(receiver, event); }, errorBox_, false);
}

} // namespace zelbo
