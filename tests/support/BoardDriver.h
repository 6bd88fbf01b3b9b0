#pragma once
// Drives a board scene in the headless runner through its input, the way a player's pointer
// would, at a given window size; every event can be written out as an input script so that
// the real program replays the same drags.
#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>
#include <memory>
#include <sstream>
#include <string>

#include "engine/app/HeadlessRunner.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/platform/PrefStore.h"
#include "engine/platform/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/core/Engine.h"
#include "engine/core/InputState.h"
#include "game/board/BoardCamera.h"

namespace testing_board {

class BoardDriver {
public:
    /// Loads `scene` (registered already) in a window of that size.
    BoardDriver(const std::string& scene, glm::ivec2 window) {
        engine::Prefs::install(std::make_unique<engine::PrefStore>(":memory:"));
        engine::Renderer::current().setScreenSize(window, window);
        run.input().setScreenSize(glm::vec2(window));
        // Built before the first frame, as the program does, so that frame N here is frame N of
        // the program's replay (the runner's loadScene would switch at the end of frame 1); and
        // built by its steps, not by the clock, as a scripted program builds it, so that a busy
        // machine adds no frames here that the replay would not have.
        run.engine().buildSliceBudget = std::chrono::hours(1);
        loaded = engine::SceneManager::loadScene(scene);
        if (loaded) run.engine().switchScenesNow();
        step(3);
    }

    engine::HeadlessRunner run;
    bool loaded = false;

    engine::GameObject* tip() const { return engine::find("pen tip"); }
    game::BoardCamera* camera() const {
        engine::GameObject* c = engine::find("Main Camera");
        return c ? c->getComponent<game::BoardCamera>() : nullptr;
    }
    /// Window pixels of a world point as the main camera shows it.
    glm::vec2 onScreen(glm::vec3 world) const { return glm::vec2(engine::Camera::main()->worldToScreenPoint(world)); }
    glm::vec2 tipOnScreen() const { return onScreen(tip()->transform().position()); }
    glm::vec2 pointer() const { return pointer_; }

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            run.step(1);
        }
    }
    /// Every event goes to the headless game now and to the script for the frame it runs in.
    void down(glm::ivec2 p) {
        pointer_ = p;
        record("down", p);
        run.input().feedPointerDown(glm::vec2(p));
        step();
    }
    void move(glm::ivec2 p) {
        pointer_ = p;
        record("move", p);
        run.input().feedPointerMove(glm::vec2(p));
        step();
    }
    void up(glm::ivec2 p) {
        pointer_ = p;
        record("up", p);
        run.input().feedPointerUp(glm::vec2(p));
        step();
    }
    void tap(glm::ivec2 p) {
        down(p);
        up(p);
        step(2);
    }
    /// Moves the held pointer to `to` in straight steps of at most `perFrame` pixels.
    void slide(glm::ivec2 to, int perFrame) {
        glm::ivec2 at = pointer_;
        while (at != to) {
            glm::ivec2 d = glm::clamp(to - at, glm::ivec2(-perFrame), glm::ivec2(perFrame));
            at += d;
            move(at);
        }
    }
    /// Steers the held pointer until the pen tip is over `world` (within `tolerance` units),
    /// at most `perFrame` pixels a frame; false if it does not get there. True at once when
    /// the pen has been put away (the picture is finished).
    bool steerTipTo(glm::vec3 world, float tolerance, int perFrame = 1, int maxFrames = 4000) {
        for (int i = 0; i < maxFrames; ++i) {
            // A finished picture puts the pen away a second after its last gem.
            if (!tip()) return true;
            glm::vec3 t = tip()->transform().position();
            glm::vec2 miss(world.x - t.x, world.z - t.z);
            if (std::abs(miss.x) <= tolerance && std::abs(miss.y) <= tolerance) return true;
            // The tip's way on screen to the target, in whole pixels.
            glm::vec2 want = onScreen({world.x, t.y, world.z}) - onScreen(t);
            glm::ivec2 d(0);
            if (std::abs(miss.x) > tolerance)
                d.x = std::clamp(static_cast<int>(std::lround(want.x)), -perFrame, perFrame);
            if (std::abs(miss.y) > tolerance)
                d.y = std::clamp(static_cast<int>(std::lround(want.y)), -perFrame, perFrame);
            if (d == glm::ivec2(0))
                d = glm::ivec2(miss.x > tolerance    ? 1
                               : miss.x < -tolerance ? -1
                                                     : 0,
                               miss.y > tolerance    ? 1
                               : miss.y < -tolerance ? -1
                                                     : 0);
            move(pointer_ + d);
        }
        return false;
    }
    void wheel(glm::ivec2 at, float notches) {
        run.input().feedPointerMove(glm::vec2(at));
        run.input().feedWheel(notches);
        pointer_ = at;
        step();
    }
    void key(int code) {
        run.input().feedKeyDown(code);
        step();
    }

    /// The input script of every recorded event (frames as the program counts them).
    std::string script() const { return script_.str(); }
    int frame() { return static_cast<int>(run.engine().frameCount()); }

private:
    void record(const char* what, glm::ivec2 p) {
        script_ << run.engine().frameCount() + 1 << ' ' << what << ' ' << p.x << ' ' << p.y << '\n';
    }
    glm::ivec2 pointer_{0};
    std::ostringstream script_;
};

} // namespace testing_board
