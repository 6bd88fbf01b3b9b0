#pragma once
// A small board scene built the way the game builds every board (HUD, win panel, coin fly
// included) under a scene name of the test's choice, run headless on the fixed time step,
// with an in-memory store and a sound table that has no sounds: each requested sound leaves
// a "Sound: <name> not found!" line, so the log tells which sounds played and in what order.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/app/HeadlessRunner.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/platform/PrefStore.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/ProgressStore.h"
#include "game/levels/BoardProgress.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "engine/platform/HostBridge.h"
#include "engine/platform/RecordingHost.h"
#include "engine/core/InputState.h"
#include "game/audio/AudioManager.h"
#include "game/shell/ChannelForTest.h"
#include "game/shell/DDO.h"
#include "game/shell/EscapeManager.h"
#include "game/shell/ShellObjects.h"
#include "game/board/raycastingtoboard.h"
#include "game/scenes/BoardScene.h"
#include "game/picture/Picture.h"

namespace board_test {

// Three numbers with 3, 2 and 1 tiles, and two background tiles. Row 0 is the far row.
inline constexpr const char* kBoard = R"(title: Test
white: .
colour: 1 a #D03040
colour: 2 b #30A050
colour: 3 c #3050D0
grid:
aab
ab.
c..
)";

class BoardFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Prefs::install(std::make_unique<engine::PrefStore>(":memory:"));
        auto parsed = game::Picture::parse(kBoard, "test board");
        ASSERT_TRUE(parsed) << parsed.error.text();
        picture = std::make_shared<game::Picture>(*parsed.picture);
        run = std::make_unique<engine::HeadlessRunner>();
        engine::UiSystem::current().setScreenSizeOverride({720, 1280});
        engine::GameObject* sounds = engine::GameObject::create("AudioManager");
        sounds->addComponent<game::AudioManager>(std::vector<game::Sound>{}, nullptr);
        engine::dontDestroyOnLoad(sounds);
        // The shell's persistent instances, the bridge talking to a recording host.
        game::ShellObjects::installIdentity();
        engine::HostBridge::registerFactory(game::DDO::hostClassName(), [this] {
            auto h = std::make_unique<engine::RecordingHost>();
            host = h.get();
            return h;
        });
        game::ShellObjects::create();
        run->step();
    }
    void TearDown() override {
        run.reset();
        engine::HostBridge::unregisterFactory(game::DDO::hostClassName());
        game::DDO::jo.reset();
        while (!game::EscapeManager::EscapeButonFunctionStack.empty())
            game::EscapeManager::EscapeButonFunctionStack.pop();
        engine::Prefs::install(std::make_unique<engine::PrefStore>(":memory:"));
    }

    /// Builds the test picture as scene `name` and runs its first frame.
    void open(const std::string& name) {
        auto pic = picture;
        engine::SceneManager::registerScene(name, [pic](engine::Scene& s) { return game::buildBoardScene(s, *pic); });
        // A board opens as it was left; each open here starts from an untouched board.
        game::BoardProgress::install(std::make_unique<engine::ProgressStore>(":memory:"));
        ASSERT_TRUE(run->loadScene(name));
        run->step(1);
        tip = game::raycastingtoboard::inScene();
        pen = engine::find("pen");
        ASSERT_TRUE(tip && pen);
    }

    /// Puts the pen over a cell and runs a frame (one ray).
    void hover(int col, int row) {
        glm::vec3 p = pen->transform().position();
        pen->transform().setPosition(
            {game::boardGrid(*picture).centreX(col), p.y, game::boardGrid(*picture).centreZ(row)});
        run->step(1);
    }
    /// A press and release on the centre of a shown UI object, as the pointer does it.
    void tap(engine::GameObject* obj) {
        ASSERT_NE(obj, nullptr);
        glm::vec2 at = engine::RectTransform::of(*obj)->screenCenter();
        run->input().feedPointerDown(at);
        run->step(1);
        run->input().feedPointerUp(at);
        run->step(1);
    }
    void tap(const char* name) { tap(engine::find(name)); }
    /// Picks a number on the palette by pressing its button.
    void pick(int number) { tap(engine::find("container")->transform().child(number - 1)->gameObject()); }
    /// Paints every tile of the test picture in the order 1, 1, 1, 2, 2, 3.
    void paintAll() {
        for (auto [col, row] : {std::pair{0, 0}, std::pair{1, 0}, std::pair{0, 1}}) hover(col, row);
        for (auto [col, row] : {std::pair{2, 0}, std::pair{1, 1}}) hover(col, row);
        hover(0, 2);
    }
    /// Names of the sounds requested since `log` began, in order.
    static std::vector<std::string> sounds(const engine::LogCapture& log) {
        std::vector<std::string> out;
        for (const auto& l : log.lines()) {
            const std::string pre = "Sound: ", post = " not found!";
            if (l.text.rfind(pre, 0) == 0 && l.text.size() > pre.size() + post.size())
                out.push_back(l.text.substr(pre.size(), l.text.size() - pre.size() - post.size()));
        }
        return out;
    }

    std::shared_ptr<game::Picture> picture;
    std::unique_ptr<engine::HeadlessRunner> run;
    game::raycastingtoboard* tip = nullptr;
    engine::GameObject* pen = nullptr;
    engine::RecordingHost* host = nullptr;
    /// The channel of the build the tests speak for.
    game::ChannelForTest channel{"APK"};
};

} // namespace board_test
