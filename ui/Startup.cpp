/*
 * Starts the program, runs its message loop and clears up after it. What Qt reads while the
 * application object is built is settled before that; the ports follow, and the windows that use
 * them come last, so they are destroyed first.
 */
#include "ui/Startup.h"

#include "platform/PrepareProcess.h"
#include "ui/AppIcon.h"
#include "ui/Application.h"
#include "ui/DisplayCheck.h"
#include "ui/PlatformStartGuard.h"
#include "ui/QtPorts.h"
#include "ui/SaveProgressBox.h"
#include "ui/TableMimeData.h"
#include "ui/WindowTexts.h"

#include <cstdio>
#include <memory>

namespace zelbo {

// The viewer is both a Qt child of MainWindow and a member here. Members are destroyed in reverse
// order, so it leaves its parent before the parent would delete its children; MainWindow has to
// stay the first member.
TProgramWindows::TProgramWindows(IIndexSource& random, TDeliveryPorts& ports, IErrorBox& errorBox,
                                 const QString& programFolder)
    : MainWindow(random, ports, errorBox), AboutBox(&MainWindow), ReadMeViewer(&MainWindow) {
    RunGuarded(
        [&] {
            ReadMeViewer.FormCreate(programFolder);
            return true;
        },
        errorBox, false);
    MainWindow.AttachHelpWindows(&AboutBox, &ReadMeViewer);
}

int RunProgram(int argc, char** argv) {
    const TDisplayFacts facts = GatherDisplayFacts(argc, argv);
    if (const std::optional<QString> reason = CannotShowWindow(facts)) {
        std::fprintf(stderr, "%s\n", reason->toLocal8Bit().constData());
        return 2;
    }
    // Qt reads this variable while the application object is constructed; set later, it would have
    // no effect.
    if (const QString platform = PlatformToRequest(facts); !platform.isEmpty()) {
        qputenv("QT_QPA_PLATFORM", platform.toUtf8());
    }
    PrepareProcess();
    TQtErrorBox errorBox;
    // Held by pointer so that the guard below spans only the construction, while the application
    // lives on until the function returns.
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
    TDeliveryPorts ports{messages, saveDialog, clipboard, WindowDeliveryTexts(), saveRunner};

    TProgramWindows windows(random, ports, errorBox, QCoreApplication::applicationDirPath());
    QObject::connect(&windows.MainWindow, &TMainWindow::Closed, &application, &QCoreApplication::quit);
    windows.MainWindow.show();
    const int code = application.exec();
    // Has to run while the application still exists, since Qt's clipboard depends on it.
    TTableMimeData::TakeOffClipboard();
    return code;
}

} // namespace zelbo
