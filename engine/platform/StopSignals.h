#pragma once

namespace engine {

/// The stop signals (SIGINT, SIGTERM), taken for the whole life of the program from its first
/// line on, so that one that comes while the window still opens is not lost to SDL (which
/// turns them into a plain window close) or to the default action (which ends the program
/// without its orderly quit). The first stop signal is only remembered: the frame loop reads
/// it and quits in order. A second one ends the program at once, as a stopped program.
class StopSignals {
public:
    /// Takes the signals (once; later calls do nothing) and tells SDL to leave them alone.
    static void install();
    /// The first stop signal that came, or 0 when none did.
    static int pending();
    /// A name for the log ("SIGTERM").
    static const char* name(int sig);
};

} // namespace engine
