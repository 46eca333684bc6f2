/*
 * Turns parsed character data into animation frames. The constructor measures a canvas that holds
 * every pose, and setHeight fixes the pixel size, the origin and the canvas. Each part is drawn
 * from the SVG once into an oversampled sprite, either on first render or on a worker through
 * prepareInBackground, whose result is taken over through m_drawing. render poses the parts along
 * their parent chain and redraws only the changed area of the kept frame m_last. renderFromSvg
 * draws the whole frame straight from the artwork. setHeight throws away the sprites and the kept
 * frame, so the next render starts over.
 */
#include "character_renderer.hpp"

#include <QPainter>
#include <QSvgRenderer>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace agent {

namespace {

// Parts are kept at twice the window's resolution, so turned and shifted parts stay sharp.
constexpr int spriteOversample = 2;

// Holds the first or last key's pose outside their times and blends the two keys around t in
// between. Example: keys at 0 (rotate 0) and 1 (rotate 90) without easing give rotate 22.5 at t =
// 0.25.
PartPose poseOf(const Track& track, double t) {
    const auto& keys = track.keys;
    if (t <= keys.front().t)
        return keys.front().pose;
    if (t >= keys.back().t)
        return keys.back().pose;
    // t lies strictly inside the key range here, so the first key later than t is never the first
    // or past the end, and next - 1 is valid.
    const auto next = std::upper_bound(keys.begin(), keys.end(), t,
                                       [](double value, const Keyframe& k) { return value < k.t; });
    const Keyframe& b = *next;
    const Keyframe& a = *(next - 1);
    // Two keys at the same time give u = 1, taking the later key's pose.
    double u = b.t > a.t ? (t - a.t) / (b.t - a.t) : 1.0;
    // The later key's flag eases the stretch leading into it.
    if (b.easeInOut)
        u = easeInOut(u);
    const auto mix = [u](double x, double y) { return x + (y - x) * u; };
    PartPose p;
    p.rotate = mix(a.pose.rotate, b.pose.rotate);
    p.tx = mix(a.pose.tx, b.pose.tx);
    p.ty = mix(a.pose.ty, b.pose.ty);
    p.scaleX = mix(a.pose.scaleX, b.pose.scaleX);
    p.scaleY = mix(a.pose.scaleY, b.pose.scaleY);
    p.opacity = mix(a.pose.opacity, b.pose.opacity);
    return p;
}

} // namespace

CharacterRenderer::CharacterRenderer(std::shared_ptr<const CharacterData> data) : m_data(std::move(data)) {
    // Arms, wand and sparkles may reach past the frame; the canvas grows to hold every pose of
    // every animation, worked out from the parts' bounds without drawing anything.
    const QRectF frame(QPointF(0, 0), m_data->frameSize);
    m_extent = frame;
    for (std::size_t a = 0; a < m_data->animations.size(); ++a) {
        for (int f = 0; f < frameCount(int(a)); ++f) {
            // Mouth -2 shows every mouth shape, so the extent covers all of them.
            const Posed posed = pose(int(a), f, -2);
            for (std::size_t i = 0; i < m_data->parts.size(); ++i)
                if (posed.opacity[i] > 0.001)
                    m_extent |= posed.world[i].mapRect(m_data->parts[i].bounds);
        }
    }
    // The canvas may reach at most a quarter of the frame past each side: a 200 by 300 frame
    // allows 50 left and right and 75 above and below.
    const double mx = frame.width() / 4;
    const double my = frame.height() / 4;
    m_extent &= frame.adjusted(-mx, -my, mx, my);
    // Has to follow the extent, which setHeight turns into origin and canvas size.
    setHeight(int(std::lround(m_data->frameSize.height())));
}

// Waits for a worker still drawing sprites or running its done callback before the members it may
// be handing results to go away.
CharacterRenderer::~CharacterRenderer() {
    if (m_drawer.valid())
        m_drawer.wait();
}

void CharacterRenderer::setHeight(int pixels) {
    // Width keeps the frame's aspect ratio: a 200 by 300 frame at 150 rows gives 100 columns,
    // never less than 1.
    pixels = std::clamp(pixels, 8, 4000);
    const int width =
        std::max(1, int(std::lround(pixels * m_data->frameSize.width() / m_data->frameSize.height())));
    const QSize size(width, pixels);
    // Same size keeps the sprites and the last frame.
    if (size == m_frameSize)
        return;
    m_frameSize = size;
    const double scale = pixels / m_data->frameSize.height();
    // The origin is where frame point (0,0) falls on the canvas: an extent left of -25 at scale
    // 0.5 gives x = ceil(12.5) = 13.
    m_origin = QPoint(int(std::ceil(-m_extent.left() * scale)), int(std::ceil(-m_extent.top() * scale)));
    m_canvasSize = QSize(m_origin.x() + int(std::ceil(m_extent.right() * scale)),
                         m_origin.y() + int(std::ceil(m_extent.bottom() * scale)));
    // Waits for sprites drawn at the old scale, then discards them below.
    if (m_drawing.valid())
        m_drawing.get(); // drawn for the old height
    m_sprites.clear();
    m_last = QImage();
}

int CharacterRenderer::frameCount(int animation) const {
    // Frames run from time 0 to the end inclusive: 1 second at 24 fps gives 25 frames. The small
    // epsilon stops a product like 24.0000001 from adding a frame.
    return std::max(1, int(std::ceil(m_data->animations[animation].duration * m_data->fps - 1e-9)) + 1);
}

int CharacterRenderer::frameAt(int animation, double seconds) const {
    // Negative times show frame 0, and times past the end show the last frame.
    const int index = int(std::floor(std::max(0.0, seconds) * m_data->fps));
    return std::min(index, frameCount(animation) - 1);
}

CharacterRenderer::Posed CharacterRenderer::pose(int animation, int frameIndex, int mouth) const {
    const CharacterData& d = *m_data;
    const Animation& anim = d.animations[animation];
    // The last frame's time can overshoot: 1.05 s at 24 fps gives 27 frames, and frame 26 at 1.083
    // s is held to 1.05.
    const double t = std::min(anim.duration, double(frameIndex) / d.fps);

    std::vector<PartPose> poses(d.parts.size());
    // Parts without a track keep a default-constructed PartPose.
    for (const Track& track : anim.tracks)
        poses[track.part] = poseOf(track, t);

    // Parents come before their children in the part list, so one pass resolves the chain.
    Posed posed;
    posed.world.resize(d.parts.size());
    posed.opacity.assign(d.parts.size(), 1.0);
    for (std::size_t i = 0; i < d.parts.size(); ++i) {
        const Part& part = d.parts[i];
        const PartPose& p = poses[i];
        // Scales and turns the part about its pivot, then shifts it by tx and ty. With QTransform,
        // a * b applies a first.
        QTransform local = QTransform::fromTranslate(-part.pivot.x(), -part.pivot.y());
        local *= QTransform::fromScale(p.scaleX, p.scaleY);
        QTransform rotation;
        rotation.rotate(p.rotate);
        local *= rotation;
        local *= QTransform::fromTranslate(part.pivot.x() + p.tx, part.pivot.y() + p.ty);
        posed.world[i] = local;
        // A mouth shape that is not showing hides its part and everything hung on it.
        posed.opacity[i] = (part.mouth < 0 || part.mouth == mouth || mouth == -2) ? p.opacity : 0.0;
        if (part.parent >= 0) {
            // The parent's world transform is applied after the child's own, and the parent's
            // opacity multiplies in.
            posed.world[i] *= posed.world[part.parent];
            posed.opacity[i] *= posed.opacity[part.parent];
        }
    }
    return posed;
}

double CharacterRenderer::scale() const {
    return m_frameSize.height() / m_data->frameSize.height();
}

// Each sprite covers the part's bounds in pixels plus one pixel of margin, at twice the
// resolution. Parts with empty element bounds get a null image, which render skips. Only its
// arguments are read, so it can run on a worker.
std::vector<CharacterRenderer::Sprite> CharacterRenderer::drawSprites(const CharacterData& d, double s) {
    // Each part drawn once from the SVG at the current size; frames are then put together from
    // these pictures, which is many times quicker than drawing the SVG for every frame.
    std::vector<Sprite> sprites(d.parts.size());
    for (std::size_t i = 0; i < d.parts.size(); ++i) {
        const Part& part = d.parts[i];
        if (part.elementBounds.isEmpty())
            continue;
        const QRectF pixels = QTransform::fromScale(s, s).mapRect(part.bounds);
        const QRect area = pixels.toAlignedRect().adjusted(-1, -1, 1, 1);
        Sprite& sprite = sprites[i];
        sprite.topLeft = area.topLeft();
        sprite.image = QImage(area.size() * spriteOversample, QImage::Format_ARGB32_Premultiplied);
        sprite.image.fill(Qt::transparent);
        QPainter painter(&sprite.image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Placement puts the element in frame units, which are then scaled to pixels, shifted so
        // the area's corner is at 0,0, and oversampled.
        painter.setWorldTransform(part.placement * QTransform::fromScale(s, s) *
                                  QTransform::fromTranslate(-area.left(), -area.top()) *
                                  QTransform::fromScale(spriteOversample, spriteOversample));
        d.artwork->render(&painter, part.id, part.elementBounds);
    }
    return sprites;
}

// get() blocks until the worker has set its value, empties the future so the sprites are taken
// once, and rethrows anything drawSprites threw.
void CharacterRenderer::collectSprites() {
    if (m_drawing.valid())
        m_sprites = m_drawing.get();
}

void CharacterRenderer::ensureSprites() {
    collectSprites();
    // A size mismatch means there are no sprites yet, for example after setHeight, so they are
    // drawn on this thread.
    if (m_sprites.size() != m_data->parts.size())
        m_sprites = drawSprites(*m_data, scale());
}

// Polls without waiting, taking the worker's sprites only once they are ready.
bool CharacterRenderer::isPrepared() {
    if (m_drawing.valid() && m_drawing.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
        collectSprites();
    return !m_drawing.valid() && m_sprites.size() == m_data->parts.size();
}

bool CharacterRenderer::prepareInBackground(std::function<void()> done) {
    // Returns true when already prepared and false while a drawing is under way, without starting
    // a second one.
    if (isPrepared() || m_drawing.valid())
        return isPrepared();
    // The parts are handed over before "done" is reported, so whoever hears it finds them ready.
    auto parts = std::make_shared<std::promise<std::vector<Sprite>>>();
    m_drawing = parts->get_future();
    // The data is held by shared pointer and the scale fixed here. A later setHeight discards this
    // result.
    m_drawer = std::async(std::launch::async, [parts, data = m_data, s = scale(), done = std::move(done)] {
        parts->set_value(drawSprites(*data, s));
        if (done)
            done();
    });
    return false;
}

QImage CharacterRenderer::render(int animation, int frameIndex, int mouth) {
    const CharacterData& d = *m_data;
    ensureSprites();
    const Posed posed = pose(animation, frameIndex, mouth);
    const double s = scale();
    const QTransform toPixels =
        QTransform::fromScale(s, s) * QTransform::fromTranslate(m_origin.x(), m_origin.y());
    const QTransform fromPixels = QTransform::fromScale(1 / s, 1 / s);

    // Only where a part moved, appeared or went is drawn again over the last frame: a blink
    // touches the eyes alone.
    QRect area(QPoint(0, 0), m_canvasSize);
    // Partial redraw needs a kept frame of the current canvas size and a previous pose to compare
    // with.
    if (m_last.size() == m_canvasSize && m_lastPosed.world.size() == d.parts.size()) {
        QRectF moved;
        for (std::size_t i = 0; i < d.parts.size(); ++i) {
            if (posed.world[i] == m_lastPosed.world[i] && posed.opacity[i] == m_lastPosed.opacity[i])
                continue;
            // Both the old and new places are redrawn, so the spot a part left is cleared.
            moved |= (m_lastPosed.world[i] * toPixels).mapRect(d.parts[i].bounds);
            moved |= (posed.world[i] * toPixels).mapRect(d.parts[i].bounds);
        }
        // Three pixels of margin allow for antialiasing and rounding. Unchanged poses leave the
        // area empty, and the kept frame is returned as it is.
        area = moved.isEmpty() ? QRect() : moved.toAlignedRect().adjusted(-3, -3, 3, 3) & area;
    } else {
        // A new image holds no set pixels, and the full-canvas area clears it band by band below.
        m_last = QImage(m_canvasSize, QImage::Format_ARGB32_Premultiplied);
    }
    // Records what was redrawn, empty when nothing changed.
    m_changed = area;
    if (area.isEmpty())
        return m_last;
    std::vector<QTransform> placed(d.parts.size());
    std::vector<QRect> reach(d.parts.size());
    for (std::size_t i = 0; i < d.parts.size(); ++i) {
        const Sprite& sprite = m_sprites[i];
        if (posed.opacity[i] <= 0.001 || sprite.image.isNull())
            continue;
        // Undoes the oversampling and the sprite's offset, bringing sprite pixels back to frame
        // units before the pose and pixel scaling apply.
        const QTransform spriteToFrame =
            QTransform::fromScale(1.0 / spriteOversample, 1.0 / spriteOversample) *
            QTransform::fromTranslate(sprite.topLeft.x(), sprite.topLeft.y()) * fromPixels;
        placed[i] = spriteToFrame * posed.world[i] * toPixels;
        // The pixel box each sprite covers, used to skip parts outside a band.
        reach[i] = placed[i].mapRect(QRectF(sprite.image.rect())).toAlignedRect();
    }
    // Drawn in place: nobody else holds the last frame once it is shown.
    QPainter painter(&m_last);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // In bands a few dozen rows high: QPainter hands taller areas to a thread pool, whose
    // hand-offs cost more than the drawing at this size.
    constexpr int bandRows = 48;
    for (int top = area.top(); top <= area.bottom(); top += bandRows) {
        const QRect band = QRect(area.left(), top, area.width(), bandRows) & area;
        painter.resetTransform();
        painter.setClipRect(band);
        painter.setOpacity(1);
        // Source mode clears the band to transparent. SourceOver then paints parts in list order,
        // so later parts lie on top.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(band, Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        for (std::size_t i = 0; i < d.parts.size(); ++i) {
            if (!reach[i].intersects(band))
                continue;
            painter.setOpacity(posed.opacity[i]);
            painter.setWorldTransform(placed[i]);
            painter.drawImage(0, 0, m_sprites[i].image);
        }
    }
    painter.end();
    // Kept for the next call's comparison.
    m_lastPosed = posed;
    return m_last;
}

// Draws the whole canvas from the SVG on every call. It uses no sprites and leaves the kept frame
// and the changed area untouched.
QImage CharacterRenderer::renderFromSvg(int animation, int frameIndex, int mouth) {
    collectSprites(); // the artwork is this thread's again
    const CharacterData& d = *m_data;
    const Posed posed = pose(animation, frameIndex, mouth);
    QImage image(m_canvasSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QTransform toPixels =
        QTransform::fromScale(scale(), scale()) * QTransform::fromTranslate(m_origin.x(), m_origin.y());
    for (std::size_t i = 0; i < d.parts.size(); ++i) {
        const Part& part = d.parts[i];
        if (posed.opacity[i] <= 0.001 || part.elementBounds.isEmpty())
            continue;
        painter.setOpacity(posed.opacity[i]);
        painter.setWorldTransform(part.placement * posed.world[i] * toPixels);
        d.artwork->render(&painter, part.id, part.elementBounds);
    }
    painter.end();
    return image;
}

} // namespace agent
