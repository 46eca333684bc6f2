#include "game_window/picture_button.hpp"

#include <QCoreApplication>
#include <QHash>
#include <QKeyEvent>

namespace {

constexpr QSize pictureSize{32, 32};

// Each picture is read once for the whole program. A fresh copy per load of the window would be
// a new image to the icon engine, which keeps every image it draws in the global pixmap cache:
// each new game would add entries until the cache filled.
QHash<QString, QPixmap>& pictures() {
    static QHash<QString, QPixmap> all;
    return all;
}

QPixmap picture(const QString& path) {
    QHash<QString, QPixmap>& all = pictures();
    if (all.isEmpty()) {
        // Pictures go with the application, not after it.
        qAddPostRoutine([] { pictures().clear(); });
    }
    auto found = all.constFind(path);
    if (found == all.constEnd()) {
        found = all.insert(path, QIcon(path).pixmap(pictureSize));
    }
    return *found;
}

} // namespace

PictureButton::PictureButton(QWidget* parent) : QToolButton(parent) {
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setIconSize(pictureSize);
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QToolButton::pressed, this, [this] { showPicture(true); });
    connect(this, &QToolButton::released, this, [this] { showPicture(false); });
}

void PictureButton::setPictures(const QString& normal, const QString& disabled, const QString& pressed) {
    const QPixmap normalPixmap = picture(normal);
    m_normal = QIcon();
    m_normal.addPixmap(normalPixmap, QIcon::Normal);
    m_normal.addPixmap(disabled.isEmpty() ? normalPixmap : picture(disabled), QIcon::Disabled);
    m_pressed = pressed.isEmpty() ? m_normal : QIcon(picture(pressed));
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
