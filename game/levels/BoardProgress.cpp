#include "game/levels/BoardProgress.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/Localization.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/LocalizedText.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/UiFactory.h"
#include "game/board/raycastingtoboard.h"
#include "game/levels/BoardRestore.h"
#include "game/levels/StorageNotice.h"
#include "game/picture/Picture.h"
#include "game/theme/CardColours.h"

#include <chrono>
#include <unistd.h>

namespace game {

namespace {

using engine::ProgressStore;

// Returned by reference, so store() and install() can replace what it holds.
std::unique_ptr<ProgressStore>& installed() {
    (void)engine::Log::verbose(); // the log outlives the store, whose destructor may log
    static std::unique_ptr<ProgressStore> store;
    return store;
}

/// The preference store's generation the store in use was opened for; -1: installed by hand.
int& openedFor() {
    static int generation = -1;
    return generation;
}

// The whole name must be a number: "12" gives 12, while "12a", an empty name or a value too large
// for int gives false. After false, `out` is not to be used.
bool numberOf(const std::string& name, int& out) {
    if (name.empty()) return false;
    auto [ptr, ec] = std::from_chars(name.data(), name.data() + name.size(), out);
    return ec == std::errc() && ptr == name.data() + name.size();
}

/// The part of a fingerprint that starts with `label`.
std::string part(const std::string& fp, const std::string& label) {
    // In "size 4x3; palette #a #b; grid 00ff" the label "palette" yields "palette #a #b". The last
    // part has no "; " after it and runs to the end; a missing label yields an empty string.
    size_t at = fp.find(label + " ");
    if (at == std::string::npos) return {};
    size_t end = fp.find("; ", at);
    return fp.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

// Numbers count from 1 and children from 0, so number 3 is child 2. Null when there is no
// container or the number is out of range.
engine::Transform* buttonOf(int number) {
    engine::GameObject* container = engine::find("container");
    if (!container || number < 1 || number > container->transform().childCount()) return nullptr;
    return container->transform().child(number - 1);
}

// Takes a null button, so a result of buttonOf() can be passed in untested.
engine::Slider* sliderOf(engine::Transform* button) {
    engine::Transform* bar = button ? button->child(1) : nullptr;
    return bar ? bar->gameObject()->getComponent<engine::Slider>() : nullptr;
}

} // namespace

// The result is stored with each record and compared on opening, so a change to its format or hash
// constants makes every record stored before it differ and be set aside.
std::string BoardProgress::fingerprintOf(int width, int height, const std::vector<std::string>& paletteHex,
                                         const std::string& gridText) {
    std::string fp = "size " + std::to_string(width) + "x" + std::to_string(height) + "; palette";
    for (const std::string& hex : paletteHex) fp += " " + hex;
    // FNV-1a over the grid's cells: a changed drawing of the same size and palette also shows.
    std::uint64_t h = 1469598103934665603ull;
    for (char c : gridText) {
        // The cast keeps bytes above 127 from being sign-extended, which would make the hash
        // depend on whether char is signed.
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    // Sixteen hex digits, zero-padded, and the terminator.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
    return fp + "; grid " + hex;
}

std::string BoardProgress::fingerprintOf(const Picture& picture) {
    std::vector<std::string> palette;
    for (const Picture::Colour& c : picture.colours()) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "#%02X%02X%02X", c.r, c.g, c.b);
        palette.emplace_back(hex);
    }
    std::string grid;
    grid.reserve(static_cast<size_t>(picture.width() * picture.height()) * 2);
    for (int row = 0; row < picture.height(); ++row)
        for (int col = 0; col < picture.width(); ++col) grid += Picture::tileName(picture.cell(col, row)) + ",";
    return fingerprintOf(picture.width(), picture.height(), palette, grid);
}

// Names the first part that differs, in the order size, palette, grid. If these agree but the
// strings still differ, the answer is "layout", so an empty result means that the two are
// identical.
std::string BoardProgress::difference(const std::string& stored, const std::string& wanted) {
    for (const char* label : {"size", "palette", "grid"})
        if (part(stored, label) != part(wanted, label)) return label;
    return stored == wanted ? std::string() : std::string("layout");
}

ProgressStore& BoardProgress::store() {
    auto& store = installed();
    // The records live beside the preference file: another preference store, another folder.
    if (store && openedFor() >= 0 && openedFor() != engine::Prefs::generation()) store.reset();
    if (!store) {
        engine::PrefStore& prefs = engine::Prefs::store();
        if (prefs.inMemory()) store = std::make_unique<ProgressStore>(std::filesystem::path());
        else store = std::make_unique<ProgressStore>(prefs.path().parent_path() / kFileName, prefs.path());
        // An erase of everything is final once the preferences hold its mark.
        store->settleErase(prefs.eraseMark());
        openedFor() = engine::Prefs::generation();
    }
    return *store;
}

ProgressStore* BoardProgress::storeIfOpen() {
    auto& store = installed();
    if (store && openedFor() >= 0 && openedFor() != engine::Prefs::generation()) return nullptr;
    return store.get();
}

void BoardProgress::install(std::unique_ptr<ProgressStore> store) {
    installed() = std::move(store);
    // After a null install the 0 is only a filler: the next store() finds no store, opens one and
    // writes the real generation.
    openedFor() = installed() ? -1 : 0;
}

void BoardProgress::eraseEverything() {
    // The boards first, hidden under a mark; the preferences' erase carries the same mark, so
    // whichever moment the program ends the next start finds both erased or neither.
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const std::string mark = std::to_string(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()) + "-" +
                             std::to_string(::getpid());
    store().markErased(mark, engine::Prefs::store().eraseMark());
    engine::Prefs::deleteAll(mark);
}

void BoardProgress::erase(const std::string& board) {
    store().erase(board);
    store().sync();
}

const engine::MethodTable& BoardProgress::methods() const {
    static const engine::MethodTable table{engine::method(kPaintAgain, &BoardProgress::paintAgain)};
    return table;
}

void BoardProgress::start() {
    board_ = gameObject()->scene() ? gameObject()->scene()->name() : std::string();
    raycastingtoboard* tip = raycastingtoboard::inScene();
    tip_ = tip;
    engine::GameObject* colors = engine::find("colors");
    if (colors && colors->transform().childCount() > 0) tiles_ = colors->transform().child(0)->gameObject();
    if (!tip || !tiles_ || board_.empty()) {
        engine::Log::warning("Board progress: no board to keep in this scene");
        setEnabled(false);
        return;
    }

    std::shared_ptr<BoardRestore> restored = std::move(restored_);
    engine::Transform& group = tiles_->transform();
    if (!restored) {
        std::vector<int> numbers(static_cast<size_t>(group.childCount()), 0);
        for (int i = 0; i < group.childCount(); ++i)
            if (!numberOf(group.child(i)->gameObject()->name(), numbers[static_cast<size_t>(i)]))
                numbers[static_cast<size_t>(i)] = 0;
        restored = std::make_shared<BoardRestore>(board_, fingerprint_, std::move(numbers));
    }
    restored->check();
    switch (restored->outcome()) {
        case BoardRestore::Outcome::Fresh: break;
        case BoardRestore::Outcome::Unreadable:
            engine::Log::error("Board progress: the record of " + board_ + " cannot be read (" + restored->problem() +
                               "); set it aside and starting fresh");
            store().setAside(board_, "unreadable: " + restored->problem());
            break;
        case BoardRestore::Outcome::OtherPicture:
            engine::Log::warning("Board progress: the record of " + board_ + " was made for another " +
                                 restored->problem() + " of its picture; set it aside and starting fresh");
            store().setAside(board_, "picture changed: " + restored->problem());
            break;
        case BoardRestore::Outcome::Restore:
            // Gems the build has not made yet are made now.
            restored->makeGems(restored->gemsLeft(), group,
                               {tip->diamond.get(), tip->materialsfordiamonds, &tip->transform()});
            settle(*restored);
            if (restored->dropped() > 0) {
                // Only what fits is kept as the board's record; the whole one stays aside.
                ProgressStore::Record kept = restored->kept();
                kept.finished = tip->large > 0 && tip->count == tip->large;
                const int lost = restored->dropped();
                engine::Log::error("Board progress: the record of " + board_ + " is damaged (" + restored->damage() +
                                   "); " + std::to_string(kept.steps.size()) + " gems put back, " +
                                   std::to_string(lost) + " could not be, the whole record kept aside");
                store().rewrite(board_, kept, "damaged: " + restored->damage());
                std::string text = engine::Localization::text("storage.gemsLost");
                if (size_t at = text.find("{count}"); at != std::string::npos)
                    text.replace(at, 7, std::to_string(lost));
                StorageNotice::tellOnce("gems lost " + board_, text);
            }
            break;
    }
    recorded_ = static_cast<int>(tip->pineddiamondList.size());
    storedCurrent_ = tip->presentdiamond;
    storedFinished_ = tip->large > 0 && tip->count == tip->large;
}

void BoardProgress::settle(BoardRestore& restored) {
    raycastingtoboard* tip = raycastingtoboard::inScene();
    const int n = tip->large;
    const int current = restored.kept().current;
    // The held gem of number 1 goes; the stored gems, made quietly in their tiles (no sparkle,
    // bob or sound), are the tip's placed ones.
    if (tip->pineddiamond) engine::destroy(tip->pineddiamond.get());
    std::vector<engine::Ref<engine::GameObject>> gems = restored.takeGems();
    if (tip->pineddiamondList.empty()) tip->pineddiamondList = std::move(gems);
    else tip->pineddiamondList.insert(tip->pineddiamondList.end(), gems.begin(), gems.end());
    const std::vector<int>& placed = restored.placedPerNumber();
    auto& counts = *tip->highestnumberonboard;
    for (int k = 1; k <= n; ++k) {
        const int done = static_cast<size_t>(k - 1) < placed.size() ? placed[static_cast<size_t>(k - 1)] : 0;
        if (static_cast<size_t>(k - 1) < counts.size()) counts[static_cast<size_t>(k - 1)] -= done;
        engine::Transform* buttonT = buttonOf(k);
        engine::Slider* slider = sliderOf(buttonT);
        if (!slider) continue;
        slider->setValueWithoutNotify(static_cast<float>(done));
        auto* button = buttonT->gameObject()->getComponent<engine::Button>();
        if (done > 0 && slider->value() == slider->maxValue() && button && button->interactable()) {
            button->setInteractable(false);
            ++tip->count;
        }
    }
    tip->m1 = current - 1;
    tip->presentdiamond = current;
    tip->insertdiamond();
    tip->selectDiamondPs(current);
    hasRecord_ = true;
    engine::Log::info("Board progress: " + board_ + " opens with " + std::to_string(restored.kept().steps.size()) +
                      " gems placed, number " + std::to_string(current) + " current");
    if (tip->large > 0 && tip->count == tip->large) {
        showFinished();
        keepUnlock();
    } else keepPenOffOpenTile();
}

void BoardProgress::keepPenOffOpenTile() {
    // The pen rests where the board put it; if a tile of the current number lies under it, the
    // first frame would set a gem the player did not paint: move it to the nearest other tile.
    raycastingtoboard* tip = raycastingtoboard::inScene();
    engine::GameObject* pen = engine::find("pen");
    if (!tip || !pen) return;
    const std::string current = std::to_string(tip->presentdiamond);
    engine::Transform& group = tiles_->transform();
    const glm::vec3 at = tip->transform().position();
    engine::Transform* under = nullptr;
    float best = std::numeric_limits<float>::max();
    engine::Transform* nearest = nullptr;
    float bestOther = std::numeric_limits<float>::max();
    for (int i = 0; i < group.childCount(); ++i) {
        // One pass finds two tiles: the nearest of all, and the nearest that is not an open tile
        // of the current number. Distances are squared and lie in the x-z plane; height is
        // ignored.
        engine::Transform* t = group.child(i);
        const glm::vec3 p = t->position();
        const float d = (p.x - at.x) * (p.x - at.x) + (p.z - at.z) * (p.z - at.z);
        if (d < best) {
            best = d;
            under = t;
        }
        const bool open = t->gameObject()->compareTag("block") && t->gameObject()->name() == current;
        if (!open && d < bestOther) {
            bestOther = d;
            nearest = t;
        }
    }
    // If both are the same tile, the tip already rests over one that would not take a gem, and the
    // pen stays.
    if (!under || !nearest || under == nearest) return;
    if (!(under->gameObject()->compareTag("block") && under->gameObject()->name() == current)) return;
    const glm::vec3 to = nearest->position();
    const glm::vec3 penAt = pen->transform().position();
    // The pen is shifted by the distance from the tip to the tile, not set on the tile, which
    // keeps the offset between pen and tip. With the tip at x 2, the pen at x 3 and the tile at x
    // 5, the pen goes to x 6.
    pen->transform().setPosition({penAt.x + (to.x - at.x), penAt.y, penAt.z + (to.z - at.z)});
}

void BoardProgress::keepUnlock() {
    if (raycastingtoboard::saveLevelProgress(board_))
        engine::Log::info("Board progress: " + board_ + " is finished; the next level is open");
}

void BoardProgress::showFinished() {
    // The panel takes the palette's strip at the bottom, below the HUD's row of actions.
    float strip = kFinishedPanelHeight + 2 * kFinishedPanelGap;
    if (engine::GameObject* palette = engine::find("Scrollbar")) {
        if (auto* rect = engine::RectTransform::of(*palette)) strip = rect->size().y;
        palette->setActive(false);
    }
    if (engine::GameObject* pen = engine::find("pen")) pen->setActive(false);
    engine::GameObject* canvas = engine::find("Canvas");
    if (!canvas) return;
    const float height = std::clamp(strip - 2 * kFinishedPanelGap, 120.0f, kFinishedPanelHeight);
    namespace ui = engine::ui;
    const engine::UiNode panel = ui::image(kFinishedPanel)
                                     .color({1.0f, 1.0f, 1.0f, 0.94f})
                                     .radius(36)
                                     .shadow({0, 0, 0, 0.22f}, {0, -4}, 16)
                                     .at({0.5f, 0.0f}, {0, kFinishedPanelGap}, {560, height})
                                     .children({
                                         ui::label("title")
                                             .key("board.finished")
                                             .fontSize(36)
                                             .textColor(CardColours::kInk)
                                             .bold()
                                             .at({0.5f, 1.0f}, {0, -10}, {520, 52}),
                                         ui::button(kPaintAgain)
                                             .key("board.paintAgain")
                                             .color(CardColours::kPick)
                                             .at({0.5f, 0.0f}, {0, 14}, {340, 80})
                                             .onClick(kPaintAgain),
                                     });
    engine::UiBuilder("BoardProgress", engine::UiFactory::theme()).controller(this).build(&canvas->transform(), panel);
}

void BoardProgress::paintAgain() {
    engine::Log::info("Board progress: " + board_ + " starts again from the start");
    // Erased before the scene loads, or the new board's start() would find the old record and
    // restore it.
    erase(board_);
    hasRecord_ = false;
    recorded_ = 0;
    // With recorded_ at 0, another lateUpdate() would take every gem still in the list for a new
    // one and commit the erased painting again. Disabling the component prevents that, and the
    // cleared hasRecord_ keeps onDestroy() from asking for a sync.
    setEnabled(false);
    engine::SceneManager::loadScene(board_);
}

void BoardProgress::lateUpdate() {
    raycastingtoboard* tip = tip_.get(); // found at start: the pen is hidden once the board is done
    if (!tip || !tiles_) return;
    sinceCommit_ += engine::Time::deltaTime();
    const auto& list = tip->pineddiamondList;
    std::vector<ProgressStore::Step> steps;
    const engine::Transform* group = &tiles_->transform();
    for (size_t i = static_cast<size_t>(recorded_); i < list.size(); ++i) {
        engine::GameObject* gem = list[i].get();
        engine::Transform* tile = gem ? gem->transform().parent() : nullptr;
        int number = 0;
        if (!tile || tile->parent() != group || !numberOf(tile->gameObject()->name(), number)) continue;
        steps.push_back({tile->siblingIndex(), number, tip->presentdiamond});
    }
    recorded_ = static_cast<int>(list.size());
    if (tip->autoFilling()) {
        // Kept back until the run has ended and taken its charge.
        runSteps_.insert(runSteps_.end(), steps.begin(), steps.end());
        return;
    }
    if (!runSteps_.empty()) {
        steps.insert(steps.begin(), runSteps_.begin(), runSteps_.end());
        runSteps_.clear();
    }
    const bool finished = tip->large > 0 && tip->count == tip->large;
    // A change of number alone is kept only on a board already started: a fresh board stays
    // without a record until its first gem.
    const bool changed =
        !steps.empty() || finished != storedFinished_ || (hasRecord_ && tip->presentdiamond != storedCurrent_);
    if (changed) {
        // Handed over to the store's writer; this frame waits only if the previous frame's
        // transaction is still being written (see ProgressStore).
        store().commit(board_, fingerprint_, steps, tip->presentdiamond, finished);
        hasRecord_ = true;
        storedCurrent_ = tip->presentdiamond;
        sinceCommit_ = 0.0f;
        syncAsked_ = false;
        if (finished && !storedFinished_) {
            store().sync();
            syncAsked_ = true;
            keepUnlock();
        }
        storedFinished_ = finished;
    } else if (!syncAsked_ && hasRecord_ && sinceCommit_ > kSyncPause) {
        // A pause in the painting: the writer writes the log through, off this thread.
        store().sync();
        syncAsked_ = true;
    }
}

void BoardProgress::onDestroy() {
    // Leaving the board: its last frame has handed everything over; the writer writes it and
    // then the log through. Quitting joins the writer (ProgressStore's destructor). The gems
    // of an auto-fill run still going were not paid for: they are not kept.
    if (!runSteps_.empty())
        engine::Log::info("Board progress: " + board_ + " was left during an auto-fill run; its " +
                          std::to_string(runSteps_.size()) + " gems are not kept");
    if (installed() && hasRecord_ && !syncAsked_) installed()->sync();
}

} // namespace game
