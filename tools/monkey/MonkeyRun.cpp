/*
 * Applies events to the game, runs its frames and watches rules that should hold whatever the
 * input. frame() tests what shows from one frame to the next: scene arrivals, logged errors, slow
 * frames and an unanswered back key. check() runs at the end of a step and compares lasting state:
 * the store, the board against its record, and whether the screen still reacts. apply() lays the
 * ground for both by raising allowances and starting watches. Breaks pass through fail(), and once
 * one is kept in broken_, both frame() and check() refuse to go on.
 */
#include "MonkeyRun.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "MonkeyHost.h"
#include "ScreenTargets.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/Button.h"
#include "game/board/raycastingtoboard.h"
#include "game/levels/BoardProgress.h"
#include "game/state/PrefKeys.h"
#include "game/state/Tool.h"
#include "game/scenes/SceneTable.h"
#include "game/shell/Constant.h"

namespace monkey {

namespace {

// Each byte is mixed in before the multiplication, so the order of the text counts. The unsigned
// type keeps bytes above 127 from being sign-extended into the upper bits.
uint64_t hashText(const std::string& s) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
    return h;
}

bool isBack(int key) { return key == engine::keys::Escape || key == engine::keys::AcBack; }

} // namespace

bool MonkeyRun::agreed() {
    return engine::Prefs::getString(game::PrefKeys::IS_AGREE_YINGSI, game::PrefKeys::off) == game::PrefKeys::on;
}

std::string MonkeyRun::scene() const { return engine::SceneManager::activeScene().name(); }

bool MonkeyRun::leaving() const {
    MonkeyHost* host = MonkeyHost::current();
    // running() is tested first because a stopped game has no runner to ask.
    return (host && host->exitAsked) || (game_.running() && game_.runner().engine().quitRequested());
}

// Returns true when the run may go on, that is when the invariant is waived, so callers stop on
// !fail(...). Only the first unwaived break is kept as the reason.
bool MonkeyRun::fail(const char* invariant, const std::string& why) {
    if (limits_.waived.count(invariant)) {
        // Known and waived: counted, the first one told, and the run goes on.
        if (waived_[invariant]++ == 0) std::printf("  waived %s: %s\n", invariant, why.c_str());
        return true;
    }
    if (broken_.empty()) broken_ = std::string(invariant) + ": " + why;
    return false;
}

std::string MonkeyRun::waivedSeen() const {
    std::string out;
    for (const auto& [name, n] : waived_) out += (out.empty() ? "" : ", ") + name + " " + std::to_string(n);
    return out;
}

// The game must be running, as its runner is used before the event's kind is looked at. The Quit
// case destroys that runner, so the input reference must not be used after it.
void MonkeyRun::apply(const MonkeyScript::Event& e) {
    using Kind = MonkeyScript::Event::Kind;
    engine::InputState& in = game_.runner().input();
    const glm::vec2 p{e.x, e.y};
    switch (e.kind) {
        case Kind::Down:
            in.feedPointerDown(p);
            pressed_ = true;
            // A press may pay: the feed button's charge, and with ads off a reward at once.
            store_.allowance += 1;
            // With ads off one press thus allows four charges in all, 1 + 3.
            if (engine::Prefs::getString(game::PrefKeys::AD, game::PrefKeys::on) != game::PrefKeys::on)
                store_.allowance += 3;
            break;
        case Kind::Move: in.feedPointerMove(p); break;
        case Kind::Up: in.feedPointerUp(p); break;
        case Kind::RightDown: in.feedSecondaryDown(p); break;
        case Kind::RightUp: in.feedSecondaryUp(p); break;
        case Kind::Wheel:
            // The pointer moves first, so that the wheel turns at the event's position.
            in.feedPointerMove(p);
            in.feedWheel(e.amount);
            pressed_ = true;
            break;
        case Kind::Key:
            in.feedKeyDown(e.key);
            pressed_ = true;
            // The start-up screen keeps no back-key entry, and a screen still loading has not
            // pushed its own yet.
            if (isBack(e.key) && !backWatch_ && scene() != game::SceneTable::startScene() &&
                !game_.runner().engine().loadingScene()) {
                backWatch_ = true;
                backUntil_ = frame_ + static_cast<uint64_t>(limits_.backFrames);
                // The scene and the number of popups are noted for frame(), which takes a change
                // in either as the answer.
                backScene_ = scene();
                backPopups_ = ScreenTargets::look(game_.window()).popups;
            }
            break;
        case Kind::Text:
            in.feedText(e.text);
            pressed_ = true;
            break;
        case Kind::Resize: game_.resize({static_cast<int>(e.x), static_cast<int>(e.y)}); break;
        case Kind::HostDeliver:
            if (MonkeyHost* host = MonkeyHost::current()) {
                // The kind has to be read before deliver(), which removes the request from the
                // queue.
                if (host->oldestIsReward()) store_.allowance += 3; // a reward is worth at most three charges
                host->deliver();
            }
            break;
        case Kind::HostAbandon:
            if (MonkeyHost* host = MonkeyHost::current()) host->abandon();
            break;
        case Kind::Drop:
            in.feedDroppedFile(game_.dropFile(e.text).string());
            pressed_ = true;
            break;
        case Kind::Quit:
            // A run cut off by the quit is set aside so that the next check() can judge it against
            // what the store holds after the restart.
            if (run_.active) left_ = run_;
            run_.active = false;
            backWatch_ = false;
            game_.stop();
            game_.start();
            // Read after the start, once the reopened game has its store again. arrived() relies
            // on the consent as it stood at this moment.
            consentAtStart_ = agreed();
            blankSteps_ = 0;
            break;
        case Kind::Check: break;
    }
}

// Called by frame() when the scene's name changes. A waived consent break does not end the test:
// the level rules below still apply.
bool MonkeyRun::arrived(const std::string& name) {
    using game::PrefKeys;
    // Where the build asks for consent, nothing opens before the player has given it (an erase
    // of everything takes the consent too, but asks for it again only at the next start).
    if (game::Constant::CHANNEL == "APK" && !consentAtStart_ && name != game::SceneTable::startScene() &&
        engine::Prefs::getString(PrefKeys::IS_AGREE_YINGSI, PrefKeys::off) != PrefKeys::on &&
        !fail("consent-first", name + " opened before the privacy terms were accepted"))
        return false;
    // The length test leaves out a bare "level". With 12 levels open, "level12" passes and
    // "level13" breaks the rule.
    if (name.size() > 5 && name.compare(0, 5, "level") == 0) {
        const int n = game::Tool::intValue(std::string_view(name).substr(5), 0);
        const int open = engine::Prefs::getInt(PrefKeys::level, PrefKeys::levelDefault);
        if (n > open)
            return fail("locked-level", "free level " + std::to_string(n) + " opened while only levels 1 to " +
                                            std::to_string(open) + " are open");
    } else if (name.size() > 3 && name.compare(0, 3, "Vip") == 0) {
        const int n = game::Tool::intValue(std::string_view(name).substr(3), 0);
        const bool adsOn = engine::Prefs::getString(PrefKeys::AD, PrefKeys::on) == PrefKeys::on;
        bool open = !adsOn; // an unwritten list reads as all open with ads off
        if (engine::Prefs::hasKey(PrefKeys::vipPP)) {
            std::vector<std::string> flags =
                game::Tool::string2List(engine::Prefs::getString(PrefKeys::vipPP, ""), ",");
            // Levels count from 1, the list from 0. With the flags 1,0,1, level 3 reads the last
            // entry and is open, level 2 is closed, and level 4 lies beyond the list and is closed
            // too. The n >= 1 test keeps n - 1 from wrapping to a huge index.
            open = n >= 1 && static_cast<size_t>(n) <= flags.size() && flags[static_cast<size_t>(n - 1)] == "1";
        }
        if (!open) return fail("locked-level", "bonus level " + std::to_string(n) + " opened while its flag is closed");
    }
    return true;
}

namespace {

// A board without a record counts as 0 steps, the same as one not yet begun.
int recordedSteps(const std::string& board) {
    for (const engine::ProgressStore::Summary& s : game::BoardProgress::store().summaries())
        if (s.board == board) return s.steps;
    return 0;
}

} // namespace

bool MonkeyRun::penOnBoard(engine::GameObject& tip) {
    // The tiles' extent is measured once per arrival; frame() clears the flag when the scene
    // changes.
    if (!extentKnown_) {
        engine::GameObject* colors = engine::find("colors");
        engine::Transform* group = colors ? colors->transform().find(game::raycastingtoboard::kTileGroup) : nullptr;
        // Without tiles there is nothing to measure against, so the check passes and the measuring
        // is tried again at the next one.
        if (!group || group->childCount() == 0) return true;
        const glm::vec3 first = group->child(0)->position();
        minX_ = maxX_ = first.x;
        minZ_ = maxZ_ = first.z;
        for (int i = 1; i < group->childCount(); ++i) {
            const glm::vec3 p = group->child(i)->position();
            minX_ = std::min(minX_, p.x), maxX_ = std::max(maxX_, p.x);
            minZ_ = std::min(minZ_, p.z), maxZ_ = std::max(maxZ_, p.z);
        }
        extentKnown_ = true;
    }
    const glm::vec3 p = tip.transform().position();
    const float r = limits_.penReach;
    // The reach widens the extent on each side. For tiles from x 0 to 20 and a reach of 3, x 23
    // still passes and 23.1 does not.
    if (p.x < minX_ - r || p.x > maxX_ + r || p.z < minZ_ - r || p.z > maxZ_ + r) {
        char buf[160];
        std::snprintf(buf, sizeof buf,
                      "the pen tip is at x %.1f z %.1f, beyond the board's tiles (x %.1f to %.1f, z %.1f to %.1f)",
                      static_cast<double>(p.x), static_cast<double>(p.z), static_cast<double>(minX_),
                      static_cast<double>(maxX_), static_cast<double>(minZ_), static_cast<double>(maxZ_));
        return fail("pen-on-board", std::string(buf) + " on " + scene());
    }
    return true;
}

void MonkeyRun::watchAutoFill() {
    // A run switches the auto-fill button's click handling off until its route is done.
    engine::GameObject* button = engine::find("autoBtn");
    auto* b = button ? button->getComponent<engine::Button>() : nullptr;
    const bool running = b && !b->enabled() && engine::find("pen tip");
    if (running && !run_.active) {
        // Keeps the charges and recorded gems as they were when the run was first seen, which
        // checkLeftRun() later compares with the store.
        run_ = {true, scene(), engine::Prefs::getInt(game::PrefKeys::autoCount, game::PrefKeys::autoCountDefault),
                recordedSteps(scene()), frame_};
    } else if (!running && run_.active) {
        // An end on the same board counts as a finished run; under another scene the run was left
        // early. The copy is made while active is still true, because checkLeftRun() takes that
        // flag as its cue.
        if (scene() != run_.board) left_ = run_;
        run_.active = false;
    }
}

bool MonkeyRun::checkLeftRun(std::string& why) {
    if (!left_.active) return true;
    // Cleared before the verdict, so each left run is judged once.
    left_.active = false;
    const int steps = recordedSteps(left_.board);
    const int charges = engine::Prefs::getInt(game::PrefKeys::autoCount, game::PrefKeys::autoCountDefault);
    // Gems may be kept only if a charge was taken. From 40 gems and 3 charges, 55 gems with 3
    // charges is a break, while 55 with 2 or 40 with 3 is fine.
    if (steps > left_.steps && charges >= left_.charges) {
        why = "an auto-fill run left before its end on " + left_.board + " kept " +
              std::to_string(steps - left_.steps) + " gems without taking its charge (\"autoCount\" " +
              std::to_string(left_.charges) + " -> " + std::to_string(charges) + ")";
        return false;
    }
    return true;
}

bool MonkeyRun::frame() {
    if (!broken_.empty()) return false;
    ++frame_;
    const double ms = game_.frame();
    const std::string now = scene();
    ++sceneFrames_[now];
    if (now != lastScene_) {
        if (game_.echoLog)
            std::fprintf(stderr, "monkey: frame %llu: %s\n", static_cast<unsigned long long>(frame_), now.c_str());
        lastScene_ = now;
        // check() uses this frame number to hold off the board comparison until the scene's starts
        // have run.
        arrivedAt_ = frame_;
        extentKnown_ = false;
        if (!arrived(now)) return false;
    }
    for (const engine::LogLine& line : game_.takeLog())
        if (line.level == engine::LogLevel::Error && !fail("log-error", "an error in the log: " + line.text))
            return false;
    // Frames that belong to a load count neither towards the longest time nor against the limit.
    if (!game_.loading()) longest_ = std::max(longest_, ms);
    if (ms > limits_.frameMs && !game_.loading()) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.0f ms", ms);
        if (!fail("frame-time", std::string("a frame took ") + buf + " on " + scene() + " outside a load"))
            return false;
    }
    watchAutoFill();
    if (backWatch_) {
        // Any one of these answers the key. They are tested before the deadline, so an answer that
        // shows only on the first late frame still counts.
        const bool answered = leaving() || scene() != backScene_ || game_.runner().engine().loadingScene() ||
                              ScreenTargets::look(game_.window()).popups != backPopups_;
        if (answered) backWatch_ = false;
        else if (frame_ > backUntil_) {
            // The watch ends before the report, so a waived break is counted once per key and not
            // on every following frame.
            backWatch_ = false;
            if (!fail("back-key",
                      "the back key led nowhere on " + backScene_ + " (no dialog closed, no scene change, no quit)"))
                return false;
        }
    }
    return true;
}

// The tests run in a fixed order and stop at the first break that is not waived; a waived one lets
// the rest go on.
bool MonkeyRun::check(int step) {
    if (!broken_.empty()) return false;
    (void)step;
    // The callback turns fail() round: it returns true only for a break that is not waived.
    if (!store_.check(scene(), [this](const char* invariant, const std::string& why) { return !fail(invariant, why); }))
        return false;
    std::string why;
    if (!checkLeftRun(why) && !fail("auto-fill-paid", why)) return false;
    // The board on screen and its record agree: what is painted is kept, and a board opens as
    // it was left.
    // (From its second frame: a scene's starts, the board's restore among them, run in its first.)
    if (engine::GameObject* tip = frame_ > arrivedAt_ + 1 ? engine::find("pen tip") : nullptr)
        if (auto* board = tip->getComponent<game::raycastingtoboard>()) {
            int shown = 0;
            for (const auto& gem : board->pineddiamondList) shown += gem ? 1 : 0;
            // A running auto-fill's gems join the record when the run ends and takes its charge.
            engine::GameObject* progress = engine::find(game::BoardProgress::kObjectName);
            auto* keeper = progress ? progress->getComponent<game::BoardProgress>() : nullptr;
            // Gems held back by an auto-fill are on screen but not yet in the record: 120 recorded
            // and 8 held must match 128 shown.
            const int kept = recordedSteps(scene()) + (keeper ? keeper->heldSteps() : 0);
            if (!penOnBoard(*tip)) return false;
            if (shown != kept && !fail("record-restores", "board " + scene() + " shows " + std::to_string(shown) +
                                                              " gems but its record keeps " + std::to_string(kept)))
                return false;
        }

    ScreenTargets screen = ScreenTargets::look(game_.window());
    MonkeyHost* host = MonkeyHost::current();
    // While a load, an open host request or a pending quit is under way, a blank or unchanging
    // screen is expected and is not held against the game.
    const bool waiting = game_.runner().engine().loadingScene() || (host && host->open() > 0) || leaving();
    if (!screen.targets.empty() || waiting) blankSteps_ = 0;
    else ++blankSteps_;
    // Combines what the screen shows, the store's summary and the number of open requests, so a
    // change in one of them normally counts as a reaction. The shift puts the request count in the
    // upper bits.
    uint64_t signature =
        screen.signature ^ hashText(store_.summary()) ^ (host ? static_cast<uint64_t>(host->open()) << 40 : 0);
    // Only a step with a press and no wait can add to the count. A step without input leaves it as
    // it is unless something changed: unchanged after a press, a pause and another press makes 2.
    if (pressed_ && !waiting) deafSteps_ = signature == lastSignature_ ? deafSteps_ + 1 : 0;
    else if (signature != lastSignature_) deafSteps_ = 0;
    lastSignature_ = signature;
    // Cleared for each step, so the next one is judged by its own input.
    pressed_ = false;
    if (deafSteps_ >= limits_.deafSteps) {
        // The count restarts before the report, so a waived break is told again only after another
        // full series of deaf steps. The blank count below works the same way.
        const int n = std::exchange(deafSteps_, 0);
        if (!fail("stuck", "the screen " + scene() + " stopped answering: " + std::to_string(n) +
                               " steps of input changed nothing" +
                               (run_.active ? " (an auto-fill run has been under way for " +
                                                  std::to_string(frame_ - run_.since) + " frames)"
                                            : "")))
            return false;
    }
    if (blankSteps_ >= limits_.blankSteps) {
        const int n = std::exchange(blankSteps_, 0);
        if (!fail("stuck", "the screen " + scene() + " has shown nothing to press for " + std::to_string(n) + " steps"))
            return false;
    }
    return true;
}

} // namespace monkey

namespace monkey {

// Lists each scene with the frames spent in it, as in "level1 1200, level2 300"; empty before the
// first frame.
std::string MonkeyRun::scenesPlayed() const {
    std::string out;
    for (const auto& [name, n] : sceneFrames_) out += (out.empty() ? "" : ", ") + name + " " + std::to_string(n);
    return out;
}

} // namespace monkey
