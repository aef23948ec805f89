/*
 * Tests the check that decides, before Qt starts, whether a window can be shown. Most tests pass
 * made-up TDisplayFacts to CannotShowWindow, PlatformToRequest and PlatformFailed, so they need no
 * real display; two others call GatherDisplayFacts for the running process. The last one starts
 * the program itself in a stripped environment and checks its exit code and its single line of
 * output.
 */
#include "ui/DisplayCheck.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using namespace zelbo;

namespace {

const QStringList kAllPlugins{"offscreen", "wayland", "xcb"};
const QStringList kNoWayland{"offscreen", "xcb"};

// Keeps the rows below short. The order is requested platform, X11 display, Wayland display,
// installed plugins; an empty string means not set.
TDisplayFacts Facts(const QString& requested, const QString& x11, const QString& wayland,
                    const QStringList& plugins) {
    return {requested, x11, wayland, plugins};
}

} // namespace

// Lets the struct travel through a QTest column. The macro specialises a Qt template, so it has to
// stand outside the unnamed namespace.
Q_DECLARE_METATYPE(TDisplayFacts)

class TestDisplayCheck : public QObject {
    Q_OBJECT
  private slots:
    void decision_data() {
        QTest::addColumn<TDisplayFacts>("facts");
        // A part of the line that names the cure; empty when Qt may try.
        QTest::addColumn<QString>("refusal");
        // The plugin the program should ask Qt for by name; empty leaves the choice to Qt.
        QTest::addColumn<QString>("platform");
        QTest::newRow("X11") << Facts("", ":0", "", kAllPlugins) << "" << "";
        QTest::newRow("Wayland with Xwayland: Qt's choice")
            << Facts("", ":0", "wayland-0", kAllPlugins) << "" << "";
        QTest::newRow("Wayland alone: its plugin")
            << Facts("", "", "wayland-0", kAllPlugins) << "" << "wayland";
        QTest::newRow("Wayland alone without its plugin")
            << Facts("", "", "wayland-0", kNoWayland) << "install qt6-wayland" << "";
        // An X11 display is there as well, yet a platform asked for by name is refused rather than
        // replaced by another.
        QTest::newRow("Wayland asked for without its plugin")
            << Facts("wayland", ":0", "wayland-0", kNoWayland) << "install qt6-wayland" << "";
        QTest::newRow("wayland-egl asked for without the plugin")
            << Facts("wayland-egl", "", "wayland-0", kNoWayland) << "install qt6-wayland" << "";
        QTest::newRow("X11 with Xwayland, no Wayland plugin")
            << Facts("", ":0", "wayland-0", kNoWayland) << "" << "";
        QTest::newRow("no display") << Facts("", "", "", kAllPlugins) << "xvfb-run" << "";
        QTest::newRow("offscreen needs no display")
            << Facts("offscreen", "", "", kAllPlugins) << "" << "";
        // The list passes although no display is set and the Wayland plugin is absent, because the
        // check does not judge its single entries.
        QTest::newRow("a list asked for: Qt tries each")
            << Facts("wayland;xcb", "", "", kNoWayland) << "" << "";
        // The offscreen plugin shows nothing on a screen, so with a display set and no plugin for
        // it the start is still refused.
        QTest::newRow("no platform plugin at all")
            << Facts("", ":0", "", QStringList{"offscreen"}) << "libqt6gui6" << "";
    }

    void decision() {
        QFETCH(TDisplayFacts, facts);
        QFETCH(QString, refusal);
        QFETCH(QString, platform);
        const std::optional<QString> line = CannotShowWindow(facts);
        // A line is returned exactly when the row names a cure; otherwise the optional is empty.
        QCOMPARE(line.has_value(), !refusal.isEmpty());
        if (line) {
            QVERIFY2(line->contains(refusal), qPrintable(*line));
            QVERIFY(line->startsWith("zelbo: "));
            QVERIFY(!line->contains('\n'));
            // A start that Qt fails anyway says the same.
            QCOMPARE(PlatformFailed(facts), *line);
        }
        // Checked for refused rows too, where no platform may be requested.
        QCOMPARE(PlatformToRequest(facts), platform);
    }

    // These facts look usable on paper: a display is named and plugins are installed. The message
    // for a failed start therefore has to say what was tried, with "unset" for an empty variable,
    // or list the plugins that could have been asked for.
    void failedStartNamesTheDisplayOrThePlugin() {
        const QString unreachable =
            PlatformFailed(Facts("", ":77", "", kAllPlugins));
        QVERIFY2(unreachable.contains("DISPLAY=:77") && unreachable.contains("WAYLAND_DISPLAY=unset"),
                 qPrintable(unreachable));
        const QString unknown = PlatformFailed(Facts("foo", ":0", "", kAllPlugins));
        QVERIFY2(unknown.contains("\"foo\"") && unknown.contains("offscreen, wayland, xcb"),
                 qPrintable(unknown));
    }

    void gatheredPluginsIncludeThoseQtShips() {
        const TDisplayFacts facts = GatherDisplayFacts(0, nullptr);
        // This test itself runs on the offscreen plugin.
        QVERIFY(facts.Plugins.contains("offscreen"));
        // The rows above know the Wayland plugin as plain "wayland"; the gathered list must not
        // carry this longer name.
        QVERIFY(!facts.Plugins.contains("wayland-generic"));
    }

    void requestOnTheCommandLineWins() {
        char program[] = "zelbo";
        char option[] = "-platform";
        char value[] = "vnc";
        // Writable arrays with a closing null pointer, like the argv of main(). The null is not
        // part of the count of 3.
        char* argv[] = {program, option, value, nullptr};
        QCOMPARE(GatherDisplayFacts(3, argv).RequestedPlatform, QString("vnc"));
    }

    // The program itself: one line on standard error and exit code 2
    // instead of Qt's abort.
    void programRefusesToStart_data() {
        QTest::addColumn<QStringList>("set");
        QTest::addColumn<QString>("said");
        QTest::newRow("no display") << QStringList{} << "xvfb-run";
        QTest::newRow("X server not there") << QStringList{"DISPLAY=:987"} << "DISPLAY=:987";
        QTest::newRow("Wayland compositor not there")
            << QStringList{"WAYLAND_DISPLAY=zelbo-none"} << "WAYLAND_DISPLAY=zelbo-none";
        QTest::newRow("unknown platform")
            << QStringList{"QT_QPA_PLATFORM=nosuch", "DISPLAY=:987"} << "\"nosuch\"";
    }

    void programRefusesToStart() {
        QFETCH(QStringList, set);
        QFETCH(QString, said);
        QTemporaryDir runtime;
        QVERIFY(runtime.isValid());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Without this the child would inherit the display or the platform under which the test
        // itself runs.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
            environment.remove(name);
        }
        // A Wayland socket is looked up in this directory, so an empty one keeps a compositor of
        // the current session out of reach.
        environment.insert("XDG_RUNTIME_DIR", runtime.path());
        for (const QString& assignment : set) {
            // Splits at the first equals sign: "DISPLAY=:987" gives DISPLAY and :987, and further
            // equals signs would stay in the value.
            environment.insert(assignment.section('=', 0, 0), assignment.section('=', 1));
        }
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(ZELBO_PROGRAM_PATH, {});
        // A program that did open its window would run on; the limit of 20 seconds turns that into
        // a failure.
        QVERIFY(program.waitForFinished(20000));
        const QString error = QString::fromLocal8Bit(program.readAllStandardError());
        // An abort inside Qt would be reported as CrashExit, so this comes before the exit code,
        // which means nothing after a crash.
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 2);
        QVERIFY2(error.endsWith('\n') && error.count('\n') == 1, qPrintable(error));
        QVERIFY2(error.startsWith("zelbo: ") && error.contains(said), qPrintable(error));
        QVERIFY(program.readAllStandardOutput().isEmpty());
    }
};

QTEST_MAIN(TestDisplayCheck)
#include "tst_displaycheck.moc"
