/*
 * Builds the sound output and the character set, handing the set a factory (makeActor) that
 * creates each character's actor and relays its request and speech signals out of the control,
 * tagged with that character's id. The observer and keep-clear callbacks are read at each use, so
 * setting them later still reaches characters that already exist.
 */
#include "agent_control.hpp"

#include "audio_output.hpp"
#include "balloon_window.hpp"
#include "character_actor.hpp"

namespace agent {

AgentControl::AgentControl(QObject* parent, AgentOptions options)
    : QObject(parent), m_options(options), m_audio(new AudioOutput(options.silent, this)),
      m_characters(std::make_unique<Characters>(
          [this](const QString& id, std::shared_ptr<const CharacterData> data) { return makeActor(id, std::move(data)); })) {
    // Registering Request lets it travel through queued signal connections.
    qRegisterMetaType<agent::Request>();
}

AgentControl::~AgentControl() {
    // Clears the characters while the audio output and callbacks they use still exist.
    m_characters->clear();
}

Characters& AgentControl::characters() {
    return *m_characters;
}

void AgentControl::setRequestObserver(std::function<void(const QString&, const Request&)> observer) {
    m_observer = std::move(observer);
}

void AgentControl::setKeepClear(std::function<QList<QRect>()> rectangles) {
    m_keepClear = std::move(rectangles);
}

CharacterActor* AgentControl::makeActor(const QString& id, std::shared_ptr<const CharacterData> data) {
    auto* actor = new CharacterActor(id, std::move(data), *m_audio, m_options.timeScale);
    // The control outlives its characters.
    actor->balloon()->setKeepClear([this] { return m_keepClear ? m_keepClear() : QList<QRect>{}; });
    // Checks m_observer on every request, so an observer set or replaced later applies.
    connect(actor, &CharacterActor::requestMade, this, [this, id](const Request& r) {
        if (m_observer)
            m_observer(id, r);
    });
    connect(actor, &CharacterActor::requestStarted, this, [this, id](const Request& r) { emit requestStarted(id, r); });
    connect(actor, &CharacterActor::requestFinished, this, [this, id](const Request& r) { emit requestFinished(id, r); });
    connect(actor, &CharacterActor::speechAudioStarted, this, [this, id] { emit speechAudioStarted(id); });
    return actor;
}

} // namespace agent
