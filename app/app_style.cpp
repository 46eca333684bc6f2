/*
 * Serves the toolbar extension arrows from the PNGs in Qt's common-style resources, read with the
 * format fixed to PNG, and hands every other standard icon to the proxied style. Each arrow icon
 * is built on its first request and kept in a mutable member: one for each layout direction of the
 * horizontal arrow, and one for the vertical arrow. If no resource image reads, the proxied
 * style's icon is stored instead.
 */
#include "app/app_style.hpp"

#include <QGuiApplication>
#include <QImageReader>
#include <QPixmap>
#include <QStyleOption>

#include <array>

namespace {

// The pictures QCommonStyle uses for these arrows, in the sizes it offers.
QIcon extensionIcon(const QString& name, const std::array<int, 3>& sizes) {
    QIcon icon;
    for (int size : sizes) {
        QImageReader reader(
            QStringLiteral(":/qt-project.org/styles/commonstyle/images/%1-%2.png").arg(name).arg(size),
            "png");
        // With detection off, the reader decodes as the PNG format given and does not probe other
        // image-format plugins.
        reader.setAutoDetectImageFormat(false);
        const QImage image = reader.read();
        // A size that fails to read is skipped; if none read, the icon stays null.
        if (!image.isNull()) {
            icon.addPixmap(QPixmap::fromImage(image));
        }
    }
    return icon;
}

} // namespace

AppStyle::AppStyle() = default;

QIcon AppStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption* option,
                             const QWidget* widget) const {
    QIcon* cached = nullptr;
    QString name;
    std::array<int, 3> sizes{8, 16, 32};
    if (standardIcon == SP_ToolBarHorizontalExtensionButton) {
        // The option's direction wins when one is given, otherwise the application's layout
        // direction decides, and each direction gets its own cache.
        const bool rtl = option ? option->direction == Qt::RightToLeft : QGuiApplication::isRightToLeft();
        cached = rtl ? &m_horizontalRtl : &m_horizontal;
        name = rtl ? QStringLiteral("toolbar-ext-h-rtl") : QStringLiteral("toolbar-ext-h");
    } else if (standardIcon == SP_ToolBarVerticalExtensionButton) {
        cached = &m_vertical;
        name = QStringLiteral("toolbar-ext-v");
        // The vertical arrow's pictures come in smaller sizes than the horizontal ones.
        sizes = {5, 10, 20};
    }
    if (!cached) {
        return QProxyStyle::standardIcon(standardIcon, option, widget);
    }
    if (cached->isNull()) {
        *cached = extensionIcon(name, sizes);
        if (cached->isNull()) {
            // Not where this Qt keeps them: the platform style knows best.
            *cached = QProxyStyle::standardIcon(standardIcon, option, widget);
        }
    }
    return *cached;
}
