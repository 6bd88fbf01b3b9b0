#pragma once
// A headless engine with the game's persistent instances, a recording host behind the bridge,
// an in-memory preference store, and receivers that stand in for the screens the shell calls.
#include <gtest/gtest.h>

#include <memory>
#include <stack>
#include <string>
#include <utility>
#include <vector>

#include "engine/app/HeadlessRunner.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MethodTable.h"
#include "engine/core/World.h"
#include "engine/platform/HostBridge.h"
#include "engine/platform/PrefStore.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/RecordingHost.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"
#include "engine/core/InputState.h"
#include "game/audio/AudioManager.h"
#include "game/shell/DDO.h"
#include "game/shell/EscapeManager.h"
#include "game/shell/ShellObjects.h"

namespace shell_test {

/// A component that answers the by-name methods it is given and writes each call, as
/// "Object.method(arg)", to a shared journal.
class Receiver final : public engine::Component {
    GM_COMPONENT(Receiver)
public:
    Receiver(const std::vector<std::string>& names, std::vector<std::string>* journal) : journal_(journal) {
        for (const std::string& n : names)
            table_ = engine::MethodTable(
                table_, {{n, [n](engine::Component& c, const std::string& arg) {
                              auto& self = static_cast<Receiver&>(c);
                              self.journal_->push_back(self.gameObject()->name() + "." + n + "(" + arg + ")");
                          }}});
    }
    const engine::MethodTable& methods() const override { return table_; }

private:
    engine::MethodTable table_;
    std::vector<std::string>* journal_;
};

class ShellTest : public ::testing::Test {
protected:
    /// `loopbackAudio` opens the engine's sound device on a loopback before the shell starts
    /// its music, so that tests can read what was played.
    explicit ShellTest(engine::Engine::Config config = {}, bool loopbackAudio = false)
        : run{1.0f / 60.0f, std::move(config)} {
        engine::Prefs::install(std::make_unique<engine::PrefStore>(""));
        if (loopbackAudio) {
            EXPECT_TRUE(run.engine().service<engine::AudioDevice>().openLoopback(44100, 1));
        }
        game::ShellObjects::installIdentity();
        engine::HostBridge::registerFactory(game::DDO::hostClassName(), [this] {
            auto h = std::make_unique<engine::RecordingHost>();
            host = h.get();
            return h;
        });
        game::ShellObjects::create();
        run.step();
    }
    ~ShellTest() override {
        engine::HostBridge::unregisterFactory(game::DDO::hostClassName());
        game::DDO::jo.reset();
        while (!game::EscapeManager::EscapeButonFunctionStack.empty())
            game::EscapeManager::EscapeButonFunctionStack.pop();
        engine::Prefs::install(std::make_unique<engine::PrefStore>(""));
    }

    /// An object (tagged "MainCamera" when `camera`) answering `names` into the journal.
    engine::GameObject* receiver(const std::string& objectName, const std::vector<std::string>& names,
                                 bool camera = false) {
        engine::GameObject* obj = engine::GameObject::create(objectName);
        if (camera) obj->setTag("MainCamera");
        obj->addComponent<Receiver>(names, &journal);
        return obj;
    }
    /// Press and release at a window point, one frame each.
    void tap(glm::vec2 p) {
        run.input().feedPointerDown(p);
        run.step();
        run.input().feedPointerUp(p);
        run.step();
    }
    void tap(const engine::Component* widget) {
        ASSERT_NE(widget, nullptr);
        tap(engine::UiFactory::rect(widget)->screenCenter());
    }
    /// Stops every player but the music, so the next press shows what it played.
    void silence() {
        for (game::Sound& s : game::AudioManager::instance->sounds)
            if (s.name != "bgmusic") s.source->stop();
    }
    /// The names of the players that play now, the music left out, in the table's order.
    std::string playing() {
        std::string out;
        for (game::Sound& s : game::AudioManager::instance->sounds)
            if (s.name != "bgmusic" && s.source->isPlaying()) out += (out.empty() ? "" : " ") + s.name;
        return out;
    }
    /// One frame with the Escape key down.
    void pressBack() {
        run.input().feedKeyDown(engine::keys::Escape);
        run.step();
    }
    void setEvent(const std::string& name, const std::string& param) {
        game::DDO::instance->rewardVideoAd_eventName = name;
        game::DDO::instance->rewardVideoAd_eventName_param = param;
    }

    engine::LogCapture log;
    engine::HeadlessRunner run;
    engine::RecordingHost* host = nullptr;
    std::vector<std::string> journal;
};

} // namespace shell_test
