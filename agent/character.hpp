#pragma once

#include <QString>

namespace agent {

class CharacterActor;

// A handle on a loaded character. Handles are shared; once the control that loaded the character
// is destroyed every call throws AgentError. All calls belong to the UI thread.
class Character {
public:
    Character(QString id, CharacterActor* actor);

    QString id() const;
    void show();                                 // queued
    void moveTo(int x, int y, int speedMs = -1); // queued; -1 = about one second, 0 = jump
    void play(const QString& name);              // queued; case-insensitive; unknown name throws at once
    void setHeight(int pixels);                  // immediate, queues nothing
    void speak(QString text);                    // queued; empty text completes at once, no balloon

    // Cuts the handle off its character when the control goes away.
    void detach();

private:
    CharacterActor* actor() const;

    QString m_id;
    CharacterActor* m_actor = nullptr;
};

} // namespace agent
