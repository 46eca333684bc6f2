/*
 * Builds the guarded application, prepares it, and returns the game's event-loop status.
 */
#include "app/startup.hpp"
#include "platform/fatal_error.hpp"

int main(int argc, char* argv[]) {
    GuardedApplication application(argc, argv);
    startup::prepareApplication(application);
    return startup::runGame();
}
