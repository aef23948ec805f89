#include "Startup.h"

#include "AppIcon.h"
#include "Application.h"
#include "QtPorts.h"
#include "mainform.h"
#include "readme.h"
#include "verform.h"

namespace zelbo {

int RunProgram(int argc, char** argv) {
    TQtErrorBox errorBox;
    TApplication application(argc, argv, errorBox);
    // The main window's close ends the program, even with the viewer open.
    application.setQuitOnLastWindowClosed(false);

    TRandomSource random;
    TQtMessageBox messages;
    TQtSaveDialog saveDialog;
    TQtClipboard clipboard;
    TDeliveryPorts ports{messages, saveDialog, clipboard};

    application.setWindowIcon(ApplicationIcon());

    TForm1 form1(random, ports);
    QObject::connect(&form1, &TForm1::Closed, &application, &QCoreApplication::quit);
    TForm2 form2(&form1);
    // The viewer reads ReadMe.txt now, so a missing file is reported before
    // the main window appears; the program then runs without it.
    TForm3 form3(&form1);
    RunGuarded(
        [&] {
            form3.FormCreate();
            return true;
        },
        errorBox, false);
    form1.AttachHelpWindows(&form2, &form3);

    form1.show();
    return application.exec();
}

} // namespace zelbo
