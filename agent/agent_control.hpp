#pragma once

#include "agent_options.hpp"
#include "characters.hpp"
#include "request.hpp"

#include <QList>
#include <QObject>
#include <QRect>

#include <functional>
#include <memory>

namespace agent {

class AudioOutput;

// The talking-character control (the window's `Agent1`): owns the loaded characters, their
// windows and the sound output. Lives on the UI thread.
class AgentControl : public QObject {
    Q_OBJECT
public:
    explicit AgentControl(QObject* parent = nullptr, AgentOptions options = {});
    ~AgentControl() override; // drops queued requests, closes character windows, stops speech

    Characters& characters();
    // Called on the UI thread for every request made, in the order made, at the moment of the call.
    void setRequestObserver(std::function<void(const QString& characterId, const Request&)> observer);

    // What the host shows on screen, for the word balloons to keep clear of where they can.
    void setKeepClear(std::function<QList<QRect>()> rectangles);
    // The sound output its characters speak through.
    const AudioOutput& audio() const { return *m_audio; }

signals:
    void requestStarted(const QString& characterId, const agent::Request& request);
    void requestFinished(const QString& characterId, const agent::Request& request);
    // The first audio of an utterance went to the output (or, when silent, its clock started).
    void speechAudioStarted(const QString& characterId);

private:
    CharacterActor* makeActor(const QString& id, std::shared_ptr<const CharacterData> data);

    AgentOptions m_options;
    AudioOutput* m_audio = nullptr;
    std::function<void(const QString&, const Request&)> m_observer;
    std::function<QList<QRect>()> m_keepClear;
    std::unique_ptr<Characters> m_characters;
};

} // namespace agent
