#include "agent_control.hpp"

#include "audio_output.hpp"

#include <QTimer>

namespace agent {

AgentControl::AgentControl(QObject* parent, AgentOptions options)
    : QObject(parent), m_options(options), m_audio(new AudioOutput(options.silent, this)),
      m_characters(std::make_unique<Characters>(*this)) {
    qRegisterMetaType<agent::Request>();
    if (!m_options.silent) {
        // Opening the sound output takes a few milliseconds: do it once the window is up,
        // not in the middle of building it or of the first utterance.
        QTimer::singleShot(0, m_audio, [audio = m_audio] { audio->open(22050); });
    }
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
