#include "character_window.hpp"

#include <QBitmap>
#include <QPainter>

#include <cstring>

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

// The smallest rectangle holding every pixel in which two frames of one size differ.
QRect changedArea(const QImage& before, const QImage& after) {
    if (before.size() != after.size() || before.format() != after.format())
        return after.rect();
    const qsizetype rowBytes = qsizetype(after.width()) * 4;
    int top = 0;
    while (top < after.height() && std::memcmp(before.constScanLine(top), after.constScanLine(top), rowBytes) == 0)
        ++top;
    if (top == after.height())
        return {};
    int bottom = after.height() - 1;
    while (std::memcmp(before.constScanLine(bottom), after.constScanLine(bottom), rowBytes) == 0)
        --bottom;
    const int width = after.width();
    int left = width;
    int right = -1;
    for (int y = top; y <= bottom; ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(before.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(after.constScanLine(y));
        for (int x = 0; x < left; ++x) {
            if (a[x] != b[x]) {
                left = x;
                break;
            }
        }
        for (int x = width - 1; x > right; --x) {
            if (a[x] != b[x]) {
                right = x;
                break;
            }
        }
    }
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// The pixels at least half opaque. Written out rather than left to QImage's conversions, which
// hand images this size to a thread pool.
QImage shapeOf(const QImage& frame) {
    QImage shape(frame.size(), QImage::Format_MonoLSB);
    // Set bits are the shape: a bitmap's colour 1 is black.
    shape.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    shape.fill(0);
    const int width = frame.width();
    for (int y = 0; y < frame.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(frame.constScanLine(y));
        uchar* out = shape.scanLine(y);
        for (int x = 0; x < width; ++x)
            if (qAlpha(in[x]) >= 128)
                out[x >> 3] |= uchar(1 << (x & 7));
    }
    return shape;
}

bool sameShape(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return false;
    const auto rowBytes = std::size_t(a.width() + 7) / 8; // the padding is zero in both
    for (int y = 0; y < a.height(); ++y)
        if (std::memcmp(a.constScanLine(y), b.constScanLine(y), rowBytes) != 0)
            return false;
    return true;
}

} // namespace

void CharacterWindow::setFrame(QImage frame) {
    // The shape goes to the X server only when it changes, and only the changed pixels are painted.
    QImage shape = shapeOf(frame);
    if (!sameShape(shape, m_shape)) {
        setMask(QBitmap::fromImage(shape));
        m_shape = std::move(shape);
    }
    const QRect changed = changedArea(m_frame, frame);
    m_frame = std::move(frame);
    if (!changed.isEmpty())
        update(changed);
}

void CharacterWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), QColor(40, 40, 60));
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(0, 0, m_frame);
}

} // namespace agent
