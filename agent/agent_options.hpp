#pragma once

namespace agent {

// How a control runs: the game uses the defaults; tests silence the audio and speed time up.
struct AgentOptions {
    bool silent = false;    // never open an audio output: speech is paced by the same clock
    double timeScale = 1.0; // speeds animations, glides and speech pacing up (tests); 1.0 in the game
};

} // namespace agent
