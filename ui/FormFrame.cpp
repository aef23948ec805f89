#include "ui/FormFrame.h"

#include <cmath>

namespace zelbo {

int DesignToScreen(int designPixels) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Qt already multiplies by the device pixel ratio; only a logical dpi
    // above 96 (a larger system text size) enlarges the design.
    const double scale = screen ? screen->logicalDotsPerInchY() / 96.0 : 1.0;
    return static_cast<int>(std::lround(designPixels * scale));
}

} // namespace zelbo
