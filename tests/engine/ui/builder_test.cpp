// Screens built from value trees: names, handler wiring (checked against the controller's
// method table), silent setters and dialog templates copied by the popup opener.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Popup.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiBuilder.h"

namespace {

using namespace engine::ui;
using engine::UiBuilder;
using engine::UiNode;

/// Records every handler call as "name=value".
class Panel final : public engine::Behaviour {
    // The macro takes the bare class name, and this class is then looked up with
    // getComponent<Panel>() on built objects.
    GM_COMPONENT(Panel)
public:
    // Tests compare the whole list, so a missing, extra or reordered call fails them.
    std::vector<std::string> calls;
    void ok() { calls.push_back("ok"); }
    // valueText gives the short form the test compares: 0.25f becomes "onVolume=0.25", where
    // std::to_string would give "onVolume=0.250000".
    void onVolume(float v) { calls.push_back("onVolume=" + UiBuilder::valueText(v)); }
    void onSound(bool on) { calls.push_back(std::string("onSound=") + (on ? "on" : "off")); }
    void onLanguage(int i) { calls.push_back("onLanguage=" + std::to_string(i)); }
    void onName(const std::string& s) { calls.push_back("onName=" + s); }
    // The builder matches the strings given to onClick and onChange against the names in this
    // table, so a handler that is only a member function is not found. "close" has to stay out of
    // it, because a test below expects an error for that name.
    const engine::MethodTable& methods() const override {
        // Built on the first call and shared by every Panel. It holds member pointers and no
        // instance, so the object to call is chosen elsewhere.
        static const engine::MethodTable table{
            engine::method("ok", &Panel::ok),           engine::method("onVolume", &Panel::onVolume),
            engine::method("onSound", &Panel::onSound), engine::method("onLanguage", &Panel::onLanguage),
            engine::method("onName", &Panel::onName),
        };
        return table;
    }
};

const engine::UiTheme kTheme{};

// Returns a fresh tree on each call, so one test can add a footer and another can turn it into a
// template without affecting the rest. The controller sits on the root node, and the handler names
// further down are checked against it. The starting values (0.5, on, index 1) are asserted below,
// so change both together.
UiNode settings() {
    return panel("Dialog").size(600, 900).controller<Panel>().children({
        label("Title").text("Settings").at({0.5f, 1}, {0, -40}, {500, 60}),
        object("Rows").stretch({0, 200, 0, 120}).children({
            slider("Volume").range(0, 1).value(0.5f).onChange("onVolume").at({0.5f, 1}, {0, -40}, {400, 56}),
            toggle("Sound").on().onChange("onSound").at({0.5f, 1}, {0, -120}, {96, 52}),
            dropdown("Language").options({"English", "中文"}).value(1).onChange("onLanguage").at({0.5f, 1}, {0, -200}, {300, 80}),
            inputField("Name").text("Your name").onChange("onName").at({0.5f, 1}, {0, -300}, {400, 80}),
        }),
        button("OK").text("OK").onClick("ok").at({0.5f, 0}, {0, 40}, {300, 88}),
    });
}

/// The example at the top of UiBuilder.h, as it stands there.
class VolumeDialog final : public engine::Behaviour {
    GM_COMPONENT(VolumeDialog)
public:
    // Starts outside the slider's range of 0 to 1, so a handler that never ran cannot look like a
    // valid value.
    float volume = -1;
    void onVolume(float v) { volume = v; }
    void ok() { close(); }
    // Closes through the Popup on its own object, so it is meant to run on an opened copy, where
    // the test taps "Close" and expects the object to go away.
    void close() { gameObject()->getComponent<engine::Popup>()->close(); }
    const engine::MethodTable& methods() const override {
        static const engine::MethodTable table{
            engine::method("onVolume", &VolumeDialog::onVolume),
            engine::method("ok", &VolumeDialog::ok),
            engine::method("close", &VolumeDialog::close),
        };
        return table;
    }
};

class UiBuilderTest : public ui_test::UiTest {};

// Runs the whole life of a dialog: build the screen, tap the opener, change the slider in the
// copy, then close the copy and see it destroyed.
TEST_F(UiBuilderTest, TheHeaderExampleBuildsOpensAndCloses) {
    const engine::UiTheme myTheme{};
    // The template is placed inside the screen tree below, where opens("VolumeDialog") finds it by
    // this name.
    UiNode dialog = panel("VolumeDialog").size(560, 420).asTemplate().controller<VolumeDialog>().children({
        label("Title").key("settings.music").fontSize(44).bold().at({0.5f, 1}, {0, -40}, {480, 60}),
        slider("Volume").range(0, 1).value(0.8f).onChange("onVolume").at({0.5f, 0.5f}, {0, 20}, {440, 56}),
        button("OK").key("common.ok").at({0.5f, 0}, {-120, 40}, {220, 88}).onClick("ok"),
        button("Close").text("×").tone(engine::UiTone::Secondary).at({0.5f, 0}, {120, 40}, {220, 88}).onClick("close"),
    });
    UiNode screen = object("Settings").stretch().children({
        button("OpenVolume").key("settings.music").opens("VolumeDialog"),
        dialog,
    });
    engine::UiBuild built = engine::UiBuilder("Settings", myTheme).build(&canvas->transform(), screen);
    ASSERT_TRUE(built.ok());
    run.step();
    tap(root()->find("Settings/OpenVolume")->gameObject()->getComponent<engine::Button>());
    // Runs 0.1 s past the opening time so that the dialog is fully open before it is used.
    run.runFor(engine::Popup::kOpenSeconds + 0.1f);
    // Relies on the popup being added as the last child of the root. Anything added to the root
    // after it would be picked up here instead.
    engine::Transform* copy = root()->child(root()->childCount() - 1);
    ASSERT_NE(copy->gameObject()->getComponent<VolumeDialog>(), nullptr);
    // setValue notifies its listeners during the call, so the handler's result can be checked with
    // no step in between.
    copy->find("Volume")->gameObject()->getComponent<engine::Slider>()->setValue(0.3f);
    EXPECT_FLOAT_EQ(copy->gameObject()->getComponent<VolumeDialog>()->volume, 0.3f);
    // Held as a Ref because the object is expected to be destroyed: the Ref then tests false,
    // while a raw pointer would dangle.
    engine::Ref<engine::GameObject> open(copy->gameObject());
    tap(copy->find("Close")->gameObject()->getComponent<engine::Button>());
    run.runFor(engine::Popup::kCloseSeconds + 0.1f);
    EXPECT_FALSE(open);
}

TEST_F(UiBuilderTest, NamesAreFoundAndHandlersGetTheNewValueButNotSilentSets) {
    engine::UiBuild built = UiBuilder("Settings", kTheme).build(root(), settings());
    ASSERT_TRUE(built.ok());
    run.step();
    // built.root is the object made from the tree's top node, "Dialog", which carries the
    // controller.
    auto* panelc = built.root->getComponent<Panel>();
    ASSERT_NE(panelc, nullptr);
    auto find = [&](const char* path) {
        engine::Transform* t = root()->find(path);
        // EXPECT is used because ASSERT returns without a value, which does not compile in a
        // lambda that returns a pointer. The path is printed to show which lookup failed.
        EXPECT_NE(t, nullptr) << path;
        return t ? t->gameObject() : nullptr;
    };
    auto* volume = find("Dialog/Rows/Volume")->getComponent<engine::Slider>();
    auto* sound = find("Dialog/Rows/Sound")->getComponent<engine::Toggle>();
    auto* language = find("Dialog/Rows/Language")->getComponent<engine::Dropdown>();
    auto* name = find("Dialog/Rows/Name")->getComponent<engine::InputField>();
    // On an input field, text() in the tree fills the placeholder two levels down, not the typed
    // value.
    EXPECT_EQ(find("Dialog/Rows/Name/Text Area/Placeholder")->getComponent<engine::Text>()->text(), "Your name");
    // The tree's values are set silently.
    EXPECT_FLOAT_EQ(volume->value(), 0.5f);
    EXPECT_TRUE(sound->isOn());
    EXPECT_EQ(language->value(), 1);
    EXPECT_TRUE(panelc->calls.empty());

    // Values loaded from the store go in without a call...
    volume->setValueWithoutNotify(0.9f);
    // The silent sets also move the widgets off the values used next (0.9 to 0.25, off to on, 0 to
    // 1), so each later set is a real change.
    sound->setIsOnWithoutNotify(false);
    language->setValueWithoutNotify(0);
    name->setTextWithoutNotify("Ann");
    EXPECT_TRUE(panelc->calls.empty());
    // ...while the player's changes reach the handlers with the new value.
    volume->setValue(0.25f);
    sound->setIsOn(true);
    language->setValue(1);
    name->setText("Bo");
    tap(find("Dialog/OK")->getComponent<engine::Button>());
    EXPECT_EQ(panelc->calls,
              (std::vector<std::string>{"onVolume=0.25", "onSound=on", "onLanguage=1", "onName=Bo", "ok"}));
}

TEST_F(UiBuilderTest, AHandlerWithoutAMethodIsAnErrorNamingScreenPathAndName) {
    UiNode tree = settings();
    // The footer is added under the tree's root, which gives the path Dialog/Footer/Close in the
    // message.
    tree.add(object("Footer").children({button("Close").onClick("close")}));
    // The capture has to exist before the build, since the error is logged while building.
    engine::LogCapture log;
    engine::UiBuild built = UiBuilder("Settings", kTheme).build(root(), tree);
    EXPECT_FALSE(built.ok());
    const std::string expected = "screen \"Settings\": Dialog/Footer/Close: no method \"close\" on Panel";
    // Comparing the whole list also shows that the other handlers in settings() resolved without
    // an error.
    EXPECT_EQ(built.errors, std::vector<std::string>{expected});
    EXPECT_EQ(log.count(engine::LogLevel::Error, expected), 1);

    // Without any controller, and a dialog that is not there, each is one error too.
    engine::UiBuild bare = UiBuilder("Bare", kTheme).build(root(), object("Bar").children({
        button("Go").onClick("go"),
        button("Help").opens("HelpDialog"),
    }));
    // Stops the test here if the count is wrong, since the next lines index both entries. The
    // errors come in tree order, Go before Help.
    ASSERT_EQ(bare.errors.size(), 2u);
    EXPECT_NE(bare.errors[0].find("Bar/Go: click handler \"go\" but no controller"), std::string::npos) << bare.errors[0];
    EXPECT_NE(bare.errors[1].find("Bar/Help: no template \"HelpDialog\""), std::string::npos) << bare.errors[1];
}

TEST_F(UiBuilderTest, ATemplateCopyCallsItsOwnControllerAndTheTemplateStaysHidden) {
    UiNode screen = object("Screen").stretch().children({
        button("Open").text("Open").opens("Dialog").at({0.5f, 0}, {0, 100}, {300, 88}),
        settings().asTemplate(),
    });
    engine::UiBuild built = UiBuilder("Screen", kTheme).build(root(), screen);
    ASSERT_TRUE(built.ok()) << (built.errors.empty() ? "" : built.errors[0]);
    // The template is found by path although it is inactive.
    engine::GameObject* tmpl = root()->find("Screen/Dialog")->gameObject();
    EXPECT_FALSE(tmpl->activeSelf());
    run.step();

    tap(root()->find("Screen/Open")->gameObject()->getComponent<engine::Button>());
    run.runFor(engine::Popup::kOpenSeconds + 0.1f);
    engine::GameObject* copy = nullptr;
    for (int i = 0; i < root()->childCount(); ++i) {
        engine::GameObject* o = root()->child(i)->gameObject();
        // Template and copy both carry a Panel, so the template is ruled out by its address. Only
        // direct children of the root are searched, which is where the popup opener puts the copy.
        if (o != tmpl && o->getComponent<Panel>()) copy = o;
    }
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->activeInHierarchy());
    // The path is relative to the copy, so this is the copy's own OK button and not the
    // template's.
    tap(copy->transform().find("OK")->gameObject()->getComponent<engine::Button>());
    EXPECT_EQ(copy->getComponent<Panel>()->calls, std::vector<std::string>{"ok"});
    // Had the copied button kept its link to the template's controller, the "ok" would have been
    // recorded here.
    EXPECT_TRUE(tmpl->getComponent<Panel>()->calls.empty());
    EXPECT_FALSE(tmpl->activeSelf());
}

} // namespace
