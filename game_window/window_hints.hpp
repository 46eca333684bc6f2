#pragma once

class QWidget;

// What the window asks of an X11 window manager beyond Qt's own window flags. Each call does
// nothing off X11 (the offscreen platform of the tests, say).
namespace windowHints {

// True when the window runs on an X11 server.
bool available();

// A utility window: window managers then draw a narrow title bar with the close box alone and
// offer no minimise or maximise. Set before the window is first mapped.
void setUtilityType(QWidget* window);

// No taskbar or pager entry. Window managers drop this when a window is hidden, so it is set
// again before each show.
void setSkipTaskbar(QWidget* window);

// A fixed frame: border and title with the close box, and no move or resize. Set once the window
// manager has placed the window: set earlier, some refuse to let it fill the screen.
void setFixedFrame(QWidget* window);

} // namespace windowHints
