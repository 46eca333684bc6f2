#include "balloon_window.hpp"

#include <QBitmap>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

#include <algorithm>

namespace agent {

namespace {

constexpr int padding = 10;
constexpr int tailHeight = 14;
constexpr int maxTextWidth = 260;
constexpr int textFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;

} // namespace

BalloonWindow::BalloonWindow()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    QFont f = font();
    f.setPointSizeF(12);
    setFont(f);
}

void BalloonWindow::setText(const QString& text) {
    m_text = text;
    m_revealed = 0;
    const QFontMetrics metrics(font());
    const QRect needed = metrics.boundingRect(QRect(0, 0, maxTextWidth, 10000), textFlags, text);
    const int width = std::max(needed.width(), 60) + 2 * padding;
    const int height = needed.height() + 2 * padding + tailHeight;
    setFixedSize(width, height);
    update();
}

void BalloonWindow::reveal(int characters) {
    characters = std::clamp(characters, 0, int(m_text.size()));
    if (characters == m_revealed)
        return;
    m_revealed = characters;
    update();
}

void BalloonWindow::placeNear(const QRect& character) {
    QScreen* screen = QGuiApplication::screenAt(character.center());
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    const QRect avail = screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1920, 1080);
    // Beside the head: the upper part of the character, a little to its right.
    int x = character.center().x() - width() / 4;
    x = std::clamp(x, avail.left(), std::max(avail.left(), avail.right() - width()));
    int y = character.top() - height() + tailHeight / 2;
    m_tailDown = y >= avail.top();
    if (!m_tailDown)
        y = character.bottom() - tailHeight / 2;
    const int tailTarget = std::clamp(character.center().x() - x, 2 * padding, width() - 2 * padding);
    m_tailX = tailTarget;
    move(x, y);
    QBitmap mask(size());
    mask.fill(Qt::color0);
    QPainter p(&mask);
    p.setPen(Qt::color1);
    p.setBrush(Qt::color1);
    p.drawPath(shape());
    p.end();
    setMask(mask);
    update();
}

QRect BalloonWindow::textRect() const {
    const int top = (m_tailDown ? 0 : tailHeight) + padding;
    return QRect(padding, top, width() - 2 * padding, height() - tailHeight - 2 * padding);
}

QPainterPath BalloonWindow::shape() const {
    const QRectF body(0.5, (m_tailDown ? 0 : tailHeight) + 0.5, width() - 1.0, height() - tailHeight - 1.0);
    QPainterPath path;
    path.addRoundedRect(body, 9, 9);
    QPolygonF tail;
    const double base = m_tailX;
    if (m_tailDown)
        tail << QPointF(base - 8, body.bottom() - 1) << QPointF(base + 6, body.bottom() - 1)
             << QPointF(base - 4, height() - 0.5);
    else
        tail << QPointF(base - 8, body.top() + 1) << QPointF(base + 6, body.top() + 1)
             << QPointF(base - 4, 0.5);
    QPainterPath tailPath;
    tailPath.addPolygon(tail);
    tailPath.closeSubpath();
    return path.united(tailPath);
}

void BalloonWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1.2));
    p.setBrush(QColor(255, 255, 225));
    p.drawPath(shape());
    p.setPen(Qt::black);
    p.drawText(textRect(), textFlags, shownText());
}

} // namespace agent
