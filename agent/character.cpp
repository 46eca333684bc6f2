#include "character.hpp"

#include "agent_error.hpp"
#include "character_actor.hpp"

namespace agent {

Character::Character(QString id, CharacterActor* actor) : m_id(std::move(id)), m_actor(actor) {}

QString Character::id() const {
    return m_id;
}

CharacterActor* Character::actor() const {
    if (m_actor == nullptr)
        throw AgentError(QStringLiteral("Character \"%1\" is no longer available: its control is gone")
                             .arg(m_id)
                             .toStdString());
    return m_actor;
}

void Character::show() {
    actor()->requestShow();
}

void Character::moveTo(int x, int y, int speedMs) {
    actor()->requestMoveTo(x, y, speedMs);
}

void Character::play(const QString& name) {
    actor()->requestPlay(name);
}

void Character::setHeight(int pixels) {
    if (pixels <= 0)
        throw AgentError(QStringLiteral("Character \"%1\": height %2 is not a positive number of pixels")
                             .arg(m_id)
                             .arg(pixels)
                             .toStdString());
    actor()->setHeight(pixels);
}

void Character::speak(QString text) {
    actor()->requestSpeak(std::move(text));
}

void Character::detach() {
    m_actor = nullptr;
}

} // namespace agent
