// The back key: entries pushed by screens run by name on the main camera or the HUD's
// "Canvas", one per press, through a real Escape key in the input state.
#include <gtest/gtest.h>

#include "ShellTestSupport.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "game/shell/EscapeManager.h"

using game::EscapeManager;

namespace {

/// A screen controller whose handlers push entries again, as the main menu's quit does.
class PushingController final : public engine::Component {
    GM_COMPONENT(PushingController)
public:
    explicit PushingController(std::vector<std::string>* journal) : journal_(journal) {}
    void quitApp() {
        journal_->push_back("quitApp");
        EscapeManager::AddEscapeButonFunction("quitApp", "");
    }
    void pushOther() {
        journal_->push_back("pushOther");
        EscapeManager::AddEscapeButonFunction("pushedMeanwhile", "");
    }
    void withParam(const std::string& arg) {
        journal_->push_back("withParam(" + arg + ")");
        EscapeManager::AddEscapeButonFunction("pushedMeanwhile", "");
    }
    const engine::MethodTable& methods() const override {
        static const engine::MethodTable table{engine::method("quitApp", &PushingController::quitApp),
                                               engine::method("pushOther", &PushingController::pushOther),
                                               engine::method("withParam", &PushingController::withParam)};
        return table;
    }

private:
    std::vector<std::string>* journal_;
};

class BackKeyTest : public shell_test::ShellTest {
protected:
    std::stack<std::string>& stack() { return EscapeManager::EscapeButonFunctionStack; }
    std::string top() { return stack().empty() ? std::string("(empty)") : stack().top(); }
};

TEST_F(BackKeyTest, PushesStoreTheNameAloneOrNameStarParameter) {
    EscapeManager::AddEscapeButonFunction("back", "");
    EXPECT_EQ(top(), "back");
    EscapeManager::AddEscapeButonFunction("back", "Canvas");
    EXPECT_EQ(top(), "back*Canvas");
    EXPECT_EQ(stack().size(), 2u);
}

TEST_F(BackKeyTest, EachPressRunsTheNewestEntryOnItsTarget) {
    receiver("Main Camera", {"back", "open"}, true);
    receiver("Canvas", {"back"});
    EscapeManager::AddEscapeButonFunction("back", "");
    EscapeManager::AddEscapeButonFunction("open", "settings");
    EscapeManager::AddEscapeButonFunction("back", "Canvas");
    EscapeManager::AddEscapeButonFunction("open", "a*b*c");

    run.step(3);
    EXPECT_TRUE(journal.empty()) << "no key, no handler";
    EXPECT_EQ(stack().size(), 4u);

    std::vector<std::string> expected = {
        "Main Camera.open(a)", // only the first two pieces of "open*a*b*c"
        "Canvas.back()", // "Canvas": the HUD, with no argument
        "Main Camera.open(settings)", // another parameter: the main camera, with it as the argument
        "Main Camera.back()", // a name alone: the main camera, no argument
    };
    for (size_t i = 0; i < expected.size(); ++i) {
        pressBack();
        EXPECT_EQ(journal.size(), i + 1) << "one entry a press";
    }
    EXPECT_EQ(journal, expected);
    EXPECT_TRUE(stack().empty());
    pressBack();
    EXPECT_EQ(journal.size(), expected.size()) << "an empty stack does nothing";
}

TEST_F(BackKeyTest, ThePhonesBackButtonCountsToo) {
    receiver("Main Camera", {"back"}, true);
    EscapeManager::AddEscapeButonFunction("back", "");
    run.input().feedKeyDown(engine::keys::AcBack);
    run.step();
    EXPECT_EQ(journal, std::vector<std::string>{"Main Camera.back()"});
}

TEST_F(BackKeyTest, ABareNameIsRemovedBeforeItsHandlerSoARepushStaysArmed) {
    engine::GameObject* camera = engine::GameObject::create("Main Camera");
    camera->setTag("MainCamera");
    camera->addComponent<PushingController>(&journal);
    EscapeManager::AddEscapeButonFunction("quitApp", "");
    pressBack();
    pressBack();
    EXPECT_EQ(journal, (std::vector<std::string>{"quitApp", "quitApp"}));
    EXPECT_EQ(top(), "quitApp");
    EXPECT_EQ(stack().size(), 1u);

    EscapeManager::AddEscapeButonFunction("pushOther", "");
    pressBack();
    EXPECT_EQ(top(), "pushedMeanwhile") << "the handler's push is kept";
    EXPECT_EQ(stack().size(), 2u);
}

TEST_F(BackKeyTest, AnEntryWithAParameterIsRemovedAfterItsHandler) {
    engine::GameObject* camera = engine::GameObject::create("Main Camera");
    camera->setTag("MainCamera");
    camera->addComponent<PushingController>(&journal);
    EscapeManager::AddEscapeButonFunction("back", "");
    EscapeManager::AddEscapeButonFunction("withParam", "x");
    pressBack();
    EXPECT_EQ(journal, std::vector<std::string>{"withParam(x)"});
    // The handler's own push was the top when the entry came off, so it is the one lost.
    EXPECT_EQ(top(), "withParam*x");
    EXPECT_EQ(stack().size(), 2u);
}

TEST_F(BackKeyTest, MissingTargetsRunNothingAndTheEntryGoes) {
    EscapeManager::AddEscapeButonFunction("back", ""); // no main camera
    EscapeManager::AddEscapeButonFunction("back", "Canvas"); // no "Canvas"
    receiver("Main Camera", {"other"}, true);
    EscapeManager::AddEscapeButonFunction("nothingHere", ""); // no such method
    for (int i = 0; i < 3; ++i) pressBack();
    EXPECT_TRUE(stack().empty());
    EXPECT_TRUE(journal.empty());
}

// A board scene's HUD goes back to level select: the stack holds only the new scene's entry.
TEST_F(BackKeyTest, EverySceneLoadEmptiesTheStackBeforeTheNewScenesStart) {
    struct LevelSelect final : engine::Component {
        GM_COMPONENT(LevelSelect)
    public:
        void start() override { EscapeManager::AddEscapeButonFunction("back", ""); }
    };
    struct Hud final : engine::Component {
        GM_COMPONENT(Hud)
    public:
        void start() override { EscapeManager::AddEscapeButonFunction("back", "Canvas"); }
        void back() { engine::SceneManager::loadScene("ShellTestLevel"); }
        const engine::MethodTable& methods() const override {
            static const engine::MethodTable table{engine::method("back", &Hud::back)};
            return table;
        }
    };
    engine::SceneManager::registerSimpleScene("ShellTestBoard", [](engine::Scene&) {
        engine::GameObject::create("Main Camera")->setTag("MainCamera");
        engine::GameObject::create("Canvas")->addComponent<Hud>();
    });
    engine::SceneManager::registerSimpleScene("ShellTestLevel", [](engine::Scene&) {
        engine::GameObject* cam = engine::GameObject::create("Main Camera");
        cam->setTag("MainCamera");
        cam->addComponent<LevelSelect>();
    });
    EscapeManager::AddEscapeButonFunction("quitApp", ""); // an earlier scene's entry
    ASSERT_TRUE(run.loadScene("ShellTestBoard"));
    run.step();
    EXPECT_EQ(stack().size(), 1u);
    EXPECT_EQ(top(), "back*Canvas");

    pressBack(); // the HUD loads level select at the end of this frame
    run.step();
    EXPECT_EQ(engine::SceneManager::activeScene().name(), "ShellTestLevel");
    EXPECT_EQ(stack().size(), 1u);
    EXPECT_EQ(top(), "back");
    ASSERT_TRUE(EscapeManager::instance) << "the back-key stack survives scene loads";
}

} // namespace
