/*
 * Builds the application's icon from PNG files in the Qt resources and renders it at 32 x 32 for a
 * given device pixel ratio.
 */
#include "ui/AppIcon.h"

#include "version/Version.h"

#include <QDir>
#include <QString>

namespace zelbo {

QPixmap ApplicationIconPixmap(qreal devicePixelRatio) {
    constexpr int kDesignSize = 32;
    return ApplicationIcon().pixmap(QSize(kDesignSize, kDesignSize), devicePixelRatio);
}

QIcon ApplicationIcon() {
    // Whatever sizes the build put into the resources, one folder each.
    const QDir hicolor(QStringLiteral(":/zelbo/icons/hicolor"));
    const QString file = QStringLiteral("apps/%1.png").arg(QLatin1String(version::kAppId));
    QIcon icon;
    // With no size folders the loop adds nothing and the returned icon is null.
    for (const QString& size : hicolor.entryList(QDir::Dirs)) {
        icon.addFile(hicolor.filePath(size + QLatin1Char('/') + file));
    }
    return icon;
}

} // namespace zelbo
