#include "agent_control.hpp"

#include "audio_output.hpp"

namespace agent {

AgentControl::AgentControl(QObject* parent, AgentOptions options)
    : QObject(parent), m_options(options), m_audio(new AudioOutput(options.silent, this)),
      m_characters(std::make_unique<Characters>(*this)) {
    qRegisterMetaType<agent::Request>();
}

AgentControl::~AgentControl() {
    m_characters->clear();
}

Characters& AgentControl::characters() {
    return *m_characters;
}

AudioOutput& AgentControl::audio() {
    return *m_audio;
}

void AgentControl::setRequestObserver(std::function<void(const QString&, const Request&)> observer) {
    m_observer = std::move(observer);
}

void AgentControl::noteRequest(const QString& characterId, const Request& request) {
    if (m_observer)
        m_observer(characterId, request);
}

} // namespace agent
