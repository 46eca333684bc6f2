#pragma once

#include "speech_engine.hpp"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QTransform>

#include <memory>
#include <vector>

class QSvgRenderer;

namespace agent {

// Where a part stands at one moment of an animation, relative to its rest place.
struct PartPose {
    double rotate = 0; // degrees
    double tx = 0;
    double ty = 0;
    double scaleX = 1;
    double scaleY = 1;
    double opacity = 1;
};

struct Keyframe {
    double t = 0; // seconds
    PartPose pose;
    bool easeInOut = false; // easing of the segment that ends here
};

struct Track {
    int part = 0; // index into CharacterData::parts
    std::vector<Keyframe> keys;
};

struct Animation {
    QString name;
    double duration = 1; // seconds
    std::vector<Track> tracks;
};

struct Part {
    QString id;
    QRectF bounds;        // in frame coordinates
    QRectF elementBounds; // in the SVG element's own coordinates
    QTransform placement; // SVG element coordinates -> frame coordinates
    QPointF pivot;        // in frame coordinates
    int parent = -1;      // index into CharacterData::parts
    int mouth = -1;       // index into CharacterData::mouths, or -1 for every mouth
};

// A loaded character: its manifest and its parsed artwork.
struct CharacterData {
    QString filePath;
    QString name;
    QString artworkPath;
    QSizeF frameSize;
    int fps = 30;
    std::vector<Part> parts;
    QStringList mouths;
    std::vector<Animation> animations;
    int rest = -1; // indices into animations
    int speaking = -1;
    int moving = -1;
    SpeechVoice voice;
    std::shared_ptr<QSvgRenderer> artwork;

    int findAnimation(const QString& name) const; // without regard to case; -1 when missing
};

} // namespace agent
