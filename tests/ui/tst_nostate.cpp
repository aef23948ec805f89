#include "tests/support/PortFakes.h"
#include "tests/ui/ModalHelper.h"
#include "tests/ui/UiFakes.h"
#include "tests/ui/UserState.h"

#include "engine/RandomSource.h"
#include "ui/MainWindow.h"
#include "ui/QtPorts.h"
#include "ui/WindowTexts.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace zelbo;
using namespace zelbo::test;

namespace {

// The user's places, made by main before Qt reads where its settings live.
TUserState* gUserState = nullptr;

// What after holds that before did not ("+ "), and the other way ("- ").
QStringList Changes(const QStringList& before, const QStringList& after) {
    QStringList changes;
    for (const QString& line : after)
        if (!before.contains(line))
            changes << QStringLiteral("+ ") + line;
    for (const QString& line : before)
        if (!after.contains(line))
            changes << QStringLiteral("- ") + line;
    return changes;
}

} // namespace

// The program keeps no state: nothing it does, Qt's dialogs included, may
// leave a file behind that tells where the tables went.
class TestNoState : public QObject {
    Q_OBJECT

  private slots:
    void savingThroughTheDialogLeavesNothingBehind() {
        const QString blindness = gUserState->Blindness();
        QVERIFY2(blindness.isEmpty(), qPrintable(blindness));
        {
            QTemporaryDir target;
            QVERIFY(target.isValid());
            const QString path = target.filePath(QStringLiteral("secret.txt"));
            TRandomSource random;
            TScriptedMessageBox messages;
            TQtSaveDialog saveDialog;
            TFakeClipboard clipboard;
            TDeliveryPorts ports{messages, saveDialog, clipboard, WindowDeliveryTexts()};
            TRecordingErrorBox errorBox;
            TMainWindow form(random, ports, errorBox);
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
            // The program may still end without its clean-up (a shutdown, a
            // crash): once the dialog has closed, nothing of it may remain.
            const QStringList meanwhile = Changes(gUserState->Before(), gUserState->Snapshot());
            QVERIFY2(meanwhile.isEmpty(), qPrintable(meanwhile.join(QLatin1Char('\n'))));
        }
        // Qt's dialog writes its history when it is destroyed, so look only now.
        const QStringList changes = Changes(gUserState->Before(), gUserState->Snapshot());
        QVERIFY2(changes.isEmpty(), qPrintable(changes.join(QLatin1Char('\n'))));
    }
};

int main(int argc, char** argv) {
    TUserState userState;
    if (!userState.IsReady())
        return 1;
    gUserState = &userState;
    QApplication application(argc, argv);
    TestNoState test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_nostate.moc"
