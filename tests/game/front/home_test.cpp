// The main menu per channel through real presses and the back key: the navigation bar and
// its documents, play, settings, the quit flow and its re-arming; the update dialog.
#include <stack>

#include "engine/platform/AppFacilities.h"
#include "engine/platform/Prefs.h"
#include "game/state/PrefKeys.h"
#include "game/shell/Dialog_Update.h"
#include "game/shell/EscapeManager.h"
#include "game/front/FrontTestSupport.h"

namespace {

using engine::Prefs;
using game::EscapeManager;
using game::PrefKeys;

// Fixture for the home scene. A test calls openHome before it touches canvas, and again after each
// change of channel or stored preference that the scene must see while it loads.
class HomeTest : public front_test::FrontTest {
protected:
    // The channel is set before the load because the scene takes its shape from it while starting;
    // canvas is looked up anew since a load brings new objects. A failed load ends this helper
    // alone, not the calling test.
    void openHome(const char* code) {
        channel(code);
        ASSERT_TRUE(run.loadScene("Home"));
        run.step(2);
        canvas = engine::find("Canvas");
    }
    // Names the action the back key would run next. An empty stack is given as "<empty>" because
    // std::stack::top() may not be called on one.
    std::string top() const {
        return EscapeManager::EscapeButonFunctionStack.empty() ? "<empty>"
                                                               : EscapeManager::EscapeButonFunctionStack.top();
    }
    engine::GameObject* canvas = nullptr;
};

// Each document is opened over a fresh host record, so one back press must leave exactly one
// doGameCenterExit and keep quitApp armed.
TEST_F(HomeTest, OnApkTheBarOpensTheDocumentsAndTheBackKeyAsksTheHostEachTime) {
    openHome("APK");
    EXPECT_EQ(host->methods(), std::vector<std::string>{"doGameCenterInit"});
    ASSERT_TRUE(engine::find("nav"));
    EXPECT_EQ(top(), "quitApp");

    struct Doc {
        const char* button;
        const char* title;
    };
    for (const Doc& d :
         {Doc{"nav/infoBtn", "关于我们"}, Doc{"nav/yinsiBtn", "隐私政策"}, Doc{"nav/xieyiBtn", "用户协议"}}) {
        SCOPED_TRACE(d.button);
        tapButton(canvas, std::string("HomeScreen/") + d.button);
        engine::GameObject* doc = dialog("Dialog_Messages_Portrait");
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(textOf(doc, "title"), d.title);
        // An open document does not take the back key.
        host->clear();
        pressBack();
        EXPECT_EQ(host->methods(), std::vector<std::string>{"doGameCenterExit"});
        EXPECT_EQ(top(), "quitApp");
        tapButton(doc, "closeBtn");
        // The three documents share one dialog name, so the closed one gets time to go away before
        // the next lookup could find it.
        run.runFor(0.4f);
    }
    EXPECT_NE(
        textOf(engine::find("HomeScreen"), "dialogs/Dialog_Messages_Portrait/scroll/Viewport/Content/content_text"),
        "<none>");

    host->clear();
    pressBack();
    pressBack();
    // The second press reaches the host too, so running quitApp leaves it armed. The count is not
    // cleared afterwards: the bar's quit button then raises it from 2 to 3.
    EXPECT_EQ(host->count("doGameCenterExit"), 2);
    tapButton(canvas, "HomeScreen/nav/quitBtn");
    EXPECT_EQ(host->count("doGameCenterExit"), 3);
    EXPECT_EQ(dialog("Dialog_Quit"), nullptr) << "the host handles leaving";
    EXPECT_FALSE(quitRequested());

    tapButton(canvas, "HomeScreen/nav/feedbackBtn");
    EXPECT_NE(dialog("Dialog_Feedback"), nullptr);
}

TEST_F(HomeTest, OnGpTheHostHandlesLeavingWithoutTheBar) {
    openHome("GP");
    EXPECT_TRUE(host->calls().empty()) << "no game-centre start call";
    EXPECT_FALSE(engine::find("nav"));
    pressBack();
    pressBack();
    EXPECT_EQ(host->methods(), (std::vector<std::string>{"doGameCenterExit", "doGameCenterExit"}));
    EXPECT_EQ(dialog("Dialog_Quit"), nullptr);
    EXPECT_EQ(top(), "quitApp");
}

// Here quitApp is used up by the press that opens the dialog, and dismissing the dialog puts it
// back. The host record is never cleared in this test, so the last check covers it from start to
// end.
TEST_F(HomeTest, OnOtherChannelsTheBackKeyOpensTheQuitDialogWhichReArmsItWhenDismissed) {
    openHome("DY");
    EXPECT_TRUE(host->calls().empty());
    // Reached by its path from the canvas, which works although the bar is inactive.
    engine::GameObject* nav = canvas->transform().find("HomeScreen/nav")->gameObject();
    EXPECT_FALSE(nav->activeSelf()) << "left as the scene has it";
    // Its buttons get no handlers: shown by hand, they do nothing.
    nav->setActive(true);
    run.step();
    tapButton(canvas, "HomeScreen/nav/infoBtn");
    tapButton(canvas, "HomeScreen/nav/quitBtn");
    EXPECT_EQ(dialog("Dialog_Messages_Portrait"), nullptr);
    EXPECT_EQ(dialog("Dialog_Quit"), nullptr);
    nav->setActive(false);

    // Both ways of dismissing must arm the key again. The second turn also depends on the first
    // one having done so, since its back press has to open the dialog once more.
    for (const char* dismiss : {"noquitBtn", "closeBtn"}) {
        SCOPED_TRACE(dismiss);
        pressBack();
        engine::GameObject* q = dialog("Dialog_Quit");
        ASSERT_NE(q, nullptr);
        EXPECT_EQ(top(), "<empty>");
        EXPECT_EQ(textOf(q, "title_text"), engine::Localization::text("quit.title")) << "the template's texts";
        pressBack(); // nothing is armed while it is open
        EXPECT_EQ(engine::SceneManager::activeScene().name(), "Home");
        tapButton(q, dismiss);
        // Checked before any time passes: the key is armed again by the tap itself, not when the
        // dialog has finished closing.
        EXPECT_EQ(top(), "quitApp");
        run.runFor(0.4f);
        EXPECT_EQ(dialog("Dialog_Quit"), nullptr);
    }
    pressBack();
    tapButton(dialog("Dialog_Quit"), "quitBtn");
    EXPECT_TRUE(quitRequested());
    EXPECT_TRUE(host->calls().empty());
}

// Without the bar (the desktop game "PC" and every channel but "APK") the version line's about
// page is the way to the privacy policy and the user agreement; on "APK" the bar has them.
TEST_F(HomeTest, WithoutTheBarTheAboutPageOpensThePolicyAndTheAgreement) {
    // "PC" has to come first. The host record is not cleared between turns, and opening the scene
    // on "APK" adds doGameCenterInit, which would break the check for an empty record at the end
    // of the "PC" turn.
    for (const char* code : {"PC", "APK"}) {
        SCOPED_TRACE(code);
        openHome(code);
        tapButton(canvas, "HomeScreen/versionBtn");
        engine::GameObject* about = dialog("Dialog_Messages");
        ASSERT_NE(about, nullptr);
        EXPECT_EQ(textOf(about, "title"), "关于我们");
        if (std::string(code) == "APK") {
            EXPECT_EQ(about->transform().find("links/yinsiBtn")->gameObject()->activeInHierarchy(), false);
            continue;
        }
        struct Doc {
            const char* button;
            const char* title;
        };
        for (const Doc& d : {Doc{"links/yinsiBtn", "隐私政策"}, Doc{"links/xieyiBtn", "用户协议"}}) {
            SCOPED_TRACE(d.button);
            tapButton(about, d.button);
            engine::GameObject* doc = dialog("Dialog_Messages_Portrait");
            ASSERT_NE(doc, nullptr) << "opened over the about page";
            EXPECT_EQ(textOf(doc, "title"), d.title);
            // The about page stays open beneath the document, so the next link can be tapped on
            // the same about object.
            EXPECT_NE(dialog("Dialog_Messages"), nullptr);
            tapButton(doc, "closeBtn");
            run.runFor(0.4f);
            EXPECT_EQ(dialog("Dialog_Messages_Portrait"), nullptr);
        }
        EXPECT_TRUE(host->calls().empty()) << "the desktop game tells no host anything";
    }
}

TEST_F(HomeTest, PlayGoesToTheLevelSelectAndSettingsOpensItsDialog) {
    openHome("WX");
    tapButton(canvas, "HomeScreen/settingBtn");
    engine::GameObject* settings = dialog("Dialog_Setting");
    ASSERT_NE(settings, nullptr);
    tapButton(settings, "closeBtn");
    run.runFor(0.4f);
    EXPECT_EQ(dialog("Dialog_Setting"), nullptr);
    tapButton(canvas, "HomeScreen/playBtn");
    run.step();
    EXPECT_EQ(scene(), "Level");
}

TEST_F(HomeTest, TheUpdateDialogShowsTheStoredVersionAndOpensOnlyWebAddresses) {
    std::vector<std::string> opened;
    // Records each address instead of opening it, and reports success. The lambda refers to the
    // local list, so the launcher is set back to null at the end of the test.
    engine::AppFacilities::setLauncher([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    // Nothing has been stored by this test yet, so the text stops after the line break. Below, the
    // version appears before that break and the update's description after it.
    EXPECT_EQ(game::Dialog_Update::updateMessage(), "发现新版本软件，是否现在更新？当前最新版本为：\n");
    struct Case {
        const char* url;
        const char* opens; // null: refused
    };
    for (const Case& c : {Case{"javascript:alert(1)", nullptr}, Case{"file:///etc/passwd", nullptr}, Case{"", nullptr},
                          Case{"example.org/gem-mosaic/get", "http://example.org/gem-mosaic/get"},
                          Case{"https://example.org/a?b=1", "https://example.org/a?b=1"}}) {
        SCOPED_TRACE(c.url);
        opened.clear();
        // Stored before openHome, because the dialog is expected to be open already when that
        // returns.
        Prefs::setString(PrefKeys::SERVER_VERSION, "1.2.0");
        Prefs::setString(PrefKeys::UPDATE_CONTENT_CN, "修复了一些问题\n新增十张图画");
        Prefs::setString(PrefKeys::APP_URL, c.url);
        openHome("WX");
        engine::GameObject* u = dialog("Dialog_Update");
        ASSERT_NE(u, nullptr) << "a newer stored version offers the update";
        EXPECT_EQ(textOf(u, "updateText"),
                  "发现新版本软件，是否现在更新？当前最新版本为：1.2.0\n修复了一些问题\n新增十张图画");
        // The fixture's log keeps growing over the turns, so a refusal is proved by a rise above
        // this count.
        const int warnings = log.count(engine::LogLevel::Warning);
        tapButton(u, "webBtn");
        run.runFor(0.4f);
        // The dialog closes after the tap whether the address was opened or refused.
        EXPECT_EQ(dialog("Dialog_Update"), nullptr);
        if (c.opens) {
            EXPECT_EQ(opened, std::vector<std::string>{c.opens});
        } else {
            EXPECT_TRUE(opened.empty());
            EXPECT_GT(log.count(engine::LogLevel::Warning), warnings);
        }
    }
    Prefs::setString(PrefKeys::SERVER_VERSION, engine::AppFacilities::versionText());
    openHome("WX");
    EXPECT_EQ(dialog("Dialog_Update"), nullptr) << "the same version offers nothing";
    engine::AppFacilities::setLauncher(nullptr);
}

} // namespace
