#pragma once
// The start-up scene and the main menu as the game builds them, on a headless engine with
// the shell's recording host, an in-memory store, a 720 x 1280 canvas (one unit = one window
// pixel) and the switch endpoint pointed at a loopback server of the test's own.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/platform/Localization.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiSystem.h"
#include "engine/core/Engine.h"
#include "game/scenes/SceneTable.h"
#include "game/shell/ShellTestSupport.h"
#include "game/shell/ChannelForTest.h"
#include "game/shell/LinkImageText.h"
#include "game/shell/Splash.h"

namespace front_test {

class FrontTest : public shell_test::ShellTest {
protected:
    FrontTest() {
        game::SceneTable::registerAll();
        engine::UiSystem::current().setScreenSizeOverride({720, 1280});
        engine::Localization::setLanguage(engine::Localization::kChinese, false);
    }
    ~FrontTest() override { game::Splash::endpointOverride.clear(); }

    void channel(const std::string& code) { channel_.emplace(code); }
    std::string scene() const { return engine::SceneManager::activeScene().name(); }

    /// The shown copy of a dialog (its template is hidden), or null.
    static engine::GameObject* dialog(const std::string& name) { return engine::find(name); }
    template <class T>
    static T* in(engine::GameObject* root, const std::string& path) {
        if (!root) return nullptr;
        engine::Transform* t = root->transform().find(path);
        return t ? t->gameObject()->getComponent<T>() : nullptr;
    }
    static std::string textOf(engine::GameObject* root, const std::string& path) {
        auto* t = in<engine::Text>(root, path);
        return t ? t->text() : "<none>";
    }

    void tapButton(engine::GameObject* root, const std::string& path) { tap(in<engine::Button>(root, path)); }
    /// Window point of the centre of character `i` of a link label's drawn text.
    static glm::vec2 charCentre(game::LinkImageText* l, size_t i) {
        const auto& v = l->layout().vertices();
        glm::vec2 c = (v[i * 4].pos + v[i * 4 + 2].pos) * 0.5f;
        return engine::UiFactory::rect(l)->screenPosition() + l->layoutToLocal(c);
    }
    /// Runs frames until `pred` or `seconds` of wall time.
    bool waitFor(const std::function<bool()>& pred, double seconds = 5) {
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!pred()) {
            if (std::chrono::steady_clock::now() > until) return false;
            run.step();
        }
        return true;
    }
    bool quitRequested() { return run.engine().quitRequested(); }

private:
    std::optional<game::ChannelForTest> channel_;
};

} // namespace front_test
