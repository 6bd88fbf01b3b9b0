/*
 * Generates random input one step at a time and records it as a script. play() rolls for one
 * action per step; the action builds events and passes them to feed(), which stamps, records and
 * applies them, then lets frames run through advance(). After the action play() appends a Check
 * event and asks the run whether its invariants still hold. The choices draw on the single seeded
 * generator, so an added, removed or reordered draw changes everything a seed plays after it.
 */
#include "Monkey.h"

#include <algorithm>
#include <cmath>

#include "MonkeyHost.h"
#include "engine/core/GameObject.h"
#include "engine/core/InputState.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "game/board/raycastingtoboard.h"

namespace monkey {

using Kind = MonkeyScript::Event::Kind;

namespace {

// What a restless player types: letters, digits, Chinese, an emoji, markup and quotes.
const char* const kTyping[] = {"a",   "Gem",   "42", "hello world", "你好", "颜色",         "🙂",
                               "<b>", "'; --", "\"", "é",           " ",    "@example.org", "0"};

} // namespace

// The text starts as the formatted script without events; feed() and play() then append one line
// per event. The script keeps the window size of the start, and later sizes enter it as Resize
// events.
Monkey::Monkey(MonkeyRun& run, MonkeyGame& game, uint32_t seed) : run_(run), game_(game), rng_(seed) {
    script_.seed = seed;
    script_.width = game.window().x;
    script_.height = game.window().y;
    text_ = script_.format();
}

// Stamps the event with the frame about to run, hence the + 1. The line joins the text before the
// event is applied, so that a crash while applying it still leaves it in the report. The move
// comes last because apply() reads the event.
void Monkey::feed(MonkeyScript::Event e) {
    e.frame = run_.frames() + 1;
    text_ += MonkeyScript::line(e) + "\n";
    run_.apply(e);
    script_.events.push_back(std::move(e));
}

// Stops at the first frame the run refuses. A gesture cut short this way returns without its
// release event.
bool Monkey::advance(int frames) {
    for (int i = 0; i < frames; ++i)
        if (!run_.frame()) return false;
    return true;
}

void Monkey::pointer(Kind kind, glm::vec2 p) {
    MonkeyScript::Event e;
    e.kind = kind;
    e.x = std::round(p.x);
    e.y = std::round(p.y);
    // The rounded position is kept, not the requested one, so that paint() steers from exactly
    // what was fed: 100.4 is fed and remembered as 100.
    at_ = {e.x, e.y};
    feed(e);
}

glm::vec2 Monkey::anywhere() {
    const glm::vec2 w(game_.window());
    return {uniform(0, w.x - 1), uniform(0, w.y - 1)};
}

glm::vec2 Monkey::inside(const ScreenTargets::Target& t) {
    // Mostly near the middle, sometimes at an edge.
    const float m = chance(0.8) ? 0.3f : 0.02f;
    // The margin m is a share of the target's size on each side. With m = 0.3 a target 200 wide is
    // hit between 60 and 140 from its left edge, with 0.02 between 4 and 196.
    return t.lo + glm::vec2(uniform(m, 1 - m), uniform(m, 1 - m)) * t.size;
}

void Monkey::tap(glm::vec2 p, int holdFrames) {
    pointer(Kind::Down, p);
    // At least one frame runs between press and release, even for a hold of zero, so both are not
    // fed ahead of the same frame.
    if (!advance(std::max(1, holdFrames))) return;
    pointer(Kind::Up, p);
    advance(1);
}

// Needs at least one target, since the pick is used as an index without a check; the callers test
// for an empty list first.
void Monkey::pressTarget(const ScreenTargets& screen) {
    // What was pressed least often comes first: a restless player tries everything.
    std::vector<double> weights;
    const std::string scene = engine::SceneManager::activeScene().name();
    // A target never pressed weighs 1, one pressed three times 1 / 4, so the new one is four times
    // as likely. Looking up an unknown name adds it with a count of 0. Targets that share a name
    // in a scene share the count.
    for (const auto& c : screen.targets) weights.push_back(1.0 / (1.0 + pressed_[scene + "/" + c.name]));
    const size_t pick = std::discrete_distribution<size_t>(weights.begin(), weights.end())(rng_);
    const ScreenTargets::Target& t = screen.targets[pick];
    ++pressed_[scene + "/" + t.name];
    using TK = ScreenTargets::Target::Kind;
    // Both ends of the drag lie inside the widget, so the movement stays on it.
    if (t.kind == TK::Slider || t.kind == TK::Scroll) {
        drag(inside(t), inside(t), between(2, 30), false);
        return;
    }
    // Now and then a double tap (a board's double click frames the picture).
    const glm::vec2 p = inside(t);
    tap(p, chance(0.1) ? between(20, 90) : between(1, 4));
    if (chance(0.05)) tap(p, 1);
}

// Spaces the moves evenly, one per frame, with the last exactly on the end point: from 0 to 100 in
// 4 frames the pointer visits 25, 50, 75 and 100 before it is released there.
void Monkey::drag(glm::vec2 from, glm::vec2 to, int frames, bool right) {
    pointer(right ? Kind::RightDown : Kind::Down, from);
    if (!advance(1)) return;
    for (int i = 1; i <= frames; ++i) {
        pointer(Kind::Move, from + (to - from) * (static_cast<float>(i) / static_cast<float>(frames)));
        if (!advance(1)) return;
    }
    pointer(right ? Kind::RightUp : Kind::Up, to);
    advance(1);
}

// Steers by feedback: each frame it measures on screen how far the pen tip is from the goal tile
// and moves the pointer by a limited part of that. False means that nothing was fed, so play() can
// choose another action; true is also returned when the run broke partway.
bool Monkey::paint(int maxTiles) {
    engine::GameObject* tip = engine::find("pen tip");
    auto* board = tip ? tip->getComponent<game::raycastingtoboard>() : nullptr;
    engine::GameObject* colors = engine::find("colors");
    engine::Transform* group = colors ? colors->transform().find(game::raycastingtoboard::kTileGroup) : nullptr;
    engine::Camera* camera = engine::Camera::main();
    if (!board || !group || !camera) return false;
    const std::string number = std::to_string(board->presentdiamond);
    std::vector<engine::Ref<engine::GameObject>> open;
    for (int i = 0; i < group->childCount(); ++i) {
        engine::Transform* t = group->child(i);
        // A tile without children is still open, and its object's name is the number it takes.
        // References are kept rather than raw pointers because the frames run below may destroy
        // the tiles.
        if (t->childCount() == 0 && t->gameObject()->name() == number) open.emplace_back(t->gameObject());
    }
    if (open.empty()) return false;
    auto screenOf = [&](glm::vec3 w) { return glm::vec2(camera->worldToScreenPoint(w)); };
    const glm::vec2 w(game_.window());
    // A press in the board's part of the screen, clear of the bars above and below.
    pointer(Kind::Down, {uniform(w.x * 0.2f, w.x * 0.8f), uniform(w.y * 0.3f, w.y * 0.7f)});
    if (!advance(1)) return true;
    const int speed = between(3, 24);
    // Two budgets end the stroke, tiles and frames. With maxTiles 12 the frame budget lies between
    // 60 and 660.
    int tiles = between(1, maxTiles);
    int frames = between(60, 60 + 50 * maxTiles);
    engine::Ref<engine::GameObject> goal = open[static_cast<size_t>(between(0, static_cast<int>(open.size()) - 1))];
    while (frames-- > 0 && tiles > 0) {
        engine::GameObject* g = goal.get();
        // Looked up again on each pass, since a frame may have changed the scene and taken the pen
        // with it.
        engine::GameObject* t = engine::find("pen tip");
        if (!g || !t || g->transform().childCount() > 0) {
            // Set (or gone): on to the nearest open tile of the number left.
            --tiles;
            engine::GameObject* next = nullptr;
            float best = 1e30f;
            const glm::vec3 here = t ? t->transform().position() : glm::vec3(0.0f);
            for (auto& o : open)
                if (engine::GameObject* c = o.get(); c && c->transform().childCount() == 0) {
                    const glm::vec3 d = c->transform().position() - here;
                    // The squared distance in the x-z plane is enough to compare tiles; height
                    // plays no part.
                    const float dist = d.x * d.x + d.z * d.z;
                    if (dist < best) best = dist, next = c;
                }
            if (!next || !t) break;
            goal = engine::Ref<engine::GameObject>(next);
            // No frame runs on this pass, yet it uses up one of the frame budget, so the loop ends
            // even if goal after goal is already set.
            continue;
        }
        const glm::vec3 tp = t->transform().position();
        const glm::vec3 gp = g->transform().position();
        // The tile is projected at the pen's own height, so the difference is the screen shift
        // that brings the pen over it.
        const glm::vec2 want = screenOf({gp.x, tp.y, gp.z}) - screenOf(tp);
        glm::vec2 d =
            glm::clamp(glm::round(want), glm::vec2(static_cast<float>(-speed)), glm::vec2(static_cast<float>(speed)));
        // When the shift rounds to zero the pointer is still nudged one pixel on both axes: (0.3,
        // -0.2) becomes (1, -1). Without it the unmoved pointer would be taken for one stuck at
        // the edge below.
        if (d == glm::vec2(0.0f)) d = {want.x > 0 ? 1.0f : -1.0f, want.y > 0 ? 1.0f : -1.0f};
        glm::vec2 next = glm::clamp(at_ + d, glm::vec2(0.0f), w - 1.0f);
        if (next == at_) {
            // The finger reached the screen's edge: lift it and take the pen up again mid-screen.
            pointer(Kind::Up, at_);
            if (!advance(1)) return true;
            pointer(Kind::Down, {uniform(w.x * 0.3f, w.x * 0.7f), uniform(w.y * 0.35f, w.y * 0.65f)});
            if (!advance(1)) return true;
            continue;
        }
        pointer(Kind::Move, next);
        if (!advance(1)) return true;
    }
    pointer(Kind::Up, at_);
    advance(1);
    return true;
}

void Monkey::keys() {
    // Plus and Minus stand twice and so come up 2 times in 8, the others once. The draw below must
    // match the length of this list.
    static const char* const kNames[] = {"Escape", "Back", "Plus", "Equals", "Minus", "Zero", "Plus", "Minus"};
    MonkeyScript::Event e;
    e.kind = Kind::Key;
    e.key = MonkeyScript::keyCode(kNames[between(0, 7)]);
    feed(e);
    advance(between(1, 30));
}

void Monkey::type() {
    MonkeyScript::Event e;
    if (chance(0.2)) {
        e.kind = Kind::Key;
        e.key = MonkeyScript::keyCode(chance(0.5) ? "Backspace" : "Return");
    } else {
        e.kind = Kind::Text;
        e.text = kTyping[between(0, static_cast<int>(std::size(kTyping)) - 1)];
    }
    feed(e);
    advance(between(1, 5));
}

void Monkey::resize() {
    static const glm::ivec2 kSizes[] = {{540, 960},  {720, 1280}, {360, 640}, {960, 540},
                                        {1280, 720}, {800, 800},  {300, 1000}};
    const glm::ivec2 s = kSizes[between(0, static_cast<int>(std::size(kSizes)) - 1)];
    MonkeyScript::Event e;
    e.kind = Kind::Resize;
    // A Resize event carries the new width and height in the fields that hold a position for
    // pointer events.
    e.x = static_cast<float>(s.x);
    e.y = static_cast<float>(s.y);
    feed(e);
    advance(between(1, 10));
}

// At 1/60 s a frame the short wait lasts up to one second, the long one 2 to 7 seconds.
void Monkey::waitAWhile() {
    // Seconds pass now and then: the win card's three seconds, a splash, a countdown.
    advance(chance(0.7) ? between(1, 60) : between(120, 420));
}

void Monkey::answerHost() {
    MonkeyScript::Event e;
    e.kind = chance(0.85) ? Kind::HostDeliver : Kind::HostAbandon;
    feed(e);
    advance(1);
}

// The limit is tested between steps only, so the last step may run past it.
bool Monkey::play(uint64_t frames) {
    while (run_.frames() < frames) {
        ++step_;
        MonkeyHost* host = MonkeyHost::current();
        if (run_.leaving()) {
            // The game closed its window (or the host left it): the player opens it again.
            MonkeyScript::Event e;
            e.kind = Kind::Quit;
            feed(e);
            advance(1);
        } else if (host && host->open() > 0 && chance(0.3)) {
            answerHost();
        } else {
            ScreenTargets screen = ScreenTargets::look(game_.window());
            // On a board most of a player's time goes to painting; for a while now and then
            // nearly all of it, long enough to finish a picture.
            if (--moodSteps_ <= 0) {
                painter_ = chance(0.4);
                moodSteps_ = painter_ ? between(30, 300) : between(20, 200);
            }
            // (Not while a dialog or a card lies over the board: a player answers it first.)
            const bool board = engine::find("pen tip") != nullptr && !screen.covered;
            // The roll is in thousandths, and each branch below takes the band up to its bound:
            // 420 to 599 is painting, 995 to 999 closing the game.
            int roll = between(0, 999);
            // Folds a roll into the painting band: 300 becomes 420 + 120 = 540. With the next line
            // a painter paints in about 88 steps of 100 on an open board (0.378 + 0.18 + 0.32), a
            // restless player in 39.
            if (board && roll < 420 && chance(painter_ ? 0.9 : 0.5)) roll = 420 + roll % 180;
            if (board && painter_ && roll >= 600 && chance(0.8)) roll = 420 + roll % 180;
            if (roll < 420) {
                if (screen.targets.empty()) waitAWhile();
                else pressTarget(screen);
            } else if (roll < 600) {
                if (!paint(painter_ ? 40 : 12)) {
                    if (screen.targets.empty()) tap(anywhere(), between(1, 3));
                    else pressTarget(screen);
                }
            } else if (roll < 660) {
                drag(anywhere(), anywhere(), between(2, 40), false);
            } else if (roll < 680) {
                drag(anywhere(), anywhere(), between(2, 40), true);
            } else if (roll < 720) {
                MonkeyScript::Event e;
                e.kind = Kind::Wheel;
                const glm::vec2 p = anywhere();
                e.x = std::round(p.x);
                e.y = std::round(p.y);
                e.amount = static_cast<float>(between(-3, 3));
                feed(e);
                advance(between(1, 10));
            } else if (roll < 810) {
                keys();
            } else if (roll < 860) {
                if (screen.typing) type();
                else tap(anywhere(), between(1, 3));
            } else if (roll < 875) {
                resize();
            } else if (roll < 980) {
                waitAWhile();
            } else if (roll < 995) {
                MonkeyScript::Event e;
                e.kind = Kind::Drop;
                e.text = chance(0.7) ? (chance(0.5) ? "photo" : "wide") : "junk";
                feed(e);
                advance(between(1, 30));
            } else {
                MonkeyScript::Event e;
                e.kind = Kind::Quit;
                feed(e);
                advance(between(1, 5));
            }
        }
        // The step ends with its check, written for the frame it ran last (a broken step
        // ends the script there).
        MonkeyScript::Event check;
        // Recorded here rather than through feed(), which would stamp it with the next frame.
        check.kind = Kind::Check;
        check.step = step_;
        check.frame = run_.frames();
        text_ += MonkeyScript::line(check) + "\n";
        script_.events.push_back(check);
        // A break found while the step's frames ran ends play after the Check is recorded, so the
        // script covers the failing step as well.
        if (!run_.broken().empty()) return false;
        if (!run_.check(step_)) return false;
    }
    return true;
}

} // namespace monkey
