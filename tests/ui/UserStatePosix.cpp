#include "tests/ui/UserState.h"

#include <QDir>
#include <QDirIterator>

namespace zelbo::test {

// A fresh, empty home folder, and no XDG variable that would lead elsewhere.
TUserState::TUserState()
    : home_(std::make_unique<QTemporaryDir>(
          QDir::temp().filePath(QStringLiteral("zelbo-home-XXXXXX")))) {
    if (!home_->isValid())
        return;
    qputenv("HOME", QFile::encodeName(home_->path()));
    for (const char* variable :
         {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"})
        qunsetenv(variable);
    before_ = Snapshot();
}

TUserState::~TUserState() = default;

bool TUserState::IsReady() const {
    return home_->isValid();
}

QStringList TUserState::Snapshot() const {
    QStringList found;
    QDirIterator it(home_->path(),
                    QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found << it.next();
    return found;
}

// Qt must look for its settings in the fresh home, or the snapshot sees
// nothing Qt wrote.
QString TUserState::Blindness() const {
    if (QDir::homePath() != QDir(home_->path()).canonicalPath() &&
        QDir::homePath() != home_->path())
        return QStringLiteral("Qt's home is %1, not %2").arg(QDir::homePath(), home_->path());
    return {};
}

} // namespace zelbo::test
