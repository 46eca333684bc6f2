#include "character_renderer.hpp"

#include <QPainter>
#include <QSvgRenderer>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace agent {

namespace {

constexpr std::size_t maxCachedFrames = 1500;

double easeInOut(double u) {
    return u * u * (3 - 2 * u);
}

PartPose poseOf(const Track& track, double t) {
    const auto& keys = track.keys;
    if (t <= keys.front().t)
        return keys.front().pose;
    if (t >= keys.back().t)
        return keys.back().pose;
    const auto next = std::upper_bound(keys.begin(), keys.end(), t,
                                       [](double value, const Keyframe& k) { return value < k.t; });
    const Keyframe& b = *next;
    const Keyframe& a = *(next - 1);
    double u = b.t > a.t ? (t - a.t) / (b.t - a.t) : 1.0;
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
    setHeight(int(std::lround(m_data->frameSize.height())));
}

void CharacterRenderer::setHeight(int pixels) {
    pixels = std::clamp(pixels, 8, 4000);
    const int width =
        std::max(1, int(std::lround(pixels * m_data->frameSize.width() / m_data->frameSize.height())));
    const QSize size(width, pixels);
    if (size == m_size)
        return;
    m_size = size;
    m_cache.clear();
}

int CharacterRenderer::frameCount(int animation) const {
    return std::max(1, int(std::ceil(m_data->animations[animation].duration * m_data->fps - 1e-9)) + 1);
}

int CharacterRenderer::frameAt(int animation, double seconds) const {
    const int index = int(std::floor(std::max(0.0, seconds) * m_data->fps));
    return std::min(index, frameCount(animation) - 1);
}

QImage CharacterRenderer::render(int animation, int frameIndex, int mouth) const {
    const CharacterData& d = *m_data;
    const Animation& anim = d.animations[animation];
    const double t = std::min(anim.duration, double(frameIndex) / d.fps);

    std::vector<PartPose> poses(d.parts.size());
    for (const Track& track : anim.tracks)
        poses[track.part] = poseOf(track, t);

    // Parents come before their children in the part list, so one pass resolves the chain.
    std::vector<QTransform> world(d.parts.size());
    std::vector<double> opacity(d.parts.size(), 1.0);
    std::vector<bool> visible(d.parts.size(), true);
    for (std::size_t i = 0; i < d.parts.size(); ++i) {
        const Part& part = d.parts[i];
        const PartPose& p = poses[i];
        QTransform local = QTransform::fromTranslate(-part.pivot.x(), -part.pivot.y());
        local *= QTransform::fromScale(p.scaleX, p.scaleY);
        QTransform rotation;
        rotation.rotate(p.rotate);
        local *= rotation;
        local *= QTransform::fromTranslate(part.pivot.x() + p.tx, part.pivot.y() + p.ty);
        world[i] = local;
        opacity[i] = p.opacity;
        visible[i] = part.mouth < 0 || part.mouth == mouth;
        if (part.parent >= 0) {
            world[i] *= world[part.parent];
            opacity[i] *= opacity[part.parent];
            visible[i] = visible[i] && visible[part.parent];
        }
    }

    QImage image(m_size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QTransform toPixels =
        QTransform::fromScale(m_size.width() / d.frameSize.width(), m_size.height() / d.frameSize.height());
    for (std::size_t i = 0; i < d.parts.size(); ++i) {
        if (!visible[i] || opacity[i] <= 0.001)
            continue;
        const Part& part = d.parts[i];
        painter.setOpacity(opacity[i]);
        painter.setWorldTransform(part.placement * world[i] * toPixels);
        d.artwork->render(&painter, part.id, part.elementBounds);
    }
    painter.end();
    return image;
}

const CharacterRenderer::Frame& CharacterRenderer::frame(int animation, int frameIndex, int mouth) {
    const quint64 key = (quint64(animation) << 40) | (quint64(frameIndex) << 8) | quint64(mouth + 1);
    const auto found = m_cache.find(key);
    if (found != m_cache.end())
        return found->second;
    if (m_cache.size() >= maxCachedFrames)
        m_cache.clear();
    const QImage image = render(animation, frameIndex, mouth);
    Frame f;
    f.mask = QBitmap::fromImage(image.createAlphaMask(Qt::ThresholdAlphaDither | Qt::MonoOnly));
    f.pixmap = QPixmap::fromImage(image);
    return m_cache.emplace(key, std::move(f)).first->second;
}

} // namespace agent
