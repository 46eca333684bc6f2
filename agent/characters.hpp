#pragma once

#include <QString>

#include <functional>
#include <map>
#include <memory>

namespace agent {

class Character;
class CharacterActor;
struct CharacterData;

// The control's collection of loaded characters, looked up by id without regard to case.
class Characters {
public:
    // Makes the actor of a character just loaded.
    using MakeActor = std::function<CharacterActor*(const QString& id, std::shared_ptr<const CharacterData> data)>;
    explicit Characters(MakeActor makeActor);
    ~Characters();
    Characters(const Characters&) = delete;
    Characters& operator=(const Characters&) = delete;

    void load(const QString& id, const QString& loadKey); // AgentError naming the file and the problem
    std::shared_ptr<Character> item(const QString& id);   // AgentError for an unknown id

    // Detaches every handle and destroys the characters (the control's destructor).
    void clear();

private:
    struct Entry {
        std::shared_ptr<Character> handle;
        CharacterActor* actor = nullptr;
    };

    MakeActor m_makeActor;
    std::map<QString, Entry> m_entries; // key: id in lower case
};

} // namespace agent
