#include "Startup.h"

#include "Application.h"
#include "QtPorts.h"
#include "mainform.h"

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

    TForm1 form1(random, ports);
    QObject::connect(&form1, &TForm1::Closed, &application, &QCoreApplication::quit);

    form1.show();
    return application.exec();
}

} // namespace zelbo
