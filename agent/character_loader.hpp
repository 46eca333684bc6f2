#pragma once

#include "character_data.hpp"

namespace agent {

// Reads a character file (JSON manifest plus SVG artwork). Throws AgentError naming the file and
// what is wrong with it.
CharacterData loadCharacterFile(const QString& path);

} // namespace agent
