#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "MonkeyGame.h"
#include "engine/core/GameObject.h"
#include "MonkeyScript.h"
#include "StoreAudit.h"

namespace monkey {

/// Plays events into the game and watches it: the one path both a seeded run and a replay
/// take, so that a replay breaks where the run broke. Checked after every frame: no error
/// line in the log, no frame over the limit outside a load, the back key led somewhere within
/// its time, a scene that opens is open to the player (consent given, its level unlocked);
/// after every step (a "check" event): the store's rules (StoreAudit), that a board left during
/// auto-fill paid for the gems it keeps, that the board on screen shows what its record keeps
/// with the pen within reach of it, and that the screen still answers input. Each invariant has
/// a name (kInvariants); a waived one is counted and told of once, and the run goes on.
class MonkeyRun {
public:
    struct Limits {
        /// Longest frame outside a load, in milliseconds of the main thread's processor time.
        double frameMs = 250.0;
        /// How far the pen tip may stray beyond the board's tiles, in world units.
        float penReach = 4.5f;
        /// Frames the back key has to lead somewhere.
        int backFrames = 150;
        /// Steps in a row that press the screen and change nothing before it counts as stuck.
        int deafSteps = 80;
        /// Steps in a row with nothing to press (outside loads and host waits) before it counts as stuck.
        int blankSteps = 40;
        /// Invariants told of and counted but not stopped at (known faults whose mends are due).
        std::set<std::string> waived;
    };

    /// The invariants' names, as --waive takes them.
    static constexpr const char* kInvariants =
        "log-error frame-time back-key stuck store-level store-flags store-charges finished-unlock record-restores "
        "locked-level auto-fill-paid consent-first pen-on-board";

    /// `game` has started.
    MonkeyRun(MonkeyGame& game, Limits limits) : game_(game), limits_(std::move(limits)), consentAtStart_(agreed()) {}

    /// Feeds one event (not Check) before the next frame.
    void apply(const MonkeyScript::Event& e);
    /// Runs the next frame; false once an invariant is broken.
    bool frame();
    /// The invariants of the end of a step; false once one is broken.
    bool check(int step);

    /// Frames run so far (the script's frame numbers: the next frame is frames() + 1).
    uint64_t frames() const { return frame_; }
    /// The broken invariant, or empty.
    const std::string& broken() const { return broken_; }
    const StoreAudit& store() const { return store_; }
    /// The longest frame outside loads so far, in processor milliseconds.
    double longestFrame() const { return longest_; }
    /// Waived invariants that broke, with their counts.
    std::string waivedSeen() const;
    /// Frames played per scene: "Home 1200, Level 800, ...".
    std::string scenesPlayed() const;
    /// Whether the game asked to leave (window closed by the game, host exit): the next step quits.
    bool leaving() const;

private:
    /// Reports a broken invariant; false when the run stops there (it is not waived).
    bool fail(const char* invariant, const std::string& why);
    /// A board may open only when its level is open.
    bool arrived(const std::string& scene);
    /// Follows auto-fill runs: one left before its end must not keep its gems for free.
    void watchAutoFill();
    bool checkLeftRun(std::string& why);
    /// The pen tip stays within reach of the board's tiles.
    bool penOnBoard(engine::GameObject& tip);
    std::string scene() const;
    static bool agreed();

    MonkeyGame& game_;
    Limits limits_;
    StoreAudit store_;
    uint64_t frame_ = 0;
    std::string broken_;
    std::map<std::string, uint64_t> sceneFrames_;
    std::map<std::string, int> waived_;
    double longest_ = 0;
    std::string lastScene_;
    uint64_t arrivedAt_ = 0; ///< the frame the active scene arrived in
    /// The board's tiles' extent on the ground (x and z), found once per board visit.
    bool extentKnown_ = false;
    float minX_ = 0, maxX_ = 0, minZ_ = 0, maxZ_ = 0;
    bool consentAtStart_ = false;
    // An auto-fill run under way, or one left before its end (checked at the step's end).
    struct AutoRun {
        bool active = false;
        std::string board;
        int charges = 0; ///< "autoCount" when it started
        int steps = 0; ///< gems in the board's record when it started
        uint64_t since = 0; ///< the frame it started in
    };
    AutoRun run_;
    AutoRun left_;

    // The back key's watch: what the screen was when it went down.
    bool backWatch_ = false;
    uint64_t backUntil_ = 0;
    std::string backScene_;
    int backPopups_ = 0;
    // Answers to input.
    bool pressed_ = false;
    int deafSteps_ = 0;
    uint64_t lastSignature_ = 0;
    int blankSteps_ = 0;
};

} // namespace monkey
