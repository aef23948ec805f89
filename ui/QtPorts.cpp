#include "ui/QtPorts.h"

#include "ui/SaveDialogSettings.h"
#include "ui/TableMimeData.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>

#include <memory>

namespace zelbo {
namespace {

QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

struct TKindLook {
    const char* Caption;
    QMessageBox::Icon Icon;
};

TKindLook LookOf(TMessageKind kind) {
    switch (kind) {
    case TMessageKind::Error:
        return {"ｴﾗｰ", QMessageBox::Critical};
    case TMessageKind::Information:
        return {"情報", QMessageBox::Information};
    case TMessageKind::Confirmation:
        return {"確認", QMessageBox::Question};
    }
    return {"", QMessageBox::NoIcon};
}

bool HasWildcard(const QString& text) {
    return text.contains(QLatin1Char('*')) || text.contains(QLatin1Char('?'));
}

// Qt's dialog swaps the name's suffix for the pattern of a newly chosen
// filter; for "*.*" that makes a name ending in ".*", which the Save button
// would take as typed. Such a swap is undone: the name keeps its suffix.
void KeepSuffixOnWildcardFilter(QFileDialog& dialog) {
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!name)
        return;
    auto previous = std::make_shared<QString>();
    auto current = std::make_shared<QString>(name->text());
    QObject::connect(name, &QLineEdit::textChanged, name, [previous, current](const QString& text) {
        *previous = *current;
        *current = text;
    });
    QObject::connect(&dialog, &QFileDialog::filterSelected, name, [name, previous] {
        const QFileInfo now(name->text());
        const QFileInfo before(*previous);
        if (HasWildcard(now.suffix()) && !before.suffix().isEmpty() &&
            !HasWildcard(before.suffix()) && now.completeBaseName() == before.completeBaseName())
            name->setText(*previous);
    });
}

// Qt's own dialog reads its history, last folder and sidebar from the
// group "FileDialog" of the user's "QtProject" settings when made and writes
// them back when destroyed, and no option turns that off. The program keeps
// no state, and those settings would tell where the tables are. Where they
// are files, the user's Qt settings point where no file can ever be made
// (below a file that is not a folder), which leaves the dialog nothing to
// read and nowhere to write; where they are the registry,
// TDialogSettingsKeeper undoes what it writes. The last path and filter
// live in TQtSaveDialog instead. The program itself keeps no settings.
std::unique_ptr<QFileDialog> MakeStatelessDialog(QWidget* parent) {
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, QStringLiteral("/dev/null"));
    return std::make_unique<QFileDialog>(parent);
}

#ifdef Q_OS_WIN
// The system's common dialog: a Japanese Windows shows it in Japanese, with
// the user's places.
constexpr QFileDialog::Options kDialogLook = {};
#else
// Qt's own dialog, so that the default suffix and the missing overwrite
// prompt behave the same on every desktop.
constexpr QFileDialog::Options kDialogLook = QFileDialog::DontUseNativeDialog;
#endif

// Started from its Start-menu entry, the program works in its own install
// folder, where tables would stay behind after an uninstall.
bool WorksInItsOwnFolder() {
    return QDir::current() == QDir(QCoreApplication::applicationDirPath());
}

QString DocumentsFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

const QString kQtOrganization = QStringLiteral("QtProject");
const QString kDialogGroup = QStringLiteral("FileDialog");

QVariantMap ReadDialogGroup(QSettings& settings) {
    QVariantMap values;
    settings.beginGroup(kDialogGroup);
    for (const QString& key : settings.allKeys())
        values.insert(key, settings.value(key));
    settings.endGroup();
    return values;
}

#ifdef Q_OS_WIN
// The registry keys the dialog's group lies in, innermost first.
const QStringList kRegistryKeys{QStringLiteral("QtProject/OrganizationDefaults"), kQtOrganization};

QSettings UserSoftware() {
    return QSettings(QStringLiteral("HKEY_CURRENT_USER\\Software"), QSettings::NativeFormat);
}

bool HoldsNothing(QSettings& settings, const QString& group) {
    settings.beginGroup(group);
    const bool empty = settings.allKeys().isEmpty() && settings.childGroups().isEmpty();
    settings.endGroup();
    return empty;
}

bool HasGroup(QSettings& settings, const QString& group) {
    const qsizetype slash = group.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return settings.childGroups().contains(group);
    settings.beginGroup(group.left(slash));
    const bool found = settings.childGroups().contains(group.mid(slash + 1));
    settings.endGroup();
    return found;
}
#endif

} // namespace

// Where the user's Qt settings are the registry (Windows), no path leads
// them elsewhere, and every Qt program of the user shares the dialog's group
// there. So the group is read just before the dialog is destroyed and put
// back as it was just after, and the registry keys that were missing before
// the dialog was made (reading them makes them) go again when empty.
class TDialogSettingsKeeper {
  public:
    TDialogSettingsKeeper() {
#ifdef Q_OS_WIN
        QSettings software = UserSoftware();
        for (const QString& key : kRegistryKeys)
            if (!HasGroup(software, key))
                missingKeys_ << key;
#endif
    }

    void Destroy(std::unique_ptr<QFileDialog>& dialog) const {
        QVariantMap before;
        {
            QSettings settings(QSettings::UserScope, kQtOrganization);
            settings.setFallbacksEnabled(false);
            before = ReadDialogGroup(settings);
        }
        dialog.reset();
        {
            QSettings settings(QSettings::UserScope, kQtOrganization);
            settings.setFallbacksEnabled(false);
            if (ReadDialogGroup(settings) != before) {
                settings.remove(kDialogGroup);
                settings.beginGroup(kDialogGroup);
                for (auto value = before.cbegin(); value != before.cend(); ++value)
                    settings.setValue(value.key(), value.value());
            }
        }
#ifdef Q_OS_WIN
        QSettings software = UserSoftware();
        for (const QString& key : missingKeys_)
            if (HoldsNothing(software, key))
                software.remove(key);
#endif
    }

  private:
    QStringList missingKeys_;
};

void ShowOkBox(QMessageBox::Icon icon, const QString& caption, const QString& text) {
    QMessageBox box(icon, caption, text, QMessageBox::NoButton);
    QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    box.exec();
}

TMessageResult TQtMessageBox::Show(TMessageKind kind, std::string_view text,
                                   TMessageButtons buttons) {
    const TKindLook look = LookOf(kind);
    if (buttons == TMessageButtons::Ok) {
        ShowOkBox(look.Icon, QString::fromUtf8(look.Caption), FromUtf8(text));
        return TMessageResult::Ok;
    }
    QMessageBox box(look.Icon, QString::fromUtf8(look.Caption), FromUtf8(text),
                    QMessageBox::NoButton);
    QPushButton* yes = box.addButton(QStringLiteral("はい(&Y)"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("いいえ(&N)"), QMessageBox::NoRole);
    box.setDefaultButton(yes);
    // Escape and the close box both answer with the escape button.
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes ? TMessageResult::Yes : TMessageResult::No;
}

namespace {

std::unique_ptr<QFileDialog> MakeSaveDialog(QWidget* parent) {
    const TSaveDialogSettings& settings = SaveDialog1Settings;
    std::unique_ptr<QFileDialog> dialog = MakeStatelessDialog(parent);
    dialog->setObjectName(QStringLiteral("SaveDialog1"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setDefaultSuffix(FromUtf8(settings.DefaultSuffix));
    QStringList filters;
    for (const TFileFilter& filter : settings.Filters) {
        filters << FromUtf8(filter.Name);
    }
    dialog->setNameFilters(filters);
    dialog->selectNameFilter(filters.at(settings.InitialFilter));
    // The overwrite question is the program's own, never the dialog's.
    QFileDialog::Options options = kDialogLook;
    if (!settings.AskBeforeOverwrite) {
        options |= QFileDialog::DontConfirmOverwrite;
    }
    dialog->setOptions(options);
    KeepSuffixOnWildcardFilter(*dialog);
    return dialog;
}

} // namespace

TQtSaveDialog::TQtSaveDialog(QWidget* parent) : parent_(parent) {}

TQtSaveDialog::~TQtSaveDialog() = default;

std::optional<std::string> TQtSaveDialog::Execute() {
    // A dialog for this use alone: Qt's dialog makes the user's Qt settings
    // (in the registry on Windows) as soon as it exists, so one kept for the
    // program's life would leave them behind whenever the program ends
    // without its clean-up, as at a shutdown.
    const TDialogSettingsKeeper keeper;
    std::unique_ptr<QFileDialog> dialog = MakeSaveDialog(parent_);
    // The filter first: choosing it changes the name's suffix, choosing the
    // path afterwards puts back exactly the last name.
    if (!lastFilter_.isEmpty()) {
        dialog->selectNameFilter(lastFilter_);
    }
    if (!lastPath_.isEmpty()) {
        // The system's dialog takes only the name from selectFile and opens
        // in the dialog's folder: without this, the working folder.
        dialog->setDirectory(QFileInfo(lastPath_).absolutePath());
        dialog->selectFile(lastPath_);
    } else if (WorksInItsOwnFolder()) {
        dialog->setDirectory(DocumentsFolder());
    }
    const bool chosen = dialog->exec() == QDialog::Accepted && !dialog->selectedFiles().isEmpty();
    if (chosen) {
        lastPath_ = dialog->selectedFiles().constFirst();
        lastFilter_ = dialog->selectedNameFilter();
    }
    keeper.Destroy(dialog);
    if (!chosen) {
        return std::nullopt;
    }
    // UTF-8 on every system: the ANSI code page of a Windows may lack the
    // name's characters, and the save reads the path as UTF-8.
    return lastPath_.toStdString();
}

bool TQtClipboard::SetText(const TTableText& text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    auto* data = new TTableMimeData(text);
    clipboard->setMimeData(data, QClipboard::Clipboard);
    // The clipboard keeps our data only when it could take ownership.
    return clipboard->mimeData(QClipboard::Clipboard) == data;
}

} // namespace zelbo
