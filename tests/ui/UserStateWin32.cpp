#include "tests/ui/UserState.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace zelbo::test {

namespace {

const QString kRegistryLine = QStringLiteral("registry: ");

QString Render(const QVariant& value) {
    QString text;
    QDebug(&text).noquote() << value;
    return text;
}

// Every key and value of one registry tree, read through Qt.
void AddRegistry(QSettings& registry, const QString& prefix, QStringList& found) {
    for (const QString& key : registry.childKeys())
        found << kRegistryLine + prefix + key + QLatin1Char('=') + Render(registry.value(key));
    for (const QString& group : registry.childGroups()) {
        found << kRegistryLine + prefix + group + QLatin1Char('/');
        registry.beginGroup(group);
        AddRegistry(registry, prefix + group + QLatin1Char('/'), found);
        registry.endGroup();
    }
}

// Files and folders below folder, but for those in skipped.
void AddFiles(const QString& folder, const QStringList& skipped, QStringList& found) {
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        const QString path = QDir::cleanPath(entry.absoluteFilePath());
        if (skipped.contains(path, Qt::CaseInsensitive))
            continue;
        found << QStringLiteral("file: ") + path;
        if (entry.isDir())
            AddFiles(path, skipped, found);
    }
}

// The user's roaming and local application data, where Qt's INI settings
// and every QStandardPaths location of a program's own go. Left out: the
// temporary folder (shared with every other test, and not a place for
// state) and the shell's own folders (Start Menu, SendTo, Templates, which
// Wine links to the Unix home), but for the list of recent documents.
void AddDataFiles(QStringList& found) {
    // Read once, before the program under test points Qt's INI settings
    // elsewhere.
    static const QString roaming =
        QFileInfo(QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("probe"))
                      .fileName())
            .absolutePath();
    static const QString local =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QString shell = roaming + QStringLiteral("/Microsoft/Windows");
    const QStringList skipped{QDir::cleanPath(QDir::tempPath()), shell};
    AddFiles(roaming, skipped, found);
    if (QString::compare(local, roaming, Qt::CaseInsensitive) != 0)
        AddFiles(local, skipped, found);
    AddFiles(shell + QStringLiteral("/Recent"), skipped, found);
}

} // namespace

// Windows gives a test no fresh profile: the user's own places are compared
// before and after instead.
TUserState::TUserState() : before_(Snapshot()) {}

TUserState::~TUserState() = default;

bool TUserState::IsReady() const {
    return true;
}

QStringList TUserState::Snapshot() const {
    QStringList found;
    QSettings registry(QStringLiteral("HKEY_CURRENT_USER"), QSettings::NativeFormat);
    AddRegistry(registry, QStringLiteral("HKEY_CURRENT_USER/"), found);
    AddDataFiles(found);
    return found;
}

// Every user's registry holds keys; a view of it that finds none sees nothing.
QString TUserState::Blindness() const {
    for (const QString& line : before_)
        if (line.startsWith(kRegistryLine))
            return {};
    return QStringLiteral("no key of HKEY_CURRENT_USER could be read");
}

} // namespace zelbo::test
