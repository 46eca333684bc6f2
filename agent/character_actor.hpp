#pragma once

#include "character_data.hpp"
#include "character_renderer.hpp"
#include "request.hpp"

#include <QElapsedTimer>
#include <QObject>
#include <QPoint>
#include <QTimer>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace agent {

class AudioOutput;
class BalloonWindow;
class CharacterWindow;

// One loaded character at work: its request queue, animation clock, window, balloon and speech.
// Requests run one after another; each call only queues and returns. UI thread only.
class CharacterActor : public QObject {
    Q_OBJECT
public:
    // Speaks through `audio`; `timeScale` speeds its clock up (tests).
    CharacterActor(QString id, std::shared_ptr<const CharacterData> data, AudioOutput& audio, double timeScale);
    ~CharacterActor() override;

    const QString& id() const { return m_id; }
    void requestShow();
    void requestMoveTo(int x, int y, int speedMs);
    void requestPlay(const QString& name); // throws AgentError for an unknown name
    void requestSpeak(QString text);
    void setHeight(int pixels);

    BalloonWindow* balloon() const { return m_balloon.get(); }

signals:
    void requestMade(const agent::Request& request); // at the call, before it is queued
    void requestStarted(const agent::Request& request);
    void requestFinished(const agent::Request& request);
    void speechAudioStarted();

private:
    // Hands synthesised speech from the worker thread to this object while it lives.
    struct Mailbox {
        std::mutex mutex;
        CharacterActor* target = nullptr;
    };

    struct Pending {
        Request request;
        int animation = -1; // Play
        int speedMs = -1;   // MoveTo
        quint64 serial = 0; // Speak: its synthesis, once at the head of the queue
    };

    enum class Activity { None, WaitingForFrames, Showing, Gliding, Playing, WaitingForSpeech, Speaking };

    void enqueue(Pending pending);
    void scheduleNext();
    void startNext();
    void finishActive();
    // Starts drawing the parts in the background; true when they are drawn already.
    bool prepareFrames();
    // Runs `then` once the window the character works for has started (see the definition).
    void afterHostStarts(std::function<void()> then);
    void onFramesPrepared();
    void beginShowing();
    void onSynthesized(quint64 serial, std::shared_ptr<const Utterance> utterance);
    void synthesizeActive();
    void beginSpeaking(std::shared_ptr<const Utterance> utterance); // none: paced by the text
    void endSpeaking();
    void tick();
    void updateGlide();
    void updateSpeech();
    void updateFrame(bool force);
    void startAnimation(int animation, bool loop);
    void rest();
    bool isStill() const; // nothing to draw until something happens
    void ensureTicking();
    double now() const; // milliseconds of character time
    std::shared_ptr<const Utterance> paceByLength(const QString& text) const;

    AudioOutput& m_audio;
    QString m_id;
    std::shared_ptr<const CharacterData> m_data;
    CharacterRenderer m_renderer;
    std::unique_ptr<CharacterWindow> m_window;
    std::unique_ptr<BalloonWindow> m_balloon;
    std::shared_ptr<Mailbox> m_mailbox;
    quint64 m_owner = 0;
    quint64 m_nextSerial = 1;

    std::deque<Pending> m_queue;
    std::unique_ptr<Pending> m_active;
    bool m_scheduled = false;
    Activity m_activity = Activity::None;

    QElapsedTimer m_clock;
    QTimer m_ticker;
    QTimer m_balloonHide;
    QTimer m_restAgain;
    double m_timeScale = 1;

    int m_animation = -1;
    bool m_loop = true;
    double m_animationStart = 0;
    qint64 m_shownKey = -1;
    int m_mouth = 0;

    QPoint m_glideFrom;
    QPoint m_glideTo;
    double m_glideStart = 0;
    double m_glideDuration = 0;

    std::shared_ptr<const Utterance> m_utterance;
    double m_speechStart = 0;
    std::size_t m_nextWord = 0;
};

} // namespace agent
