#pragma once

#include "character_data.hpp"

#include <QBitmap>
#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QRectF>
#include <QSize>
#include <QTransform>

#include <memory>
#include <unordered_map>
#include <vector>

namespace agent {

// Poses a character's parts for a moment of an animation and draws them at the window's pixel
// size. Frames are cached, since animations loop over the same few dozen frames.
class CharacterRenderer {
public:
    struct Frame {
        QPixmap pixmap;
        QBitmap mask;
    };

    explicit CharacterRenderer(std::shared_ptr<const CharacterData> data);

    const CharacterData& data() const { return *m_data; }
    // The frame is `pixels` tall; the canvas around it holds whatever the poses reach beyond it.
    void setHeight(int pixels);
    QSize frameSize() const { return m_frameSize; }
    QSize canvasSize() const { return m_canvasSize; }
    QPoint frameOrigin() const { return m_origin; } // the frame's top-left on the canvas

    // Frame index of time `seconds` into an animation (the last frame once it is over).
    int frameAt(int animation, double seconds) const;
    int frameCount(int animation) const;
    const Frame& frame(int animation, int frameIndex, int mouth);

    // Draws without the frame cache (benchmarks, tools).
    QImage render(int animation, int frameIndex, int mouth);
    // Draws every part straight from the SVG: slower, the reference for render().
    QImage renderFromSvg(int animation, int frameIndex, int mouth) const;

private:
    struct Posed {
        std::vector<QTransform> world; // frame coordinates, posed
        std::vector<double> opacity;   // 0 for a part not drawn
    };
    // mouth -2: every mouth shape at once (for the extent).
    Posed pose(int animation, int frameIndex, int mouth) const;

    struct Sprite {
        QImage image;   // the part at the current size, oversampled
        QPoint topLeft; // where it sits, in unposed frame pixels
    };
    double scale() const; // frame units -> pixels
    void buildSprites();

    std::shared_ptr<const CharacterData> m_data;
    std::vector<Sprite> m_sprites;
    QRectF m_extent; // frame coordinates
    QSize m_frameSize;
    QSize m_canvasSize;
    QPoint m_origin;
    std::unordered_map<quint64, Frame> m_cache;
};

} // namespace agent
