#pragma once

#include <QApplication>

#include <exception>
#include <utility>

// The application object of the game. An exception that escapes a handler is caught at the
// event-dispatch boundary and ends the program: one error box that names the error, then exit
// with a non-zero status once it is closed, so nothing runs on in a half-done state. Handlers that Qt
// calls from signals wrap themselves in guard() so no exception unwinds through Qt's frames.
class GuardedApplication : public QApplication {
public:
    GuardedApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // Shows the error box and ends the program; never returns.
    [[noreturn]] static void fail(const QString& error);
    [[noreturn]] static void fail(const std::exception_ptr& error);

    // Runs a handler; whatever it throws ends the program through fail().
    template <typename Handler> static void guard(Handler&& handler) noexcept {
        try {
            std::forward<Handler>(handler)();
        } catch (...) {
            fail(std::current_exception());
        }
    }

    static int exitStatus() { return 1; }
};
