#pragma once

#include <QGuiApplication>
#include <QPoint>
#include <QRect>
#include <QScreen>
#include <QSize>
#include <QWidget>

#include <algorithm>

namespace zelbo {

// Design pixels (96 dpi) to device-independent pixels on this screen.
int DesignToScreen(int designPixels);

// The client size for a window whose design gives its outer size: the design
// frame is a 4-pixel sizing border and a 19-pixel caption. Qt sizes windows by
// their client area and learns the real frame only once the window is shown.
inline QSize ClientSizeForOuter(int outerWidth, int outerHeight) {
    constexpr int kBorder = 4;
    constexpr int kCaption = 19;
    return {DesignToScreen(outerWidth - 2 * kBorder),
            DesignToScreen(outerHeight - 2 * kBorder - kCaption)};
}

// The outer size a design gives, in screen pixels.
inline QSize OuterSize(int outerWidth, int outerHeight) {
    return {DesignToScreen(outerWidth), DesignToScreen(outerHeight)};
}

// Places window so that a frame of the design's outer size is centred on the
// screen it is on.
inline void CentreOnScreen(QWidget* window, int outerWidth, int outerHeight) {
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen) {
        return;
    }
    const QSize outer = OuterSize(outerWidth, outerHeight);
    window->move(screen->availableGeometry().center() -
                 QPoint(outer.width() / 2, outer.height() / 2));
}

// For a window that may be larger than the screen: at most the screen's
// available area less the design frame (the window's own scroll bars then
// reach the rest), centred in that area but with its top-left corner, and so
// its title bar, never above or left of it.
inline void FitOnScreen(QWidget* window, int outerWidth, int outerHeight) {
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen) {
        return;
    }
    const QRect area = screen->availableGeometry();
    const QSize frame =
        OuterSize(outerWidth, outerHeight) - ClientSizeForOuter(outerWidth, outerHeight);
    const QSize client = window->size().boundedTo(area.size() - frame);
    window->resize(client);
    const QSize outer = client + frame;
    const QPoint centred = area.center() - QPoint(outer.width() / 2, outer.height() / 2);
    window->move(std::max(centred.x(), area.left()), std::max(centred.y(), area.top()));
}

} // namespace zelbo
