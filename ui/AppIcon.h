#pragma once

#include <QIcon>
#include <QPixmap>

namespace zelbo {

// The 32 x 32, 16-colour design image the About box shows.
QPixmap ApplicationIconPixmap();

// The window icon: every hicolor size of the design, so high-DPI screens and
// task bars pick a sharp one.
QIcon ApplicationIcon();

} // namespace zelbo
