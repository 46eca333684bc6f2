#pragma once

#include "character_data.hpp"

#include <QString>

#include <memory>

namespace agent {

// Reading a character file ahead of its load, on a worker thread, so the UI thread finds it
// parsed. prefetchCharacter() starts the reading; loadCharacter() hands over what was read for
// that load key, waiting for it if need be and throwing the same AgentError a direct read would,
// or reads the file there and then when nothing was read ahead for the key and folder in use.
// What was read ahead serves one load.
void prefetchCharacter(const QString& loadKey);
std::shared_ptr<CharacterData> loadCharacter(const QString& loadKey);

} // namespace agent
