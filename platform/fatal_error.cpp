#include "platform/fatal_error.hpp"

#include "platform/dialogs.hpp"

#include <QMessageBox>

#include <cstdio>
#include <cstdlib>

namespace {

QtMessageHandler previousHandler = nullptr;

// Qt ends the program with an abort and an English message when no display can be opened:
// while the application object is being made, a fatal message means exactly that.
void whileOpeningDisplay(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtFatalMsg) {
        if (previousHandler != nullptr)
            previousHandler(type, context, message);
        return;
    }
    const QByteArray display = qgetenv("DISPLAY");
    std::fprintf(stderr,
                 "Zelvino: impossibile aprire lo schermo (display %s): il gioco ha bisogno di "
                 "un ambiente grafico.\n",
                 display.isEmpty() ? "non indicato" : ("\"" + display + "\"").constData());
    std::fflush(nullptr);
    std::_Exit(1);
}

int& openingDisplay(int& argc) {
    previousHandler = qInstallMessageHandler(whileOpeningDisplay);
    return argc;
}

} // namespace

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(openingDisplay(argc), argv) {
    qInstallMessageHandler(previousHandler);
}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        fail(std::current_exception());
    }
}

void GuardedApplication::fail(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        fail(QString::fromUtf8(e.what()));
    } catch (...) {
        fail(QStringLiteral("errore sconosciuto"));
    }
}

void GuardedApplication::fail(const QString& error) {
    static bool failing = false;
    const QString text =
        QStringLiteral("Si è verificato un errore e il programma verrà chiuso.\n\n%1").arg(error);
    std::fprintf(stderr, "Zelvino: %s\n", error.toLocal8Bit().constData());
    std::fflush(stderr);
    // A second failure while the box is up (or with no application object) ends at once.
    if (!failing && QApplication::instance()) {
        failing = true;
        QMessageBox box(QMessageBox::Critical, dialogs::applicationTitle(), text, QMessageBox::Ok);
        box.setTextFormat(Qt::PlainText);
        box.exec();
    }
    // Nothing of the interrupted handler, nor anything queued behind it, may run on: the
    // process ends here without unwinding through the toolkit.
    std::fflush(nullptr);
    std::_Exit(exitStatus());
}
