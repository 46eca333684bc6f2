#include "balloon_window.hpp"

#include "character_data.hpp"
#include "character_window.hpp"

#include <QGuiApplication>
#include <QBitmap>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <limits>

namespace agent {

namespace {

constexpr int padX = 14;
constexpr int padY = 10;
constexpr int radius = 14;
constexpr int border = 2;
constexpr int maxTextWidth = 320;
constexpr int minTextWidth = 48;
constexpr int minTail = 18;     // the shortest tail, from the body to its tip
constexpr int tailHalfBase = 9; // half the width of the tail where it leaves the body
constexpr int tipGap = 6;       // between the tip and the mouth
constexpr int textFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;

const QColor outlineColour(60, 64, 78);
const QColor fillTop(255, 255, 250);
const QColor fillBottom(247, 243, 228);
const QColor textColour(28, 28, 32);

qint64 area(const QRect& r) {
    return r.isEmpty() ? 0 : qint64(r.width()) * r.height();
}

// The point of `body`'s edge where a tail towards `tip` leaves it, away from the round corners.
QPointF tailBase(const QRectF& body, const QPointF& tip) {
    const double outX = std::max({body.left() - tip.x(), tip.x() - body.right(), 0.0});
    const double outY = std::max({body.top() - tip.y(), tip.y() - body.bottom(), 0.0});
    const double inset = radius + tailHalfBase;
    if (outX >= outY) {
        const double x = tip.x() < body.center().x() ? body.left() : body.right();
        return {x, std::clamp(tip.y(), body.top() + inset, body.bottom() - inset)};
    }
    const double y = tip.y() < body.center().y() ? body.top() : body.bottom();
    return {std::clamp(tip.x(), body.left() + inset, body.right() - inset), y};
}

} // namespace

BalloonWindow::BalloonWindow() {
    makeOverlayWindow(*this);
    QFont f = font();
    f.setPointSizeF(13);
    setFont(f);
}

void BalloonWindow::setText(const QString& text) {
    m_text = text;
    m_revealed = 0;
    // The narrowest width that needs no more lines than the widest and lets every word fit, so
    // the lines come out even.
    const QFontMetrics metrics(font());
    const auto needed = [&](int width) {
        return metrics.boundingRect(QRect(0, 0, width, 100000), textFlags, text).size();
    };
    const QSize widest = needed(maxTextWidth);
    const auto fits = [&](int width) {
        const QSize s = needed(width);
        return s.height() <= widest.height() && s.width() <= width;
    };
    int low = minTextWidth;
    int high = std::max(minTextWidth, widest.width());
    while (low < high) {
        const int mid = (low + high) / 2;
        if (fits(mid))
            high = mid;
        else
            low = mid + 1;
    }
    m_textWidth = high;
    const QSize used = needed(m_textWidth);
    m_bodySize = QSize(std::max(used.width(), m_textWidth) + 2 * padX, used.height() + 2 * padY);
    update();
}

void BalloonWindow::reveal(int characters) {
    characters = std::clamp(characters, 0, int(m_text.size()));
    if (characters == m_revealed)
        return;
    m_revealed = characters;
    update();
}

void BalloonWindow::placeNear(const QRect& character, const CharacterData& data) {
    const double scale = data.frameSize.height() > 0 ? character.height() / data.frameSize.height() : 1.0;
    const auto toScreen = [&](const QRectF& r) {
        return QRectF(character.topLeft() + r.topLeft() * scale, r.size() * scale).toAlignedRect();
    };
    QRectF mouth;
    int headPart = -1;
    for (const Part& part : data.parts) {
        if (part.mouth >= 0) {
            mouth = mouth.isNull() ? part.bounds : mouth.united(part.bounds);
            if (headPart < 0)
                headPart = part.parent;
        }
    }
    if (mouth.isNull()) {
        // No mouth drawn: guess the head of an upright figure.
        const QRect head(character.left() + character.width() / 5, character.top(), character.width() * 3 / 5,
                         character.height() * 2 / 5);
        placeNear(character, head, QRect(head.center().x() - 6, head.bottom() - 14, 12, 8));
        return;
    }
    // The head: the mouth with the part it hangs from and everything hanging from that (hat,
    // eyes, beard), down to the mouth.
    QRectF head = mouth;
    for (std::size_t i = 0; i < data.parts.size(); ++i) {
        for (int p = int(i); p >= 0; p = data.parts[std::size_t(p)].parent) {
            if (p == headPart) {
                head = head.united(data.parts[i].bounds);
                break;
            }
        }
    }
    head.setBottom(std::min(head.bottom(), mouth.bottom()));
    placeNear(character, toScreen(head), toScreen(mouth));
}

void BalloonWindow::placeNear(const QRect& character, const QRect& head, const QRect& mouth) {
    QScreen* screen = QGuiApplication::screenAt(head.center());
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    const QRect avail = screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1920, 1080);
    const QList<QRect> controls = m_keepClear ? m_keepClear() : QList<QRect>{};
    const QSize size = m_bodySize.isValid() ? m_bodySize : QSize(2 * padX + minTextWidth, 2 * padY + 16);
    const QRect keepOff = head.adjusted(-4, -4, 4, 4);
    const int mouthY = mouth.center().y();

    QRect bestBody;
    QPointF bestTip;
    double bestCost = std::numeric_limits<double>::infinity();
    const auto consider = [&](const QRect& body, const QPointF& tip, double bias) {
        if (!avail.contains(body) || body.intersects(keepOff))
            return;
        const QPointF base = tailBase(QRectF(body), tip);
        const double tail = std::hypot(base.x() - tip.x(), base.y() - tip.y());
        double cost = bias + 25 * std::max(0.0, tail - minTail);
        for (const QRect& c : controls)
            cost += double(area(body.intersected(c)));
        cost += double(area(body.intersected(character)));
        // Best with the body's lower part level with the mouth: lower reads as a caption, higher
        // leaves the tail long.
        const double dy = body.bottom() - size.height() / 3.0 - mouthY;
        cost += dy > 0 ? 12 * dy : 4 * -dy;
        if (cost < bestCost) {
            bestCost = cost;
            bestBody = body;
            bestTip = tip;
        }
    };
    const QPointF rightTip(mouth.right() + tipGap, mouthY);
    const QPointF leftTip(mouth.left() - tipGap, mouthY);
    const int right = std::max(head.right(), mouth.right() + tipGap) + minTail;
    const int left = std::min(head.left(), mouth.left() - tipGap) - minTail;
    for (int dx = 0; dx <= 360; dx += 12) {
        for (int y = mouthY - size.height() - 120; y <= mouthY + 60; y += 6) {
            consider(QRect(QPoint(right + dx, y), size), rightTip, 0);
            consider(QRect(QPoint(left - dx - size.width(), y), size), leftTip, 2500);
        }
    }
    const QPointF overTip(head.right() - head.width() / 4.0, head.top() - tipGap);
    for (int x = head.center().x() - size.width() + radius; x <= head.center().x() - radius; x += 12)
        consider(QRect(QPoint(x, head.top() - minTail - size.height()), size), overTip, 8000);
    if (!std::isfinite(bestCost)) {
        // No room anywhere beside the head: on the screen, as near as it goes.
        bestBody = QRect(QPoint(right, mouthY - size.height()), size);
        bestBody.moveLeft(
            std::clamp(bestBody.left(), avail.left(), std::max(avail.left(), avail.right() - size.width())));
        bestBody.moveTop(
            std::clamp(bestBody.top(), avail.top(), std::max(avail.top(), avail.bottom() - size.height())));
        bestTip = bestBody.left() > mouth.center().x() ? rightTip : leftTip;
        if (bestBody.contains(bestTip.toPoint()))
            bestTip = QPointF(bestBody.center().x(), bestBody.bottom() + minTail);
    }

    // The window holds the body and the tail; the mask cuts it to their shape.
    const QRect frame =
        bestBody.united(QRect(bestTip.toPoint(), QSize(1, 1))).adjusted(-border, -border, border, border);
    m_body = bestBody.translated(-frame.topLeft());
    m_tip = bestTip - QPointF(frame.topLeft());
    setFixedSize(frame.size());
    move(frame.topLeft());
    QBitmap mask(frame.size());
    mask.fill(Qt::color0);
    QPainter p(&mask);
    p.setPen(QPen(Qt::color1, border + 1));
    p.setBrush(Qt::color1);
    p.drawPath(outline());
    p.end();
    setMask(mask);
    update();
}

QPainterPath BalloonWindow::outline() const {
    const QRectF body = QRectF(m_body).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(body, radius, radius);
    // A comic tail: two curves bowing the same way, from a broad base on the body to the tip.
    const QPointF base = tailBase(body, m_tip);
    const QPointF along = m_tip - base;
    const double length = std::hypot(along.x(), along.y());
    if (length < 1)
        return path;
    const QPointF unit = along / length;
    const QPointF normal(-unit.y(), unit.x());
    const QPointF inside = base - unit * 6; // overlap the body so the two join cleanly
    const QPointF b1 = inside + normal * tailHalfBase;
    const QPointF b2 = inside - normal * tailHalfBase;
    const double bow = std::min(10.0, length / 4);
    QPainterPath tail(b1);
    tail.quadTo((b1 + m_tip) / 2 + normal * bow, m_tip);
    tail.quadTo((b2 + m_tip) / 2 + normal * (bow / 2), b2);
    tail.closeSubpath();
    return path.united(tail);
}

void BalloonWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // What lies outside the shape is masked off; the outline's colour there keeps its edge clean.
    p.fillRect(rect(), outlineColour);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(m_body.topLeft(), m_body.bottomLeft());
    fill.setColorAt(0, fillTop);
    fill.setColorAt(1, fillBottom);
    p.setPen(QPen(outlineColour, border, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(fill);
    p.drawPath(outline());
    p.setPen(textColour);
    p.drawText(QRect(m_body.left() + padX, m_body.top() + padY, m_textWidth, m_body.height()), textFlags,
               shownText());
}

} // namespace agent
