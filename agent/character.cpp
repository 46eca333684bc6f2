/*
 * Gives callers a handle on one character that forwards each request to its CharacterActor through
 * actor(). After detach() has cleared the pointer, actor() throws AgentError naming the id, so
 * every later call fails instead of touching a destroyed actor. setHeight checks its argument
 * before calling actor(), so a height of zero or below throws even on a detached handle.
 */
#include "character.hpp"

#include "agent_error.hpp"
#include "character_actor.hpp"

namespace agent {

Character::Character(QString id, CharacterActor* actor) : m_id(std::move(id)), m_actor(actor) {}

QString Character::id() const {
    return m_id;
}

// Each forwarding method goes through here, so this is the only place the null check is needed.
CharacterActor* Character::actor() const {
    if (m_actor == nullptr)
        throw AgentError(QStringLiteral("Il personaggio \"%1\" non è più disponibile: il controllo che lo "
                                        "conteneva è stato chiuso.")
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
        throw AgentError(
            QStringLiteral("Il personaggio \"%1\" non può avere altezza %2: l'altezza deve essere "
                           "un numero di pixel maggiore di zero.")
                .arg(m_id)
                .arg(pixels)
                .toStdString());
    actor()->setHeight(pixels);
}

void Character::speak(QString text) {
    actor()->requestSpeak(std::move(text));
}

void Character::detach() {
    // Only the pointer is cleared; m_id stays so later errors can still name the character.
    m_actor = nullptr;
}

} // namespace agent
