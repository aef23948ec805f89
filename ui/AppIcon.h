#pragma once

#include <QIcon>
#include <QPixmap>

namespace zelbo {

// The program's 32 x 32, 16-colour icon, from the resources linked into the
// ui library.
QPixmap ApplicationIconPixmap();

// The same image as a window icon.
QIcon ApplicationIcon();

} // namespace zelbo
