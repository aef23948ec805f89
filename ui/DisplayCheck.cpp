/*
 * Works out from the environment, the arguments and the plugin folders whether Qt can open a
 * window, and words the reason when it cannot. GatherDisplayFacts does the reading; the other
 * functions judge only the TDisplayFacts it returns. PlatformToRequest and CannotShowWindow serve
 * the time before Qt starts, PlatformFailed the time after a failed start, and it asks
 * CannotShowWindow first so that both moments give the same reason.
 */
#include "ui/DisplayCheck.h"

#include <QDir>
#include <QLibraryInfo>
#include <QRegularExpression>

#include <cstring>

namespace zelbo {
namespace {

const QString kX11 = QStringLiteral("xcb");
const QString kWayland = QStringLiteral("wayland");

// The platforms asked for, in Qt's order ("wayland;xcb" tries both), each
// without its options ("xcb:foo").
QStringList RequestedPlatforms(const TDisplayFacts& facts) {
    QStringList platforms;
    // An empty request gives an empty list, which CannotShowWindow takes as leaving the choice to
    // Qt.
    for (const QString& entry : facts.RequestedPlatform.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        platforms << entry.section(QLatin1Char(':'), 0, 0).trimmed();
    }
    return platforms;
}

// Qt's Wayland platforms: "wayland", "wayland-egl" and the like.
bool WaylandPlatform(const QString& platform) {
    return platform == kWayland || platform.startsWith(kWayland + QLatin1Char('-'));
}

// Plugins holds the whole Wayland family as "wayland", so a request for "wayland-egl" has to be
// looked up under that name.
bool HasPlugin(const TDisplayFacts& facts, const QString& platform) {
    return facts.Plugins.contains(WaylandPlatform(platform) ? kWayland : platform);
}

QString DisplayValue(const QString& value) {
    return value.isEmpty() ? QStringLiteral("unset") : value;
}

QString WaylandPluginMissing() {
    return QStringLiteral("zelbo: cannot show its window on Wayland without Qt's Wayland plugin: "
                          "install qt6-wayland, or set DISPLAY to an X server");
}

} // namespace

TDisplayFacts GatherDisplayFacts(int argc, char** argv) {
    TDisplayFacts facts;
    facts.RequestedPlatform = qEnvironmentVariable("QT_QPA_PLATFORM");
    // The argument overrides the environment variable, and the last of several wins. The bound i +
    // 1 < argc passes over a trailing -platform that has no value after it.
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0) {
            facts.RequestedPlatform = QString::fromLocal8Bit(argv[i + 1]);
        }
    }
    facts.X11Display = qEnvironmentVariable("DISPLAY");
    facts.WaylandDisplay = qEnvironmentVariable("WAYLAND_DISPLAY");

    QStringList folders = qEnvironmentVariable("QT_PLUGIN_PATH").split(QLatin1Char(':'),
                                                                         Qt::SkipEmptyParts);
    folders << QLibraryInfo::path(QLibraryInfo::PluginsPath);
    // The captured part is the platform's name: libqxcb.so gives "xcb". A name that goes on after
    // .so does not match.
    static const QRegularExpression pluginFile(QStringLiteral("^libq(.+)\\.so$"));
    // A folder that does not exist lists no files, so it needs no check of its own.
    for (const QString& folder : folders) {
        const QDir platforms(folder + QStringLiteral("/platforms"));
        for (const QString& file : platforms.entryList(QDir::Files)) {
            const QRegularExpressionMatch match = pluginFile.match(file);
            if (!match.hasMatch()) {
                continue;
            }
            // libqwayland-egl.so and libqwayland-generic.so both serve
            // "wayland".
            QString platform = match.captured(1);
            if (platform.startsWith(kWayland + QLatin1Char('-'))) {
                platform = kWayland;
            }
            // The same plugin may lie in several folders, and two Wayland files share one name;
            // PlatformFailed shows this list to the user, so each name is kept once.
            if (!facts.Plugins.contains(platform)) {
                facts.Plugins << platform;
            }
        }
    }
    return facts;
}

QString PlatformToRequest(const TDisplayFacts& facts) {
    // An explicit request is left alone, and so is a set DISPLAY. The plugin is checked too, since
    // asking for Wayland without it could only fail; CannotShowWindow then names what to install.
    if (facts.RequestedPlatform.isEmpty() && facts.X11Display.isEmpty() &&
        !facts.WaylandDisplay.isEmpty() && HasPlugin(facts, kWayland)) {
        return kWayland;
    }
    return {};
}

// An empty result means only that no sure obstacle was found; the start can still fail, and
// PlatformFailed covers that case.
std::optional<QString> CannotShowWindow(const TDisplayFacts& facts) {
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    // A desktop of these systems is always there, with Qt's own plugin
    // linked in; DISPLAY and WAYLAND_DISPLAY mean nothing to them.
    Q_UNUSED(facts);
    return std::nullopt;
#endif
    const QStringList requested = RequestedPlatforms(facts);
    // With a request the display variables are not consulted, since a platform such as offscreen
    // needs neither. A list such as "wayland;xcb" also goes to Qt, which may succeed with its
    // second entry.
    if (!requested.isEmpty()) {
        // Only a Wayland request alone is judged here; for any other, such
        // as offscreen or vnc, Qt knows best.
        if (requested.size() == 1 && WaylandPlatform(requested.front()) &&
            !HasPlugin(facts, requested.front())) {
            return WaylandPluginMissing();
        }
        return std::nullopt;
    }
    if (facts.X11Display.isEmpty() && facts.WaylandDisplay.isEmpty()) {
        return QStringLiteral("zelbo: no display to show its window on (DISPLAY and "
                              "WAYLAND_DISPLAY are unset): start it in a desktop session, or "
                              "under a virtual display with xvfb-run -a zelbo");
    }
    // WAYLAND_DISPLAY is set if this point is reached with DISPLAY empty, because the case of both
    // unset has returned above. Wayland is then the only way left.
    if (facts.X11Display.isEmpty() && !HasPlugin(facts, kWayland)) {
        return WaylandPluginMissing();
    }
    // Either plugin is enough to leave the attempt to Qt; only the lack of both is reported.
    if (!facts.X11Display.isEmpty() && !HasPlugin(facts, kX11) && !HasPlugin(facts, kWayland)) {
        return QStringLiteral("zelbo: cannot show its window: Qt's X11 plugin is missing; "
                              "install libqt6gui6");
    }
    return std::nullopt;
}

QString PlatformFailed(const TDisplayFacts& facts) {
    if (const std::optional<QString> reason = CannotShowWindow(facts)) {
        return *reason;
    }
    // The first entry without a plugin is named, even if a later one has its plugin: "foo;xcb"
    // with only xcb present reports "foo".
    for (const QString& platform : RequestedPlatforms(facts)) {
        if (!HasPlugin(facts, platform)) {
            // One arg call with three values fills all the places in a single pass, so a "%2"
            // inside the user's own text is not replaced.
            return QStringLiteral("zelbo: Qt has no platform plugin \"%1\" (QT_QPA_PLATFORM=%2): "
                                  "choose one of %3")
                .arg(platform, facts.RequestedPlatform, facts.Plugins.join(QStringLiteral(", ")));
        }
    }
    // The bracket stays open here so that the requested platform can still be added inside it; the
    // return closes it.
    QString line = QStringLiteral("zelbo: cannot connect to the display (DISPLAY=%1, "
                                  "WAYLAND_DISPLAY=%2")
                       .arg(DisplayValue(facts.X11Display), DisplayValue(facts.WaylandDisplay));
    if (!facts.RequestedPlatform.isEmpty()) {
        line += QStringLiteral(", QT_QPA_PLATFORM=%1").arg(facts.RequestedPlatform);
    }
    return line + QStringLiteral("): check that its server runs and lets you in (xauth)");
}

} // namespace zelbo
