#pragma once

#include "delivery/DeliveryPorts.h"
#include "engine/RandomSource.h"
#include "ui/ErrorBox.h"
#include "ui/MainWindow.h"
#include "ui/ReadMeViewer.h"
#include "ui/AboutBox.h"

#include <QString>

namespace zelbo {

// The program's windows, created in start-up order: the main window, the
// About box, then the ReadMe viewer, which reads ReadMe.txt from
// programFolder at once. A failure to read it is shown in errorBox before the
// main window appears; the program then runs without it.
struct TProgramWindows {
    TProgramWindows(IIndexSource& random, TDeliveryPorts& ports, IErrorBox& errorBox,
                    const QString& programFolder);

    TMainWindow MainWindow;
    TAboutBox AboutBox;
    TReadMeViewer ReadMeViewer;
};

// Sets up the application, creates its windows and runs the message loop
// until the main window closes.
int RunProgram(int argc, char** argv);

} // namespace zelbo
