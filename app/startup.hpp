#pragma once

#include "game_window/tavola.hpp"

class QApplication;

// The start of the program, shared by main, the tests that run the whole game and the start-up
// benchmark: what the application needs before the window (Italian texts on the standard
// buttons, the designed font faces mapped to installed ones) and the window's life from its
// first show to the end of the event loop.
namespace startup {

// Installs the Italian translations of Qt's own texts, the font substitutions and the
// application's style. Call once, right after the application object exists.
void prepareApplication(QApplication& application);

// Creates Tavola, loads and shows it, and runs the event loop. A failure while loading (no
// character file, say) shows the error box and ends the program with a non-zero status.
int runGame(Tavola::Dependencies dependencies = {});

} // namespace startup
