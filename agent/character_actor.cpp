/*
 * Runs one character's requests strictly in order. Each request method wraps a Request in a
 * Pending and queues it, and startNext, posted through the event loop, moves the head into
 * m_active and starts its activity. One QTimer drives tick, which advances glides and speech, ends
 * non-looping animations, redraws the frame and stops the timer once isStill holds. Speech
 * synthesis and background drawing report back from other threads through the shared Mailbox,
 * whose target the destructor clears under its mutex. finishActive returns to rest, emits
 * requestFinished and schedules the next request; all times come from now(), scaled by
 * m_timeScale.
 */
#include "character_actor.hpp"

#include "agent_error.hpp"
#include "audio_output.hpp"
#include "balloon_window.hpp"
#include "character_window.hpp"

#include <QApplication>
#include <QRegularExpression>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <utility>

namespace agent {

namespace {

// Shortest ticker interval in milliseconds: glides use it as is, other activities use the larger
// of this and one frame, e.g. 33 ms at 30 fps.
constexpr int tickMs = 15;
// Used when requestMoveTo gets a negative speed; a speed of 0 is kept and means a jump.
constexpr int defaultGlideMs = 1000;
// Divided by m_timeScale when the timer starts, e.g. 750 ms of wall time at a time scale of 2.
constexpr double balloonLingerMs = 1500;
constexpr double quietLevel = 0.12; // loudness below which the mouth stays closed
constexpr int restAnimationEveryMs = 5000; // at rest the rest animation (a blink) plays this often

} // namespace

// A time scale of zero or below falls back to 1, so now() never stands still or runs backwards.
// m_data is declared before m_renderer and m_window, so it is already set when they read it here.
CharacterActor::CharacterActor(QString id, std::shared_ptr<const CharacterData> data, AudioOutput& audio,
                               double timeScale)
    : m_audio(audio), m_id(std::move(id)), m_data(std::move(data)), m_renderer(m_data),
      m_window(std::make_unique<CharacterWindow>(m_data->name)), m_balloon(std::make_unique<BalloonWindow>()),
      m_mailbox(std::make_shared<Mailbox>()), m_owner(SpeechEngine::newOwner()),
      m_timeScale(timeScale > 0 ? timeScale : 1.0) {
    // Callbacks from worker threads reach this object only through this pointer, which the
    // destructor clears.
    m_mailbox->target = this;
    m_clock.start();
    m_ticker.setTimerType(Qt::PreciseTimer);
    m_ticker.setInterval(tickMs);
    connect(&m_ticker, &QTimer::timeout, this, &CharacterActor::tick);
    // The interval is in wall time, e.g. 5000 ms at scale 1 and 500 ms at scale 10.
    m_restAgain.setInterval(int(restAnimationEveryMs / m_timeScale));
    connect(&m_restAgain, &QTimer::timeout, this, [this] {
        // Only replays the blink when nothing is queued or active and the rest animation is still
        // current; startAnimation does not push the start back as rest() does, so the blink really
        // plays.
        if (m_activity == Activity::None && !m_active && m_animation == m_data->rest) {
            startAnimation(m_data->rest, false);
            ensureTicking();
        }
    });
    m_balloonHide.setSingleShot(true);
    connect(&m_balloonHide, &QTimer::timeout, m_balloon.get(), &QWidget::hide);

    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen a 1024 by 768 area stands in for the available geometry.
    const QRect avail = screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    // Sets the current animation, which setLayout and every later updateFrame need, and starts the
    // blink timer.
    rest();
    m_window->setLayout(m_renderer.frameOrigin(), m_renderer.frameSize(), m_renderer.canvasSize());
    // The window is placed 120 pixels inside the top-left of the available area but stays hidden
    // until a Show request.
    m_window->moveCharacter(avail.topLeft() + QPoint(120, 120));
}

// Clearing the target under the mutex first means a worker callback has either already posted its
// call or sees null and drops its result.
CharacterActor::~CharacterActor() {
    {
        std::lock_guard lock(m_mailbox->mutex);
        m_mailbox->target = nullptr;
    }
    SpeechEngine::instance().cancel(m_owner);
    m_ticker.stop();
    m_restAgain.stop();
    m_balloonHide.stop();
}

// Nanoseconds to milliseconds, then scaled: 2,000,000 ns reads as 2 ms at scale 1 and 6 ms at
// scale 3.
double CharacterActor::now() const {
    return double(m_clock.nsecsElapsed()) / 1e6 * m_timeScale;
}

void CharacterActor::requestShow() {
    Pending p;
    p.request.kind = Request::Kind::Show;
    enqueue(std::move(p));
}

void CharacterActor::requestMoveTo(int x, int y, int speedMs) {
    Pending p;
    p.request = Request{Request::Kind::MoveTo, {}, x, y};
    p.speedMs = speedMs < 0 ? defaultGlideMs : speedMs;
    enqueue(std::move(p));
}

void CharacterActor::requestPlay(const QString& name) {
    // The name is resolved at the call so an unknown animation throws to the caller instead of
    // failing later in the queue; the index travels in the Pending.
    const int index = m_data->findAnimation(name);
    if (index < 0)
        throw AgentError(QStringLiteral("Il personaggio \"%1\" non ha l'animazione \"%2\".")
                             .arg(m_id, name)
                             .toStdString());
    Pending p;
    p.request = Request{Request::Kind::Play, name, 0, 0};
    p.animation = index;
    enqueue(std::move(p));
}

void CharacterActor::requestSpeak(QString text) {
    // Only the text waits in the queue; it is synthesised when its turn comes.
    Pending p;
    p.request = Request{Request::Kind::Speak, std::move(text), 0, 0};
    enqueue(std::move(p));
}

void CharacterActor::synthesizeActive() {
    // Each synthesis gets a fresh serial so onSynthesized can tell a result for the current
    // request from one for an earlier request.
    m_active->serial = m_nextSerial++;
    SpeechEngine::instance().synthesize(
        m_owner, m_active->request.text, m_data->voice,
        [mailbox = m_mailbox, serial = m_active->serial](const std::shared_ptr<const Utterance>& utterance) {
            std::lock_guard lock(mailbox->mutex);
            if (mailbox->target == nullptr)
                return;
            CharacterActor* target = mailbox->target;
            QMetaObject::invokeMethod(
                target, [target, serial, utterance] { target->onSynthesized(serial, utterance); },
                Qt::QueuedConnection);
        });
}

// Resetting m_shownKey on a hidden window makes the next updateFrame draw even if animation, frame
// and mouth are unchanged.
void CharacterActor::setHeight(int pixels) {
    m_renderer.setHeight(pixels);
    m_window->setLayout(m_renderer.frameOrigin(), m_renderer.frameSize(), m_renderer.canvasSize());
    // A hidden character draws its parts and its frame when it shows itself.
    if (m_window->isVisible())
        updateFrame(true);
    else
        m_shownKey = -1;
}

// When the drawing is not ready, its completion posts onFramesPrepared through the mailbox in the
// same way as speech results.
bool CharacterActor::prepareFrames() {
    return m_renderer.prepareInBackground([mailbox = m_mailbox] {
        std::lock_guard lock(mailbox->mutex);
        if (mailbox->target == nullptr)
            return;
        CharacterActor* target = mailbox->target;
        QMetaObject::invokeMethod(
            target, [target] { target->onFramesPrepared(); }, Qt::QueuedConnection);
    });
}

void CharacterActor::afterHostStarts(std::function<void()> then) {
    // The parts are drawn once the window the character works for is active, not while that
    // window starts up: at once when no such window is on screen, and after five seconds at most
    // for one that is never activated.
    const auto hostStarting = [] {
        // An active application means the host window has already started.
        if (QGuiApplication::applicationState() == Qt::ApplicationActive)
            return false;
        const QWidgetList windows = QApplication::topLevelWidgets();
        // Any visible top-level widget other than a character or balloon window counts as a host
        // window still starting.
        return std::any_of(windows.begin(), windows.end(), [](const QWidget* w) {
            return w->isVisible() && !qobject_cast<const CharacterWindow*>(w) &&
                   !qobject_cast<const BalloonWindow*>(w);
        });
    };
    if (!hostStarting()) {
        then();
        return;
    }
    // The shared slot and std::exchange make whichever of the state change or the timer fires
    // first run `then`, and the other finds it empty.
    auto pending = std::make_shared<std::function<void()>>(std::move(then));
    const auto once = [pending] {
        if (*pending)
            std::exchange(*pending, nullptr)();
    };
    // The connection stays after firing; later activations call once(), which then does nothing.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            [once](Qt::ApplicationState state) {
                if (state == Qt::ApplicationActive)
                    once();
            },
            Qt::QueuedConnection);
    // With this as context the timer is dropped if the actor is destroyed first.
    QTimer::singleShot(5000, this, once);
}

void CharacterActor::onFramesPrepared() {
    // A report from a drawing for an earlier height finds the parts gone: they are drawn again.
    if (m_activity == Activity::WaitingForFrames && prepareFrames())
        beginShowing();
}

void CharacterActor::enqueue(Pending pending) {
    emit requestMade(pending.request);
    m_queue.push_back(std::move(pending));
    scheduleNext();
}

// m_scheduled stops a second startNext from being posted; while a request is active nothing is
// posted, and finishActive calls this again.
void CharacterActor::scheduleNext() {
    if (m_scheduled || m_active || m_queue.empty())
        return;
    m_scheduled = true;
    // The queued call means startNext runs from the event loop, never inside the caller's request
    // method, so several calls in a row are all queued first.
    QMetaObject::invokeMethod(this, &CharacterActor::startNext, Qt::QueuedConnection);
}

void CharacterActor::startNext() {
    // Cleared first so a request queued during this run can schedule the next one.
    m_scheduled = false;
    if (m_active || m_queue.empty())
        return;
    m_active = std::make_unique<Pending>(std::move(m_queue.front()));
    m_queue.pop_front();
    emit requestStarted(m_active->request);
    // A slot on requestStarted may leave no active request; nothing is started then.
    if (!m_active)
        return;

    switch (m_active->request.kind) {
    case Request::Kind::Show:
        // Showing an already visible window completes at once.
        if (m_window->isVisible()) {
            finishActive();
            return;
        }
        // The UI thread goes on with other work while the parts are drawn.
        m_activity = Activity::WaitingForFrames;
        afterHostStarts([this] {
            if (prepareFrames())
                beginShowing();
        });
        return;
    case Request::Kind::MoveTo: {
        const QPoint target(m_active->request.x, m_active->request.y);
        // A speed of 0, or a target equal to the current position, jumps and finishes without
        // animating.
        if (m_active->speedMs == 0 || m_window->characterPos() == target) {
            m_window->moveCharacter(target);
            finishActive();
            return;
        }
        // The balloon is hidden because it was placed near the old position.
        m_balloon->hide();
        m_glideFrom = m_window->characterPos();
        m_glideTo = target;
        m_glideStart = now();
        m_glideDuration = m_active->speedMs;
        m_activity = Activity::Gliding;
        // The moving animation loops; the glide's own duration, checked in updateGlide, ends the
        // request.
        startAnimation(m_data->moving, true);
        break;
    }
    case Request::Kind::Play:
        // Played once; tick finishes the request when its duration has passed.
        m_activity = Activity::Playing;
        startAnimation(m_active->animation, false);
        break;
    case Request::Kind::Speak:
        // Text that is empty or only whitespace finishes at once with no balloon.
        if (m_active->request.text.trimmed().isEmpty()) {
            finishActive();
            return;
        }
        m_activity = Activity::WaitingForSpeech;
        // Until espeak-ng is initialised (a hung sound server can hold it for half a minute) the
        // words go on silently, paced by the text.
        if (SpeechEngine::instance().isReady()) {
            synthesizeActive();
        } else {
            SpeechEngine::instance().prepare();
            beginSpeaking(nullptr);
        }
        break;
    }
    // Glide, play and speech all need the ticker and a first frame.
    ensureTicking();
    updateFrame(false);
}

void CharacterActor::beginShowing() {
    // Looked up without regard to case; a character without a Show animation appears in its rest
    // pose and the request finishes at once.
    const int show = m_data->findAnimation(QStringLiteral("Show"));
    if (show >= 0)
        startAnimation(show, false);
    else
        rest();
    // Drawn before the window appears so it never shows a stale frame.
    updateFrame(true);
    m_window->show();
    // espeak-ng starts once there is a window on screen, well before the first words.
    SpeechEngine::instance().prepare();
    m_audio.prepare();
    ensureTicking();
    if (show < 0) {
        finishActive();
        return;
    }
    m_activity = Activity::Showing;
    updateFrame(false);
}

// The request is copied before reset because the signal needs it after m_active is gone.
void CharacterActor::finishActive() {
    if (!m_active)
        return;
    const Request done = m_active->request;
    m_active.reset();
    m_activity = Activity::None;
    if (m_animation != m_data->rest)
        rest();
    // Emitted after the state is cleared, so a slot sees an idle actor and may queue more;
    // scheduleNext then starts the next request.
    emit requestFinished(done);
    scheduleNext();
}

void CharacterActor::onSynthesized(quint64 serial, std::shared_ptr<const Utterance> utterance) {
    // Results for an earlier serial, or arriving after the request stopped waiting, are ignored.
    if (m_active && m_active->serial == serial && m_activity == Activity::WaitingForSpeech)
        beginSpeaking(std::move(utterance));
}

std::shared_ptr<const Utterance> CharacterActor::paceByLength(const QString& text) const {
    // espeak-ng could not speak: show the words at a reading pace instead.
    constexpr int sampleRate = 1000;
    // At 1000 samples per second one sample is one millisecond: in "hi there" the word "there"
    // starts at character 3 and appears at 225 ms.
    constexpr int msPerCharacter = 75;
    auto u = std::make_shared<Utterance>();
    u->ok = false;
    u->sampleRate = sampleRate;
    static const QRegularExpression word(QStringLiteral("\\S+"));
    for (auto it = word.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        u->words.push_back(SpeechWord{int(m.capturedStart()), int(m.capturedLength()),
                                      std::int64_t(m.capturedStart()) * msPerCharacter});
    }
    // One silent sample per millisecond, at least 1000: "hi there" has 8 characters, 600 ms,
    // raised to 1000 samples.
    u->pcm.assign(std::size_t(std::max<qsizetype>(text.size() * msPerCharacter, 1000)), 0);
    return u;
}

void CharacterActor::beginSpeaking(std::shared_ptr<const Utterance> utterance) {
    m_activity = Activity::Speaking;
    // A null result or one marked not ok is replaced by the text-paced utterance; only an ok
    // utterance is sent to the audio output.
    m_utterance = utterance && utterance->ok ? std::move(utterance) : paceByLength(m_active->request.text);
    m_nextWord = 0;
    m_mouth = 0;
    m_balloonHide.stop();
    if (m_utterance->ok)
        m_audio.play(m_utterance);
    m_speechStart = now();
    emit speechAudioStarted();
    // The text is set even on a hidden window, but the balloon is placed and shown only when the
    // character is visible.
    m_balloon->setText(m_active->request.text);
    if (m_window->isVisible()) {
        m_balloon->placeNear(m_window->characterRect(), *m_data);
        m_balloon->show();
    }
    startAnimation(m_data->speaking, true);
    ensureTicking();
}

void CharacterActor::endSpeaking() {
    // Shows the whole text even if the last word's sample was not reached before the end.
    m_balloon->reveal(int(m_active->request.text.size()));
    m_balloonHide.start(int(balloonLingerMs / m_timeScale));
    m_utterance.reset();
    m_mouth = 0;
    finishActive();
}

// Position is counted in samples, e.g. 500 ms at 22050 Hz is sample 11025; words whose sample has
// been reached are revealed, and reveal never moves back because of the max.
void CharacterActor::updateSpeech() {
    const Utterance& u = *m_utterance;
    const double elapsed = now() - m_speechStart;
    const auto position = std::int64_t(elapsed * u.sampleRate / 1000.0);
    const auto total = std::int64_t(u.pcm.size());

    int revealed = m_balloon->revealed();
    while (m_nextWord < u.words.size() && u.words[m_nextWord].sample <= position) {
        const SpeechWord& w = u.words[m_nextWord++];
        revealed = std::max(revealed, w.textStart + w.textLength);
    }
    m_balloon->reveal(revealed);

    const int mouths = int(m_data->mouths.size());
    if (mouths > 1 && !u.loudness.empty()) {
        // Each loudness slot covers a hundredth of a second: at 22050 Hz a slot is 220 samples, so
        // sample 11025 reads slot 50; past the last slot the level is 0 and the mouth closes.
        const std::size_t slot =
            std::size_t(std::max<std::int64_t>(0, position) / std::max(1, u.sampleRate / 100));
        const float level = slot < u.loudness.size() ? u.loudness[slot] : 0.0f;
        // Levels are mapped onto mouths 1 to mouths-1 above quietLevel, e.g. with 4 mouths a level
        // of 0.56 gives 1 + int(0.44 / 0.88 * 3) = 2. With real audio but no loudness, the mouth
        // keeps its value, 0 from beginSpeaking.
        m_mouth =
            level < quietLevel
                ? 0
                : std::clamp(1 + int((level - quietLevel) / (1 - quietLevel) * (mouths - 1)), 1, mouths - 1);
    } else if (mouths > 1 && !u.ok) {
        // No sound to follow: open and close at a talking pace.
        const int step = int(elapsed / 120);
        // 120 ms steps alternate open and closed, cycling the open mouths: with 3 mouths steps 0
        // to 4 give 1, 0, 2, 0, 1.
        m_mouth = step % 2 == 0 ? 1 + (step / 2) % (mouths - 1) : 0;
    }

    // Speech ends when the clock passes the last sample, real or silent.
    if (position >= total)
        endSpeaking();
}

void CharacterActor::updateGlide() {
    // Fraction of the glide elapsed, clamped to 0..1, then passed through easeInOut.
    const double u = std::clamp((now() - m_glideStart) / m_glideDuration, 0.0, 1.0);
    const double eased = easeInOut(u);
    const QPointF p = QPointF(m_glideFrom) + (QPointF(m_glideTo) - QPointF(m_glideFrom)) * eased;
    // At the end the exact target is used so rounding of the eased point cannot leave it a pixel
    // short.
    m_window->moveCharacter(u >= 1 ? m_glideTo : p.toPoint());
    if (u >= 1)
        finishActive();
}

void CharacterActor::rest() {
    // The rest pose stands still, drawing nothing; its animation (a blink) plays now and then.
    startAnimation(m_data->rest, false);
    // Pushing the start back by the animation's duration, in milliseconds, makes the rest
    // animation count as already finished, so isStill can hold and the ticker stop until
    // m_restAgain replays it.
    m_animationStart -= m_data->animations[m_data->rest].duration * 1000;
    m_restAgain.start();
}

// A hidden idle character is still at once; a visible one only after its rest animation has run
// out.
bool CharacterActor::isStill() const {
    return m_activity == Activity::None && !m_active && m_queue.empty() &&
           (!m_window->isVisible() ||
            (m_animation == m_data->rest &&
             now() - m_animationStart >= m_data->animations[m_animation].duration * 1000));
}

// Only resets the clock; the next updateFrame draws the change.
void CharacterActor::startAnimation(int animation, bool loop) {
    m_animation = animation;
    m_loop = loop;
    m_animationStart = now();
}

void CharacterActor::ensureTicking() {
    // A glide moves the window every few milliseconds; anything else changes once a frame.
    const int interval = m_activity == Activity::Gliding ? tickMs : std::max(tickMs, 1000 / m_data->fps);
    // Set only when different, since changing an active timer's interval restarts its countdown.
    if (m_ticker.interval() != interval)
        m_ticker.setInterval(interval);
    if (!m_ticker.isActive())
        m_ticker.start();
}

void CharacterActor::tick() {
    switch (m_activity) {
    case Activity::Gliding:
        updateGlide();
        break;
    case Activity::Speaking:
        updateSpeech();
        break;
    default:
        break;
    }
    // Glides and speech end on their own clocks; other non-looping animations either finish a Show
    // or Play request or fall back to rest.
    if (!m_loop && m_activity != Activity::Gliding && m_activity != Activity::Speaking) {
        const double seconds = (now() - m_animationStart) / 1000.0;
        if (seconds >= m_data->animations[m_animation].duration) {
            if (m_activity == Activity::Showing || m_activity == Activity::Playing)
                finishActive();
            else if (m_animation != m_data->rest)
                rest();
        }
    }
    updateFrame(false);
    // ensureTicking also updates the interval when the activity has changed, e.g. after a glide
    // ends.
    if (isStill())
        m_ticker.stop();
    else
        ensureTicking();
}

void CharacterActor::updateFrame(bool force) {
    if (!force && !m_window->isVisible())
        return;
    const Animation& anim = m_data->animations[m_animation];
    double seconds = (now() - m_animationStart) / 1000.0;
    // Looping animations wrap, e.g. 2.5 s into a 1 s loop draws at 0.5 s.
    if (m_loop)
        seconds = std::fmod(seconds, anim.duration);
    const int frame = m_renderer.frameAt(m_animation, seconds);
    const int mouth = m_data->mouths.isEmpty() ? -1 : m_mouth;
    // Packs animation, frame and mouth+1 (0 for no mouths) into one value, e.g. animation 2, frame
    // 5, mouth 1 gives (2 << 32) | (5 << 8) | 2; an equal key skips the redraw.
    const qint64 key = (qint64(m_animation) << 32) | (qint64(frame) << 8) | qint64(mouth + 1);
    if (!force && key == m_shownKey)
        return;
    m_shownKey = key;
    const QImage image = m_renderer.render(m_animation, frame, mouth);
    // A forced draw repaints the whole image, otherwise only the renderer's changed area.
    m_window->setFrame(image, force ? image.rect() : m_renderer.changedArea());
}

} // namespace agent
