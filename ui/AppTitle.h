#pragma once

#include <QString>

namespace zelbo {

// The program's title: the main window's caption and the error box's.
inline QString ApplicationTitle() {
    return QStringLiteral("乱数表作成");
}

} // namespace zelbo
