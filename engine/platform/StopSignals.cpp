#include "engine/platform/StopSignals.h"

#include <SDL2/SDL.h>
#include <atomic>
#include <csignal>

namespace engine {

namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM};
volatile std::sig_atomic_t firstStop = 0;

extern "C" void onStopSignal(int sig) {
    if (firstStop != 0) {
        // The orderly quit did not come in time: a second request ends the program now.
        std::signal(sig, SIG_DFL);
        std::raise(sig);
        return;
    }
    firstStop = sig;
}

} // namespace

void StopSignals::install() {
    static std::atomic<bool> installed{false};
    if (installed.exchange(true)) return;
    // SDL takes these signals itself when it starts, unless they are taken already; the hint
    // makes sure of it.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int sig : kStopSignals) sigaction(sig, &action, nullptr);
}

int StopSignals::pending() { return firstStop; }

const char* StopSignals::name(int sig) {
    if (sig == SIGINT) return "SIGINT";
    if (sig == SIGTERM) return "SIGTERM";
    return "a stop signal";
}

} // namespace engine
