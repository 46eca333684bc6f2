#pragma once

#include <QMetaType>
#include <QString>

namespace agent {

// One queued request of a character, as made by the caller.
struct Request {
    enum class Kind { Show, MoveTo, Play, Speak };
    Kind kind = Kind::Show;
    QString text; // animation name (Play) or words (Speak)
    int x = 0;    // MoveTo
    int y = 0;
};

} // namespace agent

Q_DECLARE_METATYPE(agent::Request)
