#pragma once

#include <QIcon>
#include <QPixmap>

namespace zelbo {

// The 32 x 32, 16-colour design image the About box shows, 32 x 32 device-
// independent pixels drawn from the hicolor size with as many device pixels
// as devicePixelRatio asks for (64 at 2), so it stays sharp on HiDPI screens.
QPixmap ApplicationIconPixmap(qreal devicePixelRatio = 1.0);

// The window icon: every hicolor size of the design, so high-DPI screens and
// task bars pick a sharp one.
QIcon ApplicationIcon();

} // namespace zelbo
