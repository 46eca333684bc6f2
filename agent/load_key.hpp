#pragma once

#include <QString>

namespace agent {

// The folder the component keeps its characters in.
QString characterFolder();

// Turns a load key into the path of a character file: a key in the classic character folder
// (C:\WINDOWS\msagent\chars\<file>) maps onto characterFolder() matching <file> without regard
// to case; an absolute path is taken as it is. Throws AgentError for anything else.
QString resolveLoadKey(const QString& loadKey);

} // namespace agent
