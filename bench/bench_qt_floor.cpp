// The floor for the start-up benchmark: a bare Qt window shown maximised, timed until the window
// system activates it. Run alone it prints its own wall time and peak memory; bench_startup runs
// it side by side with the game's start-up.
#include <QApplication>
#include <QMainWindow>
#include <QScreen>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>

namespace {

class FloorWindow : public QMainWindow {
protected:
    void changeEvent(QEvent* event) override {
        QMainWindow::changeEvent(event);
        if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
            QMetaObject::invokeMethod(
                qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
        }
    }
};

} // namespace

int main(int argc, char* argv[]) {
    const auto started = std::chrono::steady_clock::now();
    QApplication application(argc, argv);
    FloorWindow window;
    window.setWindowTitle(QStringLiteral("floor"));
    window.setGeometry(window.screen()->availableGeometry());
    window.showMaximized();
    window.activateWindow();
    QApplication::exec();
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("qt_floor: in-process %.1f ms, peak memory %ld KiB\n", ms, usage.ru_maxrss);
    std::fflush(stdout);
    // Tear-down is not part of the start-up being measured.
    std::_Exit(0);
}
