#include "tests/support/PortFakes.h"
#include "tests/ui/ModalHelper.h"
#include "tests/ui/UiFakes.h"

#include "engine/RandomSource.h"
#include "ui/QtPorts.h"
#include "ui/mainform.h"

#include <QDirIterator>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

using namespace zelbo;
using namespace zelbo::test;

namespace {

// The home folder this process was started with, made fresh by main.
QString gHome;

QStringList EntriesUnder(const QString& folder) {
    QStringList found;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found << it.next();
    return found;
}

} // namespace

// The program keeps no state: nothing it does, Qt's dialogs included, may
// leave a file behind that tells where the tables went.
class TestNoState : public QObject {
    Q_OBJECT

  private slots:
    void savingThroughTheDialogLeavesNothingInTheHomeFolder() {
        QTemporaryDir target;
        QVERIFY(target.isValid());
        const QString path = target.filePath(QStringLiteral("secret.txt"));
        {
            TRandomSource random;
            TScriptedMessageBox messages;
            TQtSaveDialog saveDialog;
            TFakeClipboard clipboard;
            TDeliveryPorts ports{messages, saveDialog, clipboard};
            TRecordingErrorBox errorBox;
            TForm1 form(random, ports, errorBox);
            form.show();
            QVERIFY(QTest::qWaitForWindowActive(&form));
            OnNextModal([&path](QWidget* modal) {
                auto* dialog = qobject_cast<QFileDialog*>(modal);
                QVERIFY(dialog);
                auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                QVERIFY(name);
                name->setText(path);
                QTest::keyClick(name, Qt::Key_Return);
            });
            QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("BtnMake")),
                              Qt::LeftButton);
            QVERIFY(errorBox.Messages.empty());
            QCOMPARE(messages.Shown.size(), std::size_t{1});
            QVERIFY(QFileInfo::exists(path));
        }
        // Qt's dialog writes its history when it is destroyed, so look only now.
        QCOMPARE(EntriesUnder(gHome), QStringList());
    }
};

// A fresh, empty home folder before Qt reads where its settings live.
int main(int argc, char** argv) {
    std::string home = (std::filesystem::temp_directory_path() / "zelbo-home-XXXXXX").string();
    if (::mkdtemp(home.data()) == nullptr)
        return 1;
    ::setenv("HOME", home.c_str(), 1);
    for (const char* variable :
         {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"})
        ::unsetenv(variable);
    gHome = QString::fromStdString(home);
    int status = 0;
    {
        QApplication application(argc, argv);
        TestNoState test;
        status = QTest::qExec(&test, argc, argv);
    }
    std::filesystem::remove_all(home);
    return status;
}

#include "tst_nostate.moc"
