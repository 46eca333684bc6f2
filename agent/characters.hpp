#pragma once

#include <QString>

#include <map>
#include <memory>

namespace agent {

class AgentControl;
class Character;
class CharacterActor;

// The control's collection of loaded characters, looked up by id without regard to case.
class Characters {
public:
    explicit Characters(AgentControl& control);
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

    AgentControl& m_control;
    std::map<QString, Entry> m_entries; // key: id in lower case
};

} // namespace agent
