#pragma once
// A headless engine with one 720 x 1280 canvas (one canvas unit = one window pixel) and
// helpers that act through real pointer input.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/app/HeadlessRunner.h"
#include "engine/platform/PrefStore.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiSystem.h"
#include "engine/core/InputState.h"

namespace ui_test {

class UiTest : public ::testing::Test {
protected:
    UiTest() {
        engine::Prefs::install(std::make_unique<engine::PrefStore>(""));
        engine::UiSystem::current().setScreenSizeOverride({720, 1280});
        canvas = engine::UiFactory::canvas();
        run.step();
    }

    engine::Transform* root() { return &canvas->transform(); }
    engine::InputState& in() { return run.input(); }

    /// Press and release at a window point, one frame each.
    void tap(glm::vec2 p) {
        in().feedPointerDown(p);
        run.step();
        in().feedPointerUp(p);
        run.step();
    }
    void tap(const engine::Component* widget) { tap(engine::UiFactory::rect(widget)->screenCenter()); }
    /// Press at `from`, move to `to` in `steps` frames, release there.
    void drag(glm::vec2 from, glm::vec2 to, int steps = 6) {
        in().feedPointerDown(from);
        run.step();
        for (int i = 1; i <= steps; ++i) {
            in().feedPointerMove(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
            run.step();
        }
        in().feedPointerUp(to);
        run.step();
    }

    engine::HeadlessRunner run{1.0f / 60.0f};
    engine::GameObject* canvas = nullptr;
};

} // namespace ui_test
