#pragma once

#include <stdexcept>

namespace agent {

// Every failure of the character component: a bad load key or character file, an unknown id or
// animation, a call on a character whose control is gone.
class AgentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace agent
