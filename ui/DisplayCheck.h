#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace zelbo {

// What decides whether Qt can show a window, gathered before the
// application object exists: Qt aborts when no platform plugin starts.
struct TDisplayFacts {
    // The -platform argument or QT_QPA_PLATFORM; empty for Qt's choice.
    QString RequestedPlatform;
    QString X11Display;     // DISPLAY
    QString WaylandDisplay; // WAYLAND_DISPLAY
    // The platform plugins Qt can load ("xcb", "wayland", "offscreen", ...).
    QStringList Plugins;
};

TDisplayFacts GatherDisplayFacts(int argc, char** argv);

// The platform to ask Qt for when its own choice cannot work: Wayland
// without an X server, where Qt would try X11 alone. Empty: Qt's choice.
QString PlatformToRequest(const TDisplayFacts& facts);

// The one line for standard error when the window surely cannot be shown,
// naming what to install or set; nothing when Qt may try.
std::optional<QString> CannotShowWindow(const TDisplayFacts& facts);

// The line for standard error once Qt has failed to start any platform.
QString PlatformFailed(const TDisplayFacts& facts);

} // namespace zelbo
