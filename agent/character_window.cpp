#include "character_window.hpp"

#include <QPainter>

namespace agent {

CharacterWindow::CharacterWindow(const QString& title)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setWindowTitle(title);
}

void CharacterWindow::setLayout(QPoint origin, QSize frameSize, QSize canvasSize) {
    const QPoint at = characterPos();
    m_origin = origin;
    m_frameSize = frameSize;
    if (size() != canvasSize)
        setFixedSize(canvasSize);
    moveCharacter(at);
}

void CharacterWindow::setFrame(const QPixmap& pixmap, const QBitmap& mask) {
    m_pixmap = pixmap;
    if (mask.cacheKey() != m_maskKey) {
        m_maskKey = mask.cacheKey();
        setMask(mask);
    }
    update();
}

void CharacterWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), QColor(40, 40, 60));
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawPixmap(0, 0, m_pixmap);
}

} // namespace agent
