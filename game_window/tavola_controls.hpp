#pragma once

#include <QPointer>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class PictureButton;

namespace agent {
class AgentControl;
}

// The controls of one load of the window, by their designed names. The form builder fills each
// one as it creates it from its design row.
struct TavolaControls {
    QLineEdit* Text1 = nullptr;
    QLineEdit* Text2 = nullptr;
    QLineEdit* Text3 = nullptr;
    QLabel* lblMessage = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* lblScore = nullptr;
    QLabel* lblScore1 = nullptr;
    QLabel* lblScore2 = nullptr;
    QLabel* lblTime = nullptr;
    PictureButton* cmdNext = nullptr;
    PictureButton* cmdExit = nullptr;
    QPushButton* Command3 = nullptr;
    QFrame* Picture1 = nullptr;
    QPointer<agent::AgentControl> Agent1;
};
