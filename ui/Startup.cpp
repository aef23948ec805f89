#include "ui/Startup.h"

#include "platform/StartUp.h"
#include "ui/AppIcon.h"
#include "ui/Application.h"
#include "ui/QtPorts.h"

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
    PrepareProcess();
    TQtErrorBox errorBox;
    TApplication application(argc, argv, errorBox);
    // The main window's close ends the program, even with the viewer open.
    application.setQuitOnLastWindowClosed(false);
    application.setWindowIcon(ApplicationIcon());

    TRandomSource random;
    TQtMessageBox messages;
    TQtSaveDialog saveDialog;
    TQtClipboard clipboard;
    TDeliveryPorts ports{messages, saveDialog, clipboard};

    TProgramWindows windows(random, ports, errorBox, QCoreApplication::applicationDirPath());
    QObject::connect(&windows.Form1, &TForm1::Closed, &application, &QCoreApplication::quit);
    windows.Form1.show();
    return application.exec();
}

} // namespace zelbo
