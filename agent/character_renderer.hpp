#pragma once

#include "character_data.hpp"

#include <QImage>
#include <QPoint>
#include <QRectF>
#include <QSize>
#include <QTransform>

#include <functional>
#include <future>
#include <memory>
#include <vector>

namespace agent {

// Slow at both ends: keyframe segments marked so, and glides.
inline double easeInOut(double u) {
    return u * u * (3 - 2 * u);
}

// Poses a character's parts for a moment of an animation and draws them at the window's pixel
// size, from pictures of the parts drawn once per height; a frame is put together in well under
// a millisecond.
class CharacterRenderer {
public:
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

    // True once the parts are drawn for the current height, so frames come without waiting.
    bool isPrepared();
    // Starts drawing the parts for the current height on a worker thread, unless they are drawn
    // or being drawn already; `done` is called on that thread once they are there to take.
    // Returns isPrepared().
    bool prepareInBackground(std::function<void()> done);

    // A frame on the canvas. Draws the parts for the current height if they are not drawn yet,
    // and waits for them when they are being drawn.
    QImage render(int animation, int frameIndex, int mouth);
    // Where the last render() drew again; the rest of its frame is as the one before.
    QRect changedArea() const { return m_changed; }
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
    QImage m_last; // the last frame drawn, and its poses
    Posed m_lastPosed;
    QRect m_changed;
    QRectF m_extent; // frame coordinates
    QSize m_frameSize;
    QSize m_canvasSize;
    QPoint m_origin;
};

} // namespace agent
