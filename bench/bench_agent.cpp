// Timed harness for the talking character: UI-thread time per request, speech start latency,
// load-to-first-frame time, and frame render time. Prints figures; run under Xvfb or offscreen.
#include "agent_control.hpp"
#include "audio_output.hpp"
#include "character.hpp"
#include "character_loader.hpp"
#include "character_renderer.hpp"
#include "character_window.hpp"
#include "load_key.hpp"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace agent;

namespace {

// The key given to every load of the character, and resolved to its file in section 4.
const QString merlinKey = QStringLiteral("C:\\WINDOWS\\msagent\\chars\\Merlin.acs");
const QString greeting = QStringLiteral("Allora attenzione, vi detto dei numeri e voi li scrivete quà sotto");

struct Stats {
    double median = 0;
    double p99 = 0;
    double max = 0;
    double mean = 0;
};

// Sorts its own copy; the median takes the upper middle for an even count, and the p99 index is
// size*99/100 clamped to the last, e.g. 5000 values give index 4950, and 50 values give index 49,
// the maximum. An empty list yields all zeros.
Stats statsOf(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    Stats s;
    if (v.empty())
        return s;
    s.median = v[v.size() / 2];
    s.p99 = v[std::min(v.size() - 1, v.size() * 99 / 100)];
    s.max = v.back();
    double sum = 0;
    for (double x : v)
        sum += x;
    s.mean = sum / double(v.size());
    return s;
}

// Nanoseconds turned into fractional milliseconds, so sub-microsecond calls still register.
double msSince(const QElapsedTimer& t) {
    return double(t.nsecsElapsed()) / 1e6;
}

// Runs the event loop until `done` holds or `ms` have passed.
void waitFor(const std::function<bool()>& done, int ms) {
    QElapsedTimer t;
    t.start();
    // Each pass runs a nested loop for about 2 ms, so timers, queued signals and audio keep
    // moving; `done` is checked only between passes, so the wait can overrun by about one pass. A
    // `done` that is always false just lets events run for `ms`.
    while (!done() && t.elapsed() < ms) {
        QEventLoop loop;
        QTimer::singleShot(2, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

// One line per figure: the label padded to 46 columns, then the median, p99 and max, and the goal
// as given.
void print(const char* what, const Stats& s, const char* goal) {
    std::printf("%-46s median %8.4f ms  p99 %8.4f ms  max %8.4f ms   (goal %s)\n", what, s.median, s.p99,
                s.max, goal);
}

// Time of each call, made `count` times, on a fresh control.
std::vector<double> timeCalls(int count, const std::function<void(Character&, int)>& call) {
    // Silent, so no sound output opens; each call to timeCalls builds and loads its own control.
    AgentControl control(nullptr, AgentOptions{.silent = true, .timeScale = 1});
    control.characters().load(QStringLiteral("Merlin"), merlinKey);
    auto merlin = control.characters().item(QStringLiteral("Merlin"));
    std::vector<double> times;
    times.reserve(count);
    // Each call is timed alone, only until it returns on this thread; nothing it sets going is
    // waited for.
    for (int i = 0; i < count; ++i) {
        QElapsedTimer t;
        t.start();
        call(*merlin, i);
        times.push_back(msSince(t));
    }
    return times;
}

// Records, against the shared clock, the time of the first Paint seen on any filtered object; `at`
// stays -1 until then. `clock` must be set before the filter is installed. Returning false lets
// the paint go through.
class FirstPaint : public QObject {
public:
    QElapsedTimer* clock = nullptr;
    double at = -1;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint && at < 0)
            at = msSince(*clock);
        return false;
    }
};

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    prepareSpeech();
    waitFor([] { return false; }, 200); // espeak-ng initialised in the background, as in the game
    std::printf("platform: %s\n", qPrintable(QGuiApplication::platformName()));

    // 1. UI-thread time per request.
    {
        const QString longText = greeting.repeated(50); // 3,300 characters
        print("request: show", statsOf(timeCalls(5000, [](Character& c, int) { c.show(); })), "< 0.1 ms");
        print("request: moveTo",
              statsOf(timeCalls(5000, [](Character& c, int i) { c.moveTo(i % 900, 175); })), "< 0.1 ms");
        print("request: play \"wave\"",
              statsOf(timeCalls(5000, [](Character& c, int) { c.play(QStringLiteral("wave")); })),
              "< 0.1 ms");
        print("request: speak (number words)",
              statsOf(timeCalls(300, [](Character& c, int) { c.speak(QStringLiteral("duecentoventuno")); })),
              "< 0.1 ms");
        print("request: speak (3,300 characters)",
              statsOf(timeCalls(100, [&](Character& c, int) { c.speak(longText); })), "< 0.1 ms");
        // Heights cycle over 200..209, so consecutive calls usually ask for a different height.
        print("setHeight (hidden character)",
              statsOf(timeCalls(200, [](Character& c, int i) { c.setHeight(200 + i % 10); })), "-");
    }

    // 2. A speak request at the head of the queue to its first audio written.
    {
        // Not silent here: the figures need the sound output.
        AgentControl control(nullptr, AgentOptions{.silent = false, .timeScale = 1});
        control.characters().load(QStringLiteral("Merlin"), merlinKey);
        auto merlin = control.characters().item(QStringLiteral("Merlin"));
        merlin->show(); // as in the game: the sound output connects once the character shows
        waitFor([] { return false; }, 2000);
        QElapsedTimer clock;
        clock.start();
        double headAt = 0;
        std::vector<double> idle;
        std::vector<double> queued;
        // Switched before each kind of round, so the audio-start handler files each latency under
        // the round now running.
        std::vector<double>* into = &idle;
        // Only Speak requests reset the head time; the moveTo ahead of a queued speak does not.
        QObject::connect(&control, &AgentControl::requestStarted, [&](const QString&, const Request& r) {
            if (r.kind == Request::Kind::Speak)
                headAt = msSince(clock);
        });
        std::vector<double> heard; // head of the queue to the first samples handed to the server
        // The handler waits inside the signal, in a nested loop, up to a second for the output's
        // written count to grow; an utterance whose samples never grow it adds nothing to `heard`,
        // which is why its count is printed apart.
        QObject::connect(&control, &AgentControl::speechAudioStarted, [&] {
            into->push_back(msSince(clock) - headAt);
            const qint64 before = control.audio().totalWritten();
            waitFor([&] { return control.audio().totalWritten() > before; }, 1000);
            if (control.audio().totalWritten() > before)
                heard.push_back(msSince(clock) - headAt);
        });
        int finished = 0;
        // Counts every finished request, whatever its kind.
        QObject::connect(&control, &AgentControl::requestFinished, [&] { ++finished; });
        const char* numbers[] = {"duecentoventuno", "novecentonovantanove", "trentatré",
                                 "settecentoquattordici", "centootto"};
        for (int round = 0; round < 5; ++round) {
            // Spoken as soon as asked: synthesis is part of the wait.
            into = &idle;
            const int before = finished;
            merlin->speak(QLatin1String(numbers[round]));
            waitFor([&] { return finished > before; }, 10000);
            // Behind another request: synthesised while waiting its turn.
            into = &queued;
            const int before2 = finished;
            merlin->moveTo(250 + round, 175, 100);
            merlin->speak(QLatin1String(numbers[round]));
            // Two requests were queued this time, the move and the speech, so both must finish.
            waitFor([&] { return finished > before2 + 1; }, 10000);
        }
        std::printf("sound output: %s\n", control.audio().isSilent() ? "none (silent clock)" : "open");
        std::printf("  idle rounds:");
        for (double v : idle)
            std::printf(" %.2f", v);
        std::printf(" ms\n");
        print("speak at head -> first audio (idle queue)", statsOf(idle), "< 15 ms");
        print("speak at head -> first audio (queued)", statsOf(queued), "< 15 ms");
        print("speak at head -> samples at the server", statsOf(heard), "< 40 ms");
        std::printf("  (%zu of %zu utterances reached the server:", heard.size(), idle.size() + queued.size());
        for (double v : heard)
            std::printf(" %.1f", v);
        std::printf(" ms)\n");
    }

    // 3. Load to first frame shown, with a window of the program already up, as in the game.
    {
        QWidget game;
        game.resize(400, 300);
        game.show();
        // Lets the game window appear before any timing starts.
        waitFor([] { return false; }, 200);
        std::vector<double> times;
        for (int i = 0; i < 10; ++i) {
            QElapsedTimer clock;
            clock.start();
            // A fresh control each time, so the first iteration is the cold load and the rest are
            // warm.
            AgentControl control(nullptr, AgentOptions{.silent = true, .timeScale = 1});
            control.characters().load(QStringLiteral("Merlin"), merlinKey);
            auto merlin = control.characters().item(QStringLiteral("Merlin"));
            FirstPaint probe;
            probe.clock = &clock;
            // The filter goes on each CharacterWindow among the top-level windows after loading
            // and before showing, so the first paint of any of them stops the wait.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (qobject_cast<CharacterWindow*>(w) != nullptr)
                    w->installEventFilter(&probe);
            merlin->setHeight(205);
            merlin->show();
            waitFor([&] { return probe.at >= 0; }, 5000);
            times.push_back(probe.at);
        }
        std::printf("  first (cold) load: %.2f ms\n", times.front());
        print("load + show -> first frame painted", statsOf(times), "< 50 ms");
    }

    // 4. Frame render time at height 205, every frame of every animation, nothing cached.
    {
        // Loads the character file directly and renders it without a control or window.
        auto data = std::make_shared<CharacterData>(loadCharacterFile(resolveLoadKey(merlinKey)));
        CharacterRenderer renderer(data);
        renderer.setHeight(205);
        QElapsedTimer partsClock;
        partsClock.start();
        renderer.render(data->rest, 0, 0); // draws every part from the SVG once
        std::printf("  parts drawn from the SVG once per height: %.2f ms\n", msSince(partsClock));
        std::vector<double> fresh;
        for (std::size_t a = 0; a < data->animations.size(); ++a) {
            for (int f = 0; f < renderer.frameCount(int(a)); ++f) {
                QElapsedTimer t;
                t.start();
                const QImage image =
                    renderer.render(int(a), f, int(f % std::max<qsizetype>(1, data->mouths.size())));
                // The window shape mask is built from the frame and counted in the `fresh` time.
                const QImage shape = image.createAlphaMask(Qt::ThresholdAlphaDither | Qt::MonoOnly);
                fresh.push_back(msSince(t));
            }
        }
        std::vector<double> drawOnly;
        for (std::size_t a = 0; a < data->animations.size(); ++a) {
            for (int f = 0; f < renderer.frameCount(int(a)); ++f) {
                QElapsedTimer t;
                t.start();
                // Second pass: mouth 0 and no mask, so only the drawing is timed.
                const QImage image = renderer.render(int(a), f, 0);
                drawOnly.push_back(msSince(t));
            }
        }
        print("frame drawing alone", statsOf(drawOnly), "-");
        std::printf("frames rendered: %zu at %dx%d (canvas %dx%d)\n", fresh.size(),
                    renderer.frameSize().width(), renderer.frameSize().height(),
                    renderer.canvasSize().width(), renderer.canvasSize().height());
        print("frame render + shape", statsOf(fresh), "< 4 ms");
    }
    return 0;
}
