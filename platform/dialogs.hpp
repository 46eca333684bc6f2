#pragma once

#include <QString>

class QWidget;

// Modal message and input boxes that take button-set flags and return button codes as plain
// numbers, so the window's handlers read like the rules they follow. Each box is owned by the active window
// (or the given owner), and that window is activated again once the box has closed: without
// it, keys stop reaching the game after the first box on some window managers.
namespace dialogs {

// Flag values: a button set plus an icon plus a default button.
enum Flags : int {
    OkOnly = 0,
    OkCancel = 1,
    AbortRetryIgnore = 2,
    YesNoCancel = 3,
    YesNo = 4,
    RetryCancel = 5,
    Critical = 16,
    Question = 32,
    Exclamation = 48,
    Information = 64,
    DefaultButton1 = 0,
    DefaultButton2 = 256,
    DefaultButton3 = 512,
};

// Return codes: the button pressed.
enum Result : int { Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

// The program's title, used by any box given no title of its own.
QString applicationTitle();

// Shows the box and returns the button pressed. Escape answers Cancel or No where the box has
// one, and OK on a box with OK alone.
int messageBox(const QString& text, int flags = OkOnly, const QString& title = {}, QWidget* owner = nullptr);

// Shows the input box; returns the text typed on OK and the empty text on Cancel.
QString inputBox(const QString& prompt, const QString& title = {}, const QString& defaultText = {},
                 QWidget* owner = nullptr);

} // namespace dialogs
