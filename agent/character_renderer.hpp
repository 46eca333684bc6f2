#pragma once

#include "character_data.hpp"

#include <QBitmap>
#include <QImage>
#include <QPixmap>
#include <QSize>

#include <memory>
#include <unordered_map>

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
    void setHeight(int pixels);
    QSize pixelSize() const { return m_size; }

    // Frame index of time `seconds` into an animation (the last frame once it is over).
    int frameAt(int animation, double seconds) const;
    int frameCount(int animation) const;
    const Frame& frame(int animation, int frameIndex, int mouth);

    // Draws without the cache (benchmarks).
    QImage render(int animation, int frameIndex, int mouth) const;

private:
    std::shared_ptr<const CharacterData> m_data;
    QSize m_size;
    std::unordered_map<quint64, Frame> m_cache;
};

} // namespace agent
