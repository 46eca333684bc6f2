#include "character_window.hpp"

#include <QBitmap>
#include <QPaintEvent>
#include <QPainter>

namespace agent {

void makeOverlayWindow(QWidget& window) {
    window.setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint);
    window.setAttribute(Qt::WA_ShowWithoutActivating);
    window.setAttribute(Qt::WA_NoSystemBackground);
    window.setFocusPolicy(Qt::NoFocus);
}

CharacterWindow::CharacterWindow(const QString& title) {
    makeOverlayWindow(*this);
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

namespace {

const QColor surroundColour(40, 40, 60); // shows through the frame's soft edges

// Premultiplied `pixel` over an opaque colour.
QRgb over(QRgb pixel, QRgb colour) {
    const int a = qAlpha(pixel);
    if (a == 255)
        return pixel;
    const auto mix = [a](int top, int under) { return top + (under * (255 - a) + 127) / 255; };
    return qRgb(mix(qRed(pixel), qRed(colour)), mix(qGreen(pixel), qGreen(colour)), mix(qBlue(pixel), qBlue(colour)));
}

} // namespace

void CharacterWindow::setFrame(const QImage& frame, QRect changed) {
    if (m_shown.size() != frame.size()) {
        m_shown = QImage(frame.size(), QImage::Format_RGB32);
        m_shape = QImage(frame.size(), QImage::Format_MonoLSB);
        // Set bits are the shape: a bitmap's colour 1 is black.
        m_shape.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
        m_shape.fill(0);
        changed = frame.rect();
    }
    changed &= frame.rect();
    if (changed.isEmpty())
        return;
    // Only the changed pixels are put over the window's colour and painted, and the shape (the
    // pixels at least half opaque) goes to the X server only when it changes.
    const QRgb surround = surroundColour.rgb();
    bool reshaped = false;
    for (int y = changed.top(); y <= changed.bottom(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(frame.constScanLine(y));
        auto* out = reinterpret_cast<QRgb*>(m_shown.scanLine(y));
        uchar* bits = m_shape.scanLine(y);
        for (int x = changed.left(); x <= changed.right(); ++x) {
            out[x] = over(in[x], surround);
            const auto bit = uchar(1 << (x & 7));
            if (((bits[x >> 3] & bit) != 0) != (qAlpha(in[x]) >= 128)) {
                bits[x >> 3] ^= bit;
                reshaped = true;
            }
        }
    }
    if (reshaped)
        setMask(QBitmap::fromImage(m_shape));
    update(changed);
}

void CharacterWindow::paintEvent(QPaintEvent* event) {
    // An opaque picture in the backing store's own format is copied, not blended: blending a
    // whole figure would hand it to Qt's thread pool on every frame.
    QPainter painter(this);
    for (const QRect& r : event->region())
        painter.drawImage(r.topLeft(), m_shown, r);
}

} // namespace agent
