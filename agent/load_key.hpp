#pragma once

#include <QString>

namespace agent {

// The folder the component keeps its characters in.
QString characterFolder();

// Turns a load key into the path of a character file: a key in the classic character folder
// (C:\WINDOWS\msagent\chars\<file>) maps onto characterFolder() matching <file> without regard
// to case, and must really be there (not a link to a file elsewhere); an absolute path is taken
// as it is. Throws AgentError for anything else.
QString resolveLoadKey(const QString& loadKey);

// Whether `path` lies inside `folder` (both canonical or both cleaned).
bool isInsideFolder(const QString& path, const QString& folder);

} // namespace agent
