#include "game_window/picture_button.hpp"

#include <QKeyEvent>

namespace {
constexpr QSize pictureSize{32, 32};
}

PictureButton::PictureButton(QWidget* parent) : QToolButton(parent) {
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setIconSize(pictureSize);
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QToolButton::pressed, this, [this] { showPicture(true); });
    connect(this, &QToolButton::released, this, [this] { showPicture(false); });
}

void PictureButton::setPictures(const QString& normal, const QString& disabled, const QString& pressed) {
    const QPixmap normalPixmap = QIcon(normal).pixmap(pictureSize);
    m_normal = QIcon();
    m_normal.addPixmap(normalPixmap, QIcon::Normal);
    m_normal.addPixmap(disabled.isEmpty() ? normalPixmap : QIcon(disabled).pixmap(pictureSize),
                       QIcon::Disabled);
    m_pressed = pressed.isEmpty() ? m_normal : QIcon(QIcon(pressed).pixmap(pictureSize));
    showPicture(false);
}

void PictureButton::setBackColour(const QColor& colour) {
    // A plain raised face in the designed colour; the focus shows as a dotted frame.
    setStyleSheet(QStringLiteral("QToolButton { background-color: %1; border: 2px outset %2; padding: 2px; }"
                                 "QToolButton:pressed { border-style: inset; }"
                                 "QToolButton:focus { border: 2px dotted black; }")
                      .arg(colour.name(), colour.lighter(130).name()));
}

void PictureButton::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat() &&
        isEnabled()) {
        click();
        event->accept();
        return;
    }
    QToolButton::keyPressEvent(event);
}

void PictureButton::showPicture(bool pressed) {
    setIcon(pressed ? m_pressed : m_normal);
}
