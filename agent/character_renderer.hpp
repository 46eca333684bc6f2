#pragma once

#include "character_data.hpp"

#include <QBitmap>
#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QRectF>
#include <QSize>
#include <QTransform>

#include <functional>
#include <future>
#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

namespace agent {

// Poses a character's parts for a moment of an animation and draws them at the window's pixel
// size, from pictures of the parts drawn once per height. The last few frames are kept; any
// other frame is put together afresh, in well under a millisecond.
class CharacterRenderer {
public:
    struct Frame {
        QPixmap pixmap;
        QBitmap mask;
    };

    explicit CharacterRenderer(std::shared_ptr<const CharacterData> data);
    ~CharacterRenderer(); // waits for parts being drawn in the background
    CharacterRenderer(const CharacterRenderer&) = delete;
    CharacterRenderer& operator=(const CharacterRenderer&) = delete;

    const CharacterData& data() const { return *m_data; }
    // The frame is `pixels` tall; the canvas around it holds whatever the poses reach beyond it.
    void setHeight(int pixels);
    QSize frameSize() const { return m_frameSize; }
    QSize canvasSize() const { return m_canvasSize; }
    QPoint frameOrigin() const { return m_origin; } // the frame's top-left on the canvas

    // Frame index of time `seconds` into an animation (the last frame once it is over).
    int frameAt(int animation, double seconds) const;
    int frameCount(int animation) const;
    // Draws the parts for the current height if they are not drawn yet; blocks until they are.
    const Frame& frame(int animation, int frameIndex, int mouth);

    // True once the parts are drawn for the current height, so frames come without waiting.
    bool isPrepared();
    // Starts drawing the parts for the current height on a worker thread, unless they are drawn
    // or being drawn already; `done` is called on that thread once they are there to take.
    // Returns isPrepared().
    bool prepareInBackground(std::function<void()> done);

    // Draws without the frame cache (benchmarks, tools).
    QImage render(int animation, int frameIndex, int mouth);
    // Draws every part straight from the SVG: slower, the reference for render().
    QImage renderFromSvg(int animation, int frameIndex, int mouth);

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
    static std::vector<Sprite> drawSprites(const CharacterData& data, double scale);
    // Waits for parts being drawn in the background and takes them.
    void collectSprites();
    void ensureSprites();

    std::shared_ptr<const CharacterData> m_data;
    std::vector<Sprite> m_sprites;
    // Parts being drawn on a worker; only that thread touches the artwork meanwhile.
    std::future<std::vector<Sprite>> m_drawing;
    // The worker itself: it reports "done" only after the parts are in m_drawing.
    std::future<void> m_drawer;
    QRectF m_extent; // frame coordinates
    QSize m_frameSize;
    QSize m_canvasSize;
    QPoint m_origin;

    using CacheEntry = std::pair<quint64, Frame>;
    std::list<CacheEntry> m_cache; // most recently used first
    std::unordered_map<quint64, std::list<CacheEntry>::iterator> m_cacheIndex;
};

} // namespace agent
