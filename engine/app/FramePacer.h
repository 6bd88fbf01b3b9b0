#pragma once

namespace engine {

/// Decides after each frame of the windowed loop when the next one runs, so that a still
/// screen costs nothing: at once while anything moves (input, a change on screen, particles,
/// a task that waits for the next frame, a load), else asleep on the window's events until
/// the next task or delayed call is due (at most kLongestSleep, so that behaviours that look
/// at the clock still get their frame). Gems' facets flash for kShimmerHold seconds after the
/// last movement, then fade out over kShimmerFade seconds: a still board stops drawing. A
/// hidden window runs what moves at kHiddenStep and draws nothing.
class FramePacer {
public:
    static constexpr double kShimmerHold = 2.0;
    static constexpr double kShimmerFade = 0.5;
    static constexpr double kLongestSleep = 0.5;
    static constexpr double kHiddenStep = 0.1;
    /// How often a task that waits on a condition is asked while nothing else moves.
    static constexpr double kPollStep = 0.05;

    /// What a frame did, as the loop saw it.
    struct Frame {
        double now = 0; ///< seconds, on the loop's clock
        bool input = false; ///< events or scripted input arrived
        bool changed = false; ///< the picture changed (time apart)
        bool particles = false; ///< particles are alive
        bool gems = false; ///< gems are shown (they shimmer)
        bool loading = false; ///< a scene load or teardown is under way
        double nextWake = 1e30; ///< seconds until a task or delayed call is due (0: next frame)
        bool hidden = false; ///< the window is minimised or hidden
    };

    /// Takes the frame that just ran.
    void afterFrame(const Frame& f);
    /// Seconds the loop may sleep on events before the next frame (0: run it at once).
    double sleepFor() const { return sleep_; }
    /// The gems' shimmer for the next frame, 0 to 1.
    float shimmer() const { return shimmer_; }
    /// Whether the last frame counted as movement.
    bool moving() const { return moving_; }
    /// Whether the screensaver is held off: while things move (the player paints, a replay
    /// or the win sequence plays) and kScreenSaverHold seconds after; a still menu or board
    /// lets it come.
    bool holdsScreenSaver() const { return holdsScreenSaver_; }
    static constexpr double kScreenSaverHold = 5.0;

private:
    double lastMoving_ = -1e30;
    double sleep_ = 0;
    float shimmer_ = 1.0f;
    bool moving_ = true;
    bool holdsScreenSaver_ = true;
};

} // namespace engine
