#pragma once

#include "game_window/tavola_controls.hpp"

class QAction;
class QLabel;
class QMenuBar;
class QWidget;

// Builds the designed window from the design tables: the controls on a new drawing surface, in
// one pass, each put straight into its member of TavolaControls; and the menu bar.
namespace formBuilder {

struct Form {
    QWidget* surface = nullptr; // owns the controls; the caller takes it
    TavolaControls controls;
};

struct Menus {
    QMenuBar* bar = nullptr; // owns the menus; the caller takes it
    QAction* Next = nullptr; // the one entry with a handler
};

Form buildForm();
Menus buildMenus();

// An autosized label's size: its caption in its font, plus its border, with no indent or margin.
void fitToCaption(QLabel* label);

} // namespace formBuilder
