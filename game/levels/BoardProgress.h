#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/platform/ProgressStore.h"
#include "game/board/raycastingtoboard.h"

namespace game {

class BoardRestore;
class Picture;

/// Keeps a board's painting: watches the pen tip's placed gems (`pineddiamondList`) and
/// hands each new one (its tile, its number, the current number after it) to the store at the
/// end of the frame that placed it, one transaction per frame, written by the store's writer
/// thread (so a kill loses at most this frame's and the previous frame's gems); when the board opens it puts back what was
/// stored, quietly (no sparkle, no sound): every gem in its tile, the sliders, the finished
/// buttons, the open counts, the current number with its held gem. A finished board opens
/// finished, with "Paint again". A record that does not fit the picture is set aside with a log
/// line and the board starts fresh; of a damaged one every step that fits is put back, the
/// record is kept aside whole and the player is told how many gems could not be.
///
/// A finished free level is kept together with the level it opens (the same frame stores both),
/// so a board left before its win card, or one stored so by an earlier build, never keeps the
/// next level locked. The gems of an auto-fill run are kept when the run ends, with its charge:
/// a board left during a run (back, next, quitting or a kill) opens without them and the charge
/// is not spent.
///
/// Sits on its own object, made after "colors", so that its start runs after the board's.
class BoardProgress : public engine::Behaviour {
    GM_COMPONENT(BoardProgress)
public:
    /// `fingerprint` describes the picture (see fingerprintOf); a stored record must match it.
    /// `restored`: the stored painting as the board's build read it and put its gems back;
    /// without it the record is read and put back at the start, in one go.
    explicit BoardProgress(std::string fingerprint, std::shared_ptr<BoardRestore> restored = nullptr)
        : fingerprint_(std::move(fingerprint)), restored_(std::move(restored)) {}

    /// The object's name in a board scene.
    static constexpr const char* kObjectName = "board progress";
    /// The panel shown on a finished board, and its button.
    static constexpr const char* kFinishedPanel = "finished";
    static constexpr const char* kPaintAgain = "paintAgain";
    /// The panel's height at most (720 x 1280 layout) and its gap to the strip's edges.
    static constexpr float kFinishedPanelHeight = 170.0f;
    static constexpr float kFinishedPanelGap = 10.0f;
    /// Seconds without a placement after which the stored steps are synced to the disk.
    static constexpr float kSyncPause = 2.0f;

    /// A picture's fingerprint: "size WxH; palette #RRGGBB ...; grid <hash>".
    static std::string fingerprintOf(int width, int height, const std::vector<std::string>& paletteHex,
                                     const std::string& gridText);
    /// The fingerprint of a picture's board: its size, palette and cells.
    static std::string fingerprintOf(const Picture& picture);
    /// Where the difference between two fingerprints lies ("size", "palette", "grid"), or empty.
    static std::string difference(const std::string& stored, const std::string& wanted);

    /// The progress file's name, beside the preference file.
    static constexpr const char* kFileName = "progress.db";
    /// The store in use: on first use, kFileName beside the preference file (taking over the
    /// records earlier builds kept in the preference file), or in memory when the preferences are.
    static engine::ProgressStore& store();
    /// The store in use when one is open, else null (opens nothing).
    static engine::ProgressStore* storeIfOpen();
    /// Makes `store` the one in use (null: back to the one beside the preference file on next use).
    static void install(std::unique_ptr<engine::ProgressStore> store);
    /// The settings' erase of everything: the preferences and every board's progress, landing
    /// together. The boards are hidden at once and the preferences erased, not yet saved (as
    /// the rules have it); the boards' erase is final once the preferences' save has landed,
    /// and undone at the next start when it never did.
    static void eraseEverything();
    /// Erases one board's progress ("Paint again").
    static void erase(const std::string& board);

    /// The board's name in the store (its scene's name).
    const std::string& board() const { return board_; }
    /// Placements handed to the store so far (acknowledged by it or still being written).
    int recorded() const { return recorded_; }
    /// Starts the board again from the start: erases its record and reloads its scene.
    void paintAgain();
    /// Gems a running auto-fill has placed that the record keeps only once the run ends.
    int heldSteps() const { return static_cast<int>(runSteps_.size()); }

    const engine::MethodTable& methods() const override;

protected:
    void start() override;
    void lateUpdate() override;
    void onDestroy() override;
    std::string debugState() const override {
        return "recorded=" + std::to_string(recorded_) +
               (runSteps_.empty() ? std::string() : " held=" + std::to_string(runSteps_.size()));
    }

private:
    /// Settles a restored record on the started board: its gems (made already) join the tip's
    /// list, the counts, sliders and finished buttons follow, the current number is held.
    void settle(BoardRestore& restored);
    void showFinished();
    void keepPenOffOpenTile();
    /// The level a finished board opens, if it has not been stored yet.
    void keepUnlock();

    std::string fingerprint_;
    std::shared_ptr<BoardRestore> restored_;
    std::string board_;
    engine::Ref<engine::GameObject> tiles_;
    engine::Ref<raycastingtoboard> tip_;
    int recorded_ = 0;
    int storedCurrent_ = 0;
    bool storedFinished_ = false;
    bool hasRecord_ = false;
    float sinceCommit_ = 0.0f;
    bool syncAsked_ = false; // a sync was asked for since the last commit
    /// Placements of the running auto-fill run, handed over when it ends.
    std::vector<engine::ProgressStore::Step> runSteps_;
};

} // namespace game
