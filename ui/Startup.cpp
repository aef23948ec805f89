#include "ui/Startup.h"

#include "platform/StartUp.h"
#include "ui/AppIcon.h"
#include "ui/Application.h"
#include "ui/DisplayCheck.h"
#include "ui/PlatformStartGuard.h"
#include "ui/QtPorts.h"
#include "ui/SaveProgressBox.h"
#include "ui/TableMimeData.h"

#include <cstdio>
#include <memory>

namespace zelbo {

TProgramWindows::TProgramWindows(IIndexSource& random, TDeliveryPorts& ports, IErrorBox& errorBox,
                                 const QString& programFolder)
    : Form1(random, ports, errorBox), Form2(&Form1), Form3(&Form1) {
    RunGuarded(
        [&] {
            Form3.FormCreate(programFolder);
            return true;
        },
        errorBox, false);
    Form1.AttachHelpWindows(&Form2, &Form3);
}

int RunProgram(int argc, char** argv) {
    const TDisplayFacts facts = GatherDisplayFacts(argc, argv);
    if (const std::optional<QString> reason = CannotShowWindow(facts)) {
        std::fprintf(stderr, "%s\n", reason->toLocal8Bit().constData());
        return 2;
    }
    if (const QString platform = PlatformToRequest(facts); !platform.isEmpty()) {
        qputenv("QT_QPA_PLATFORM", platform.toUtf8());
    }
    PrepareProcess();
    TQtErrorBox errorBox;
    std::unique_ptr<TApplication> started;
    {
        const TPlatformStartGuard guard(facts);
        started = std::make_unique<TApplication>(argc, argv, errorBox);
    }
    TApplication& application = *started;
    // The main window's close ends the program, even with the viewer open.
    application.setQuitOnLastWindowClosed(false);
    application.setWindowIcon(ApplicationIcon());

    TRandomSource random;
    TQtMessageBox messages;
    TQtSaveDialog saveDialog;
    TQtClipboard clipboard;
    TQtSaveRunner saveRunner;
    TDeliveryPorts ports{messages, saveDialog, clipboard, saveRunner};

    TProgramWindows windows(random, ports, errorBox, QCoreApplication::applicationDirPath());
    QObject::connect(&windows.Form1, &TForm1::Closed, &application, &QCoreApplication::quit);
    windows.Form1.show();
    const int code = application.exec();
    TTableMimeData::TakeOffClipboard();
    return code;
}

} // namespace zelbo
