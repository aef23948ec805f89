#include "ui/AppIcon.h"

#include <QString>

// The resources live in a static library; without this call the linker drops them.
static void InitZelboResources() {
    static const bool registered = [] {
        Q_INIT_RESOURCE(zelbo);
        return true;
    }();
    static_cast<void>(registered);
}

namespace zelbo {

QPixmap ApplicationIconPixmap() {
    InitZelboResources();
    return QPixmap(QStringLiteral(":/zelbo/zelbo.png"));
}

QIcon ApplicationIcon() {
    return QIcon(ApplicationIconPixmap());
}

} // namespace zelbo
