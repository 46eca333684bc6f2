#pragma once

#include <QLatin1StringView>
#include <QPoint>

// The program's pictures, compiled in as Qt resources. Linking zelvino_icons is
// enough to make them available: the resource initialiser travels with the library.
namespace icons {

// One 32x32 image: the window's icon and the program's own.
inline constexpr QLatin1StringView windowIcon{":/icons/zelvino.ico"};

// One 48x48 image: the pointer over the window's background.
inline constexpr QLatin1StringView pointer{":/icons/pointer.ico"};

// Where the pointer picture points: the tip of the wand's star, in image pixels.
inline constexpr QPoint pointerHotSpot{5, 5};

// Button pictures, each with a 32x32 and a 16x16 image.
inline constexpr QLatin1StringView faceSmile{":/icons/face_smile.ico"};
inline constexpr QLatin1StringView faceStraight{":/icons/face_straight.ico"};
inline constexpr QLatin1StringView faceLaugh{":/icons/face_laugh.ico"};
inline constexpr QLatin1StringView noEntry{":/icons/no_entry.ico"};

} // namespace icons
