#include "game_window/picture_button.hpp"

#include <QCoreApplication>
#include <QHash>
#include <QImageReader>
#include <QKeyEvent>

#include <algorithm>

namespace {

constexpr QSize pictureSize{32, 32};

// Each button picture is read once for the whole program. Read afresh for each load of the
// window, every new game leaves about 9 KiB behind in Qt's icon drawing (measured: 1.8 MiB of
// heap over 200 new games, none of it handed back).
QPixmap buttonPicture(const QString& path) {
    static QHash<QString, QPixmap> all;
    if (all.isEmpty()) {
        // Pictures go with the application, not after it.
        qAddPostRoutine([] { all.clear(); });
    }
    auto found = all.constFind(path);
    if (found == all.constEnd()) {
        found = all.insert(path, readPicture(path, pictureSize));
    }
    return *found;
}

} // namespace

QPixmap readPicture(const QString& path, QSize size) {
    // Named as an icon file, the reader goes straight to that format: guessing it would load
    // every image-format plugin on the system to ask each one.
    QImageReader reader(path, "ico");
    reader.setAutoDetectImageFormat(false);
    QImage first;
    for (int i = 0, count = std::max(reader.imageCount(), 1); i < count; ++i) {
        if (i > 0 && !reader.jumpToNextImage()) {
            break;
        }
        QImage image = reader.read();
        if (!size.isValid() || image.size() == size) {
            return QPixmap::fromImage(std::move(image));
        }
        if (first.isNull()) {
            first = std::move(image);
        }
    }
    return QPixmap::fromImage(std::move(first));
}

PictureButton::PictureButton(QWidget* parent) : QToolButton(parent) {
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setIconSize(pictureSize);
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QToolButton::pressed, this, [this] { showPicture(true); });
    connect(this, &QToolButton::released, this, [this] { showPicture(false); });
}

void PictureButton::setPictures(const QString& normal, const QString& disabled, const QString& pressed) {
    const QPixmap normalPixmap = buttonPicture(normal);
    m_normal = QIcon();
    m_normal.addPixmap(normalPixmap, QIcon::Normal);
    m_normal.addPixmap(disabled.isEmpty() ? normalPixmap : buttonPicture(disabled), QIcon::Disabled);
    m_pressed = pressed.isEmpty() ? m_normal : QIcon(buttonPicture(pressed));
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
