// The main window on a real display, for a script that types into it from
// outside (through an input method). Each line "focus NAME" on standard input
// turns on the switch that enables field NAME, empties the field, gives it the
// focus and answers "focused NAME"; every text the field then takes is told
// as "text NAME TEXT", so the script can wait for what the keys gave. What an
// input method sends a field is told before the field sees it, as
// "preedit NAME TEXT" and "commit NAME TEXT": a field that drops it hides it
// from the screen, not from this report.
#include "tests/ui/UiFakes.h"

#include "engine/RandomSource.h"
#include "ui/EditEx.h"
#include "ui/MainWindow.h"
#include "ui/WindowTexts.h"

#include <QApplication>
#include <QCheckBox>
#include <QInputMethodEvent>
#include <QSocketNotifier>
#include <QTextStream>

#include <cstdio>
#include <map>

using namespace zelbo;

namespace {

void Say(const QString& line) {
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

// The switch whose check enables each field that starts disabled.
const std::map<QString, QString> kSwitchOf{
    {QStringLiteral("EditColSpc"), QStringLiteral("ColSpChk")},
    {QStringLiteral("EditRowSpc"), QStringLiteral("RowSpChk")},
    {QStringLiteral("EditColTab"), QStringLiteral("ColTbChk")}};

// Tells what an input method sends a field, before the field sees it.
class TInputMethodReport : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::InputMethod) {
            const auto* input = static_cast<QInputMethodEvent*>(event);
            if (!input->preeditString().isEmpty()) {
                Say(QStringLiteral("preedit %1 %2")
                        .arg(watched->objectName(), input->preeditString()));
            }
            if (!input->commitString().isEmpty()) {
                Say(QStringLiteral("commit %1 %2")
                        .arg(watched->objectName(), input->commitString()));
            }
        }
        return false;
    }
};

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    TRandomSource random;
    test::TScriptedMessageBox messages;
    test::TScriptedSaveDialog saveDialog;
    test::TFakeClipboard clipboard;
    TDeliveryPorts ports{messages, saveDialog, clipboard, WindowDeliveryTexts()};
    test::TRecordingErrorBox errorBox;
    TMainWindow form(random, ports, errorBox);

    TInputMethodReport report;
    for (auto* field : form.findChildren<TEditEx*>()) {
        field->installEventFilter(&report);
        QObject::connect(field, &QLineEdit::textChanged, field, [field](const QString& text) {
            Say(QStringLiteral("text %1 %2").arg(field->objectName(), text));
        });
    }

    QSocketNotifier commands(0, QSocketNotifier::Read);
    QTextStream input(stdin);
    QObject::connect(&commands, &QSocketNotifier::activated, &form, [&] {
        QString line;
        if (!input.readLineInto(&line)) {
            commands.setEnabled(false);
            return;
        }
        const QString name = line.section(QLatin1Char(' '), 1);
        auto* field = form.findChild<TEditEx*>(name);
        if (!line.startsWith(QStringLiteral("focus ")) || !field) {
            Say(QStringLiteral("unknown %1").arg(line));
            return;
        }
        if (const auto found = kSwitchOf.find(name); found != kSwitchOf.end()) {
            form.findChild<QCheckBox*>(found->second)->setChecked(true);
        }
        field->setFocus(Qt::TabFocusReason);
        field->clear();
        Say(QStringLiteral("focused %1").arg(name));
    });

    form.show();
    form.activateWindow();
    return application.exec();
}
