/*
 * Keeps the loaded characters in a map keyed by lower-cased id. Each entry pairs the shared handle
 * given out by item() with the actor that the MakeActor callback made, and this collection deletes
 * that actor in clear().
 */
#include "characters.hpp"

#include "agent_error.hpp"
#include "character.hpp"
#include "character_actor.hpp"
#include "character_loader.hpp"
#include "load_key.hpp"

namespace agent {

Characters::Characters(MakeActor makeActor) : m_makeActor(std::move(makeActor)) {}

Characters::~Characters() {
    clear();
}

void Characters::load(const QString& id, const QString& loadKey) {
    if (id.isEmpty())
        throw AgentError("Impossibile caricare un personaggio senza un identificativo.");
    const QString key = id.toLower();
    // Ids that differ only in case collide: after loading "Merlin", loading "merlin" throws here,
    // before the file is read.
    if (m_entries.count(key) != 0)
        throw AgentError(QStringLiteral("Il personaggio con l'identificativo \"%1\" è già stato caricato.")
                             .arg(id)
                             .toStdString());
    auto data = std::make_shared<const CharacterData>(loadCharacterFile(resolveLoadKey(loadKey)));
    CharacterActor* actor = m_makeActor(id, std::move(data));
    m_entries[key] = Entry{std::make_shared<Character>(id, actor), actor};
}

std::shared_ptr<Character> Characters::item(const QString& id) {
    const auto it = m_entries.find(id.toLower());
    if (it == m_entries.end())
        throw AgentError(
            QStringLiteral("Nessun personaggio caricato ha l'identificativo \"%1\".").arg(id).toStdString());
    return it->second.handle;
}

void Characters::clear() {
    // The map is emptied before any handle is detached or any actor is deleted, and each handle is
    // detached before its own actor goes.
    auto entries = std::move(m_entries);
    m_entries.clear();
    for (auto& [key, entry] : entries) {
        entry.handle->detach();
        delete entry.actor;
    }
}

} // namespace agent
