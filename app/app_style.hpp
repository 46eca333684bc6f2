#pragma once

#include <QProxyStyle>

// The platform's own style, except for the extension arrows that every menu bar builds when it
// is made. Qt reads those pictures with a reader that loads every image-format plugin on the
// system just to ask whether one of them reads PNG; read here as PNG directly, they come out the
// same, and start-up loads none of those plugins.
class AppStyle : public QProxyStyle {
    Q_OBJECT
public:
    AppStyle();

    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;

private:
    mutable QIcon m_horizontal;
    mutable QIcon m_horizontalRtl;
    mutable QIcon m_vertical;
};
