// Puts the bytes of a file on the clipboard the way the main window does,
// says "ready" on standard output and keeps the clipboard until it is
// ended (SIGTERM), so that other programs can paste it meanwhile.
#include "engine/TableText.h"
#include "ui/QtPorts.h"

#include <QApplication>
#include <QFile>
#include <QTimer>
#include <QWidget>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: clipboard_owner FILE\n");
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "clipboard_owner: cannot read %s\n", argv[1]);
        return 1;
    }
    const QByteArray bytes = file.readAll();
    const zelbo::TTableText table(std::string_view(bytes.constData(), bytes.size()));

    // Wayland gives the clipboard only to a program with a window.
    QWidget window;
    window.setWindowTitle(QStringLiteral("clipboard owner"));
    window.resize(200, 50);
    window.show();
    zelbo::TQtClipboard clipboard;
    QTimer::singleShot(0, &window, [&] {
        if (!clipboard.SetText(table)) {
            std::fprintf(stderr, "clipboard_owner: the clipboard refused the table\n");
            QCoreApplication::exit(1);
            return;
        }
        std::printf("ready\n");
        std::fflush(stdout);
    });
    return application.exec();
}
