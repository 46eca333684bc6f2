// Start-up and exercise figures for the game.
//
//   bench_startup [rounds]     runs the game's start-up and bench_qt_floor side by side, `rounds`
//                              times each (default 21), and prints medians of wall time and peak
//                              memory with their ratios; then the UI-thread time of one exercise.
//   bench_startup --once       one real start-up (application, translations, fonts, Tavola, the
//                              character and the speech engine) until the first exercise is ready,
//                              then exit.
//   bench_startup --exercise   the UI-thread time of one exercise: Enter on cmdNext until the next
//                              exercise is ready, with a silent character.
#include "agent/agent_control.hpp"
#include "app/startup.hpp"
#include "game_window/picture_button.hpp"
#include "platform/fatal_error.hpp"
#include "platform/random.hpp"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

int runOnce(int argc, char* argv[]) {
    GuardedApplication application(argc, argv);
    startup::prepareApplication(application);
    Tavola tavola;
    QObject::connect(&tavola, &Tavola::exerciseReady, [] {
        // Ready: the words are shown and the answer box has the focus. Tear-down is not measured.
        std::fflush(stdout);
        std::_Exit(0);
    });
    GuardedApplication::guard([&] { tavola.showTavola(); });
    return QApplication::exec();
}

// Never draws 0, so no exercise stops for the "inserisci numero" box.
class NoZeroRandom : public Random {
public:
    double next() override { return std::max(Random::next(), 0.001); }
};

void pressKey(QWidget* widget, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier,
                    key == Qt::Key_Return ? QStringLiteral("\r") : QString());
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

int runExercises(int argc, char* argv[]) {
    GuardedApplication application(argc, argv);
    startup::prepareApplication(application);
    Tavola::Dependencies dependencies;
    dependencies.random = std::make_shared<NoZeroRandom>();
    dependencies.agentFactory = [](QObject* parent) {
        return new agent::AgentControl(parent, agent::AgentOptions{.silent = true});
    };
    Tavola tavola(std::move(dependencies));
    int ready = 0;
    QObject::connect(&tavola, &Tavola::exerciseReady, [&ready] { ++ready; });
    GuardedApplication::guard([&] { tavola.showTavola(); });
    while (ready == 0) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    std::vector<double> micros;
    constexpr int exercises = 2000;
    for (int i = 0; i < exercises; ++i) {
        const TavolaControls& ui = tavola.controls();
        ui.Text3->setText(QStringLiteral("1"));
        pressKey(ui.Text3, Qt::Key_Return); // an answer: the focus goes to cmdNext
        const int before = ready;
        const auto start = Clock::now();
        pressKey(ui.cmdNext, Qt::Key_Return);
        const auto end = Clock::now();
        if (ready != before + 1) {
            std::fprintf(stderr, "exercise %d did not run\n", i);
            return 1;
        }
        micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        if (i % 50 == 0) {
            QApplication::processEvents(); // let the character's queue move on, as it would in play
        }
    }
    std::sort(micros.begin(), micros.end());
    std::printf(
        "one exercise (Enter on cmdNext until ready), UI thread, %d runs: median %.1f us, 90%% %.1f us, "
        "99%% %.1f us (goal < 1000 us)\n",
        exercises, micros[micros.size() / 2], micros[micros.size() * 9 / 10],
        micros[micros.size() * 99 / 100]);
    std::fflush(stdout);
    std::_Exit(0);
}

struct Run {
    double wallMs;
    long peakKiB;
};

std::optional<Run> timeChild(const std::string& program, const std::vector<std::string>& args) {
    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const auto& a : args) {
            argv.push_back(const_cast<char*>(a.c_str()));
        }
        argv.push_back(nullptr);
        const int devNull = ::open("/dev/null", O_WRONLY);
        dup2(devNull, STDOUT_FILENO);
        dup2(devNull, STDERR_FILENO);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, WNOHANG, &usage) == 0) {
        // A window the window manager never activates waits for a click for ever: give up on it.
        if (Clock::now() - start > std::chrono::seconds(20)) {
            kill(pid, SIGKILL);
            wait4(pid, &status, 0, &usage);
            return std::nullopt;
        }
        usleep(200);
    }
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed (status %d)\n", program.c_str(), status);
        std::exit(1);
    }
    return Run{ms, usage.ru_maxrss};
}

int stalled = 0;

// Runs it again when it stalls, a few times at most.
Run timeOrRetry(const std::string& program, const std::vector<std::string>& args) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (const std::optional<Run> run = timeChild(program, args)) {
            return *run;
        }
        ++stalled;
    }
    std::fprintf(stderr, "%s never became ready\n", program.c_str());
    std::exit(1);
}

template <typename T> T quantile(std::vector<T> values, int percent) {
    std::sort(values.begin(), values.end());
    return values[(values.size() - 1) * static_cast<std::size_t>(percent) / 100];
}

template <typename T> T median(const std::vector<T>& values) {
    return quantile(values, 50);
}

int runSideBySide(int rounds) {
    const std::filesystem::path here = std::filesystem::canonical("/proc/self/exe").parent_path();
    const std::string game = std::filesystem::canonical("/proc/self/exe").string();
    const std::string floor = (here / "bench_qt_floor").string();
    if (!std::getenv("DISPLAY") && !std::getenv("QT_QPA_PLATFORM")) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        std::printf("no DISPLAY: measuring on the offscreen platform\n");
    }
    // One warm-up each, so both start from a warm file cache.
    timeOrRetry(game, {"--once"});
    timeOrRetry(floor, {});
    std::vector<double> gameMs, floorMs, pairedRatio;
    std::vector<long> gameKiB, floorKiB;
    for (int i = 0; i < rounds; ++i) {
        // Each round runs both back to back, in turns first, so neither always follows the other
        // and a change in the machine's load falls on both.
        Run g{};
        Run f{};
        if (i % 2 == 0) {
            g = timeOrRetry(game, {"--once"});
            f = timeOrRetry(floor, {});
        } else {
            f = timeOrRetry(floor, {});
            g = timeOrRetry(game, {"--once"});
        }
        gameMs.push_back(g.wallMs);
        gameKiB.push_back(g.peakKiB);
        floorMs.push_back(f.wallMs);
        floorKiB.push_back(f.peakKiB);
        pairedRatio.push_back(g.wallMs / f.wallMs);
    }
    const double gm = median(gameMs), fm = median(floorMs);
    const long gk = median(gameKiB), fk = median(floorKiB);
    const char* display = std::getenv("DISPLAY");
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    std::printf(
        "start-up until the first exercise is ready, %d rounds side by side (display %s, platform %s):\n",
        rounds, display ? display : "-", platform ? platform : "default");
    std::printf("            median     (25%%-75%%)           peak memory\n");
    std::printf("  game      %7.1f ms  (%6.1f-%6.1f ms)  %7ld KiB\n", gm, quantile(gameMs, 25),
                quantile(gameMs, 75), gk);
    std::printf("  qt floor  %7.1f ms  (%6.1f-%6.1f ms)  %7ld KiB\n", fm, quantile(floorMs, 25),
                quantile(floorMs, 75), fk);
    std::printf("  ratio     %7.2f x (goal <= 1.50)            %5.2f x (goal <= 1.35)\n", gm / fm,
                static_cast<double>(gk) / static_cast<double>(fk));
    std::printf("  ratio of each round's pair, median %.2f x (25%%-75%%: %.2f-%.2f)\n", median(pairedRatio),
                quantile(pairedRatio, 25), quantile(pairedRatio, 75));
    if (stalled > 0) {
        std::printf("  %d runs were never activated by the window manager and were run again\n", stalled);
    }
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        execl(game.c_str(), game.c_str(), "--exercise", static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc > 1 && std::strcmp(argv[1], "--once") == 0) {
        return runOnce(argc, argv);
    }
    if (argc > 1 && std::strcmp(argv[1], "--exercise") == 0) {
        return runExercises(argc, argv);
    }
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
    return runSideBySide(rounds);
}
