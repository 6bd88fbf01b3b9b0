// Screens built from value trees: names, handler wiring (checked against the controller's
// method table), controller fields filled from the nodes, the node properties, silent
// setters and dialog templates copied by the popup opener.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/core/Transform.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Popup.h"
#include "engine/ui/PopupOpener.h"
#include "engine/ui/RectTransform.h"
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
    GM_COMPONENT(Panel)
public:
    // Kept in call order, so one comparison checks which handlers ran, with what value, in what
    // sequence and that none ran twice.
    std::vector<std::string> calls;
    void ok() { calls.push_back("ok"); }
    void onVolume(float v) { calls.push_back("onVolume=" + UiBuilder::valueText(v)); }
    void onSound(bool on) { calls.push_back(std::string("onSound=") + (on ? "on" : "off")); }
    void onLanguage(int i) { calls.push_back("onLanguage=" + std::to_string(i)); }
    void onName(const std::string& s) { calls.push_back("onName=" + s); }
    // The builder resolves the handler names of a tree against this table, so a method that is
    // missing here cannot be wired, even though it exists in the class. The table is static: it is
    // built on the first call and shared by all instances, which works because it holds member
    // pointers and no object.
    const engine::MethodTable& methods() const override {
        static const engine::MethodTable table{
            engine::method("ok", &Panel::ok),           engine::method("onVolume", &Panel::onVolume),
            engine::method("onSound", &Panel::onSound), engine::method("onLanguage", &Panel::onLanguage),
            engine::method("onName", &Panel::onName),
        };
        return table;
    }
};

// Shared by the tests that do not care about the look; the builder takes its theme as an argument.
const engine::UiTheme kTheme{};

// Returns a new value tree on each call, so a test may add nodes or turn it into a template
// without affecting the others. Nothing exists on the canvas until a UiBuilder builds it. The node
// names form the lookup paths, such as "Dialog/Rows/Volume", and the handler names must match the
// strings in Panel's method table.
UiNode settings() {
    return panel("Dialog").size(600, 900).controller<Panel>().children({
        label("Title").text("Settings").at({0.5f, 1}, {0, -40}, {500, 60}),
        object("Rows")
            .stretch({0, 200, 0, 120})
            .children({
                slider("Volume").range(0, 1).value(0.5f).onChange("onVolume").at({0.5f, 1}, {0, -40}, {400, 56}),
                toggle("Sound").on().onChange("onSound").at({0.5f, 1}, {0, -120}, {96, 52}),
                dropdown("Language")
                    .options({"English", "中文"})
                    .value(1)
                    .onChange("onLanguage")
                    .at({0.5f, 1}, {0, -200}, {300, 80}),
                inputField("Name").text("Your name").onChange("onName").at({0.5f, 1}, {0, -300}, {400, 80}),
            }),
        button("OK").text("OK").onClick("ok").at({0.5f, 0}, {0, 40}, {300, 88}),
    });
}

/// The example at the top of UiBuilder.h, as it stands there.
class VolumeDialog final : public engine::Behaviour {
    GM_COMPONENT(VolumeDialog)
public:
    // Starts outside the slider's range of 0 to 1, so a handler that was never called cannot be
    // mistaken for one that was.
    float volume = -1;
    void onVolume(float v) { volume = v; }
    void ok() { close(); }
    // Looks for the Popup on the controller's own object, so this works only on a dialog that has
    // one, as the opened copy does.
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

/// A controller whose widgets the tree hands it.
class Card final : public engine::Behaviour {
    GM_COMPONENT(Card)
public:
    // These fields are filled by the bind calls in card(). The type inside the Ref decides what is
    // looked for: okBtn and okText are bound to the same node, one receiving its Button and the
    // other the Text of its label.
    engine::Ref<engine::Button> okBtn;
    engine::Ref<engine::Text> okText;
    engine::Ref<engine::Text> title;
    // A field of type GameObject takes the node's own object, whatever widgets it carries.
    engine::Ref<engine::GameObject> badge;
    // The Animator of a progress bar sits on an inner part and not on the named node, so filling
    // this field needs a search below the node.
    engine::Ref<engine::Animator> bar_ani;
    engine::Ref<engine::Text> nameHint;
    // Filled one element at a time: bind takes the index as its second argument.
    std::array<engine::Ref<engine::Button>, 2> sizes;
    // A plain value and not a reference; set writes it while the tree is built.
    std::string kind;
    int clicks = 0;
    std::vector<int> chosen;
    void ok() { ++clicks; }
    // Takes an int although the tree gives the argument as text: onClick("choose", "48") arrives
    // here as 48.
    void choose(int side) { chosen.push_back(side); }
    const engine::MethodTable& methods() const override {
        static const engine::MethodTable table{engine::method("ok", &Card::ok),
                                               engine::method("choose", &Card::choose)};
        return table;
    }
};

/// A second controller on the same card, with methods of its own.
class Footer final : public engine::Behaviour {
    // Sits on the same object as Card, so it shows that handlers and fields are matched to the
    // controller that declares them and not to the first one found.
    GM_COMPONENT(Footer)
public:
    engine::Ref<engine::Button> more;
    int presses = 0;
    void onMore() { ++presses; }
    const engine::MethodTable& methods() const override {
        static const engine::MethodTable table{engine::method("onMore", &Footer::onMore)};
        return table;
    }
};

// The tree for the field tests, with two controllers on its root. "ok" and "choose" are declared
// only by Card and "onMore" only by Footer, and each member pointer names the class whose field it
// fills. The order of the two controller calls therefore does not decide where a handler or a
// field goes.
UiNode card() {
    return panel("Card")
        .size(600, 700)
        .controller<Card>()
        .controller<Footer>()
        .set(&Card::kind, "gywm")
        .children({
            label("Title").text("Hello").bind(&Card::title).at({0.5f, 1}, {0, -40}, {500, 60}),
            image("Badge").bind(&Card::badge).at({0, 1}, {60, -60}, {60, 60}),
            progressBar("Bar").value(0.5f).bind(&Card::bar_ani).at({0.5f, 0.5f}, {0, 100}, {400, 30}),
            inputField("Name").text("Your name").bind(&Card::nameHint).at({0.5f, 0.5f}, {0, 0}, {400, 80}),
            button("OK")
                .text("OK")
                .onClick("ok")
                .bind(&Card::okBtn)
                .bind(&Card::okText)
                .at({0.5f, 0}, {-150, 40}, {260, 88}),
            button("More").text("More").onClick("onMore").bind(&Footer::more).at({0.5f, 0}, {150, 40}, {260, 88}),
            row("Sizes", 14)
                .at({0.5f, 0.5f}, {0, -150}, {286, 80})
                .children({
                    button("size32").text("32").size(136, 80).onClick("choose", "32").bind(&Card::sizes, 0),
                    button("size48").text("48").size(136, 80).onClick("choose", "48").bind(&Card::sizes, 1),
                }),
        });
}

class UiBuilderTest : public ui_test::UiTest {};

TEST_F(UiBuilderTest, TheHeaderExampleBuildsOpensAndCloses) {
    const engine::UiTheme myTheme{};
    // A tree is an ordinary value, so the dialog can be described first and then placed among the
    // children of the screen that opens it.
    UiNode dialog =
        panel("VolumeDialog")
            .size(560, 420)
            .asTemplate()
            .controller<VolumeDialog>()
            .children({
                label("Title").key("settings.music").fontSize(44).bold().at({0.5f, 1}, {0, -40}, {480, 60}),
                slider("Volume").range(0, 1).value(0.8f).onChange("onVolume").at({0.5f, 0.5f}, {0, 20}, {440, 56}),
                button("OK").key("common.ok").at({0.5f, 0}, {-120, 40}, {220, 88}).onClick("ok"),
                button("Close")
                    .text("×")
                    .tone(engine::UiTone::Secondary)
                    .at({0.5f, 0}, {120, 40}, {220, 88})
                    .onClick("close"),
            });
    UiNode screen = object("Settings")
                        .stretch()
                        .children({
                            button("OpenVolume").key("settings.music").opens("VolumeDialog"),
                            dialog,
                        });
    engine::UiBuild built = engine::UiBuilder("Settings", myTheme).build(&canvas->transform(), screen);
    ASSERT_TRUE(built.ok());
    run.step();
    tap(root()->find("Settings/OpenVolume")->gameObject()->getComponent<engine::Button>());
    // Waits until the opening time has passed, with a small margin, before using the dialog.
    run.runFor(engine::Popup::kOpenSeconds + 0.1f);
    // The copy is added directly under the canvas as its last child, outside the "Settings" screen
    // that holds the template.
    engine::Transform* copy = root()->child(root()->childCount() - 1);
    ASSERT_NE(copy->gameObject()->getComponent<VolumeDialog>(), nullptr);
    // setValue notifies, so the change must arrive at the controller on the copy through the
    // handler wired by name.
    copy->find("Volume")->gameObject()->getComponent<engine::Slider>()->setValue(0.3f);
    EXPECT_FLOAT_EQ(copy->gameObject()->getComponent<VolumeDialog>()->volume, 0.3f);
    // The dialog is destroyed when it closes. A Ref turns false at that point, whereas `copy`
    // would be left dangling and must not be used after the tap on Close.
    engine::Ref<engine::GameObject> open(copy->gameObject());
    tap(copy->find("Close")->gameObject()->getComponent<engine::Button>());
    // The object lives on through the closing time, so the check has to wait for it to pass.
    run.runFor(engine::Popup::kCloseSeconds + 0.1f);
    EXPECT_FALSE(open);
}

TEST_F(UiBuilderTest, NamesAreFoundAndHandlersGetTheNewValueButNotSilentSets) {
    engine::UiBuild built = UiBuilder("Settings", kTheme).build(root(), settings());
    ASSERT_TRUE(built.ok());
    run.step();
    auto* panelc = built.root->getComponent<Panel>();
    ASSERT_NE(panelc, nullptr);
    // Looks paths up from the canvas, so they begin with the name of the screen's root node. It
    // uses EXPECT because ASSERT returns without a value, which a lambda returning a pointer
    // cannot do.
    auto find = [&](const char* path) {
        engine::Transform* t = root()->find(path);
        EXPECT_NE(t, nullptr) << path;
        return t ? t->gameObject() : nullptr;
    };
    auto* volume = find("Dialog/Rows/Volume")->getComponent<engine::Slider>();
    auto* sound = find("Dialog/Rows/Sound")->getComponent<engine::Toggle>();
    auto* language = find("Dialog/Rows/Language")->getComponent<engine::Dropdown>();
    auto* name = find("Dialog/Rows/Name")->getComponent<engine::InputField>();
    EXPECT_EQ(find("Dialog/Rows/Name/Text Area/Placeholder")->getComponent<engine::Text>()->text(), "Your name");
    // The tree's values are set silently.
    EXPECT_FLOAT_EQ(volume->value(), 0.5f);
    EXPECT_TRUE(sound->isOn());
    // Options count from zero, so 1 is the second entry of the list.
    EXPECT_EQ(language->value(), 1);
    // Building sets the slider, the toggle and the dropdown to values from the tree, and none of
    // that may look like a change made by the player.
    EXPECT_TRUE(panelc->calls.empty());

    // Values loaded from the store go in without a call...
    volume->setValueWithoutNotify(0.9f);
    // The silent values differ from the ones set below, so each later setter makes a real change:
    // the toggle goes from off to on and the dropdown from 0 to 1.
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
    // The whole record is compared, so an extra call left over from the build or from the silent
    // setters would fail here too.
    EXPECT_EQ(panelc->calls,
              (std::vector<std::string>{"onVolume=0.25", "onSound=on", "onLanguage=1", "onName=Bo", "ok"}));
}

TEST_F(UiBuilderTest, AHandlerWithoutAMethodIsAnErrorNamingScreenPathAndName) {
    UiNode tree = settings();
    // The tree is extended before the build with a button whose handler Panel does not list;
    // everything else in it stays valid, so exactly one error is expected.
    tree.add(object("Footer").children({button("Close").onClick("close")}));
    engine::LogCapture log;
    engine::UiBuild built = UiBuilder("Settings", kTheme).build(root(), tree);
    EXPECT_FALSE(built.ok());
    // The message gives the screen name, the path from the root node, the missing method and the
    // controller searched, which is enough to find the node in the tree.
    const std::string expected = "screen \"Settings\": Dialog/Footer/Close: no method \"close\" on Panel";
    EXPECT_EQ(built.errors, std::vector<std::string>{expected});
    // The same text must be both returned in the build result and logged once, so a screen whose
    // result is not looked at still leaves a trace.
    EXPECT_EQ(log.count(engine::LogLevel::Error, expected), 1);

    // Without any controller, and a dialog that is not there, each is one error too.
    engine::UiBuild bare = UiBuilder("Bare", kTheme)
                               .build(root(), object("Bar").children({
                                                  button("Go").onClick("go"),
                                                  button("Help").opens("HelpDialog"),
                                              }));
    // ASSERT, because the next checks index into the list and would read past its end if an error
    // were missing.
    ASSERT_EQ(bare.errors.size(), 2u);
    EXPECT_NE(bare.errors[0].find("Bar/Go: click handler \"go\" but no controller"), std::string::npos)
        << bare.errors[0];
    EXPECT_NE(bare.errors[1].find("Bar/Help: no template \"HelpDialog\""), std::string::npos) << bare.errors[1];
}

// Checks the three ways in which a tree reaches its controllers: fields filled by bind, values
// written by set and handlers called by name. Each expected widget is looked up again by path, so
// the fields are compared with what really stands in the built screen.
TEST_F(UiBuilderTest, FieldsAreFilledFromTheirNodesAndHandlersReachTheControllerThatDeclaresThem) {
    engine::UiBuild built = UiBuilder("Card", kTheme).build(root(), card());
    ASSERT_TRUE(built.ok()) << (built.errors.empty() ? "" : built.errors[0]);
    auto* c = built.root->getComponent<Card>();
    auto* footer = built.root->getComponent<Footer>();
    ASSERT_TRUE(c && footer);
    engine::Transform& r = built.root->transform();
    EXPECT_EQ(c->okBtn.get(), r.find("OK")->gameObject()->getComponent<engine::Button>());
    EXPECT_EQ(c->okText.get(), r.find("OK/Text")->gameObject()->getComponent<engine::Text>())
        << "a button's text is its label";
    EXPECT_EQ(c->title.get(), r.find("Title")->gameObject()->getComponent<engine::Text>());
    EXPECT_EQ(c->badge.get(), r.find("Badge")->gameObject());
    // The first "Bar" is the named node and the second the inner part that carries the Animator.
    EXPECT_EQ(c->bar_ani.get(), r.find("Bar/Bar")->gameObject()->getComponent<engine::Animator>())
        << "found on the widget's parts";
    // ASSERT, since the next line follows the reference.
    ASSERT_TRUE(c->nameHint);
    EXPECT_EQ(c->nameHint->text(), "Your name") << "an input field's text is its placeholder";
    EXPECT_EQ(c->kind, "gywm");
    EXPECT_EQ(footer->more.get(), r.find("More")->gameObject()->getComponent<engine::Button>());

    // Checks the second element, which would be empty or hold the wrong button if the index given
    // to bind were ignored.
    EXPECT_EQ(c->sizes[1].get(), r.find("Sizes/size48")->gameObject()->getComponent<engine::Button>());

    run.step();
    tap(c->okBtn.get());
    tap(footer->more.get());
    // Tapped in reverse order, 48 before 32, so the record shows that the argument belongs to the
    // button and not to the order of the taps.
    tap(c->sizes[1].get());
    tap(c->sizes[0].get());
    EXPECT_EQ(c->clicks, 1);
    EXPECT_EQ(footer->presses, 1);
    EXPECT_EQ(c->chosen, (std::vector<int>{48, 32})) << "each choice passes its own argument";

    // What code still looks up by path is checked the same way.
    engine::LogCapture log;
    EXPECT_EQ(built.get<engine::Button>("OK"), c->okBtn.get());
    // Paths given to get start below the root node, while the error message shows the full path
    // with "Card/" in front. Without a type argument it looks for the object itself.
    EXPECT_EQ(built.get("Sizes/size64"), nullptr);
    // The node exists but has no Slider. That also gives null, with a message different from the
    // one for a missing node.
    EXPECT_EQ(built.get<engine::Slider>("Title"), nullptr);
    EXPECT_EQ(built.errors, (std::vector<std::string>{"screen \"Card\": Card/Sizes/size64: nothing here",
                                                      "screen \"Card\": Card/Title: no Slider"}));
    // Only the two failed lookups log; the successful one for "OK" stays silent.
    EXPECT_EQ(log.count(engine::LogLevel::Error), 2);
}

TEST_F(UiBuilderTest, AFieldWithoutItsControllerOrWidgetIsAnErrorNamingScreenAndPath) {
    engine::LogCapture log;
    // Both nodes stand below a Card, so the controller is found and the failure lies in the
    // widget: a label has no Button and a bare group has no Text.
    engine::UiBuild built =
        UiBuilder("Card", kTheme)
            .build(root(), card().add(object("Footer").children({
                               label("Caption").text("x").bind(&Card::okBtn), // a label is no button
                               object("Group").bind(&Card::title), // a group has no text
                           })));
    // Here the widgets would fit but no controller stands above them. A plain value set on a node
    // needs the controller just as a bound widget does, and has its own message.
    engine::UiBuild stray = UiBuilder("Stray", kTheme)
                                .build(root(), object("Row").children({
                                                   button("OK").bind(&Card::okBtn), // no Card above
                                                   object("Note").set(&Card::kind, std::string("x")),
                                               }));
    EXPECT_EQ(built.errors, (std::vector<std::string>{
                                "screen \"Card\": Card/Footer/Caption: no Button here for a field of Card",
                                "screen \"Card\": Card/Footer/Group: no Text here for a field of Card",
                            }));
    EXPECT_EQ(stray.errors, (std::vector<std::string>{
                                "screen \"Stray\": Row/OK: no Card above to fill with a Button",
                                "screen \"Stray\": Row/Note: no Card above to set a value on",
                            }));
    // One capture spans both builds, so it counts two errors from each.
    EXPECT_EQ(log.count(engine::LogLevel::Error), 4);
}

// Copying a template must redirect the controller's references to the widgets of the copy. If they
// were copied unchanged, okBtn would still point at the button inside the hidden template, and
// code using it would change a widget nobody sees.
TEST_F(UiBuilderTest, ACopiedTemplatesFieldsPointAtTheCopysOwnWidgets) {
    UiNode screen = object("Screen").stretch().children({
        button("Open").text("Open").opener("Card").at({0.5f, 0}, {0, 100}, {300, 88}),
        card().asTemplate(),
    });
    engine::UiBuild built = UiBuilder("Screen", kTheme).build(root(), screen);
    ASSERT_TRUE(built.ok());
    run.step();
    // Calls the opener component directly and not through a tap, because open returns the copy
    // that the checks need.
    engine::GameObject* copy = root()->find("Screen/Open")->gameObject()->getComponent<engine::PopupOpener>()->open();
    ASSERT_NE(copy, nullptr);
    auto* c = copy->getComponent<Card>();
    EXPECT_EQ(c->okBtn.get(), copy->transform().find("OK")->gameObject()->getComponent<engine::Button>());
    EXPECT_EQ(c->badge.get(), copy->transform().find("Badge")->gameObject());
    // Values written by set are carried over to the copy as well, not only the references.
    EXPECT_EQ(c->kind, "gywm");
}

TEST_F(UiBuilderTest, NodePropertiesTurnInsetOrderAndStyleTheWidgets) {
    // Only the identity of this pointer is checked further down, so the sprite needs no real
    // image.
    auto drawn = std::make_shared<engine::Sprite>("drawn", nullptr);
    engine::UiBuild built =
        UiBuilder("Props", kTheme)
            .build(root(), object("Props").stretch().children({
                               button("Video")
                                   .text("Watch")
                                   .textInsets({96, 0, 24, 0})
                                   .at({0.5f, 0.5f}, {0, 0}, {400, 88})
                                   .children({
                                       image("icon").sprite(drawn).preserveAspect().rotation(45).firstSibling().at(
                                           {0, 0.5f}, {22, 0}, {68, 68}),
                                   }),
                               label("Number").text("Vip12").bestFit(18).truncate().at({0.5f, 1}, {0, -100}, {60, 60}),
                               inputField("Message")
                                   .multiLine()
                                   .align(engine::HorizontalAlign::Left, engine::VerticalAlign::Top)
                                   .wrap(true)
                                   .at({0.5f, 0.5f}, {0, -200}, {400, 200}),
                               panel("Win").asPopup(false).at({0.5f, 0}, {0, 40}, {400, 200}),
                           }));
    ASSERT_TRUE(built.ok()) << (built.errors.empty() ? "" : built.errors[0]);
    engine::Transform& r = built.root->transform();
    engine::Transform* video = r.find("Video");
    // The button has a label of its own. firstSibling moves the icon in front of it in the child
    // order, which puts it underneath when drawn.
    EXPECT_EQ(video->child(0)->gameObject()->name(), "icon") << "the icon goes under the label";
    auto* icon = video->child(0)->gameObject()->getComponent<engine::Image>();
    EXPECT_EQ(icon->sprite(), engine::SpritePtr(drawn));
    EXPECT_NEAR(video->child(0)->localEulerAngles().z, 45.0f, 1e-3f);
    auto* caption = engine::RectTransform::of(*r.find("Video/Text")->gameObject());
    // The label stretches over the button, so its size is an offset from the parent's: 96 + 24 =
    // 120 less in width. Its centre moves by half the difference of the insets, (96 - 24) / 2 = 36
    // to the right.
    EXPECT_EQ(caption->sizeDelta(), glm::vec2(-120, 0)) << "96 from the left, 24 from the right";
    EXPECT_EQ(caption->anchoredPosition(), glm::vec2(36, 0));

    auto* message = r.find("Message")->gameObject()->getComponent<engine::InputField>();
    EXPECT_EQ(message->lineType(), engine::InputField::LineType::MultiLine);
    // Alignment and wrapping set on the field must reach the typed text and the placeholder alike,
    // or the text would jump when typing begins.
    for (const char* part : {"Message/Text Area/Text", "Message/Text Area/Placeholder"}) {
        auto* t = r.find(part)->gameObject()->getComponent<engine::Text>();
        EXPECT_EQ(t->horizontalAlign(), engine::HorizontalAlign::Left) << part;
        EXPECT_EQ(t->verticalAlign(), engine::VerticalAlign::Top) << part;
        EXPECT_TRUE(t->wrap()) << part;
    }
    auto* popup = r.find("Win")->gameObject()->getComponent<engine::Popup>();
    ASSERT_NE(popup, nullptr);
    // The argument false given to asPopup ends up here: the node becomes a popup that does not dim
    // what lies behind it.
    EXPECT_FALSE(popup->dimBackground());

    // Styling a text where there is none is an error, like a key.
    engine::LogCapture log;
    // An image has no text part for the insets to apply to, so the build reports it instead of
    // ignoring the property.
    engine::UiBuild bad = UiBuilder("Props", kTheme).build(root(), image("Plain").textInsets({1, 1, 1, 1}));
    EXPECT_EQ(bad.errors,
              std::vector<std::string>{"screen \"Props\": Plain: a widget of this kind has no text to style"});
}

// Follows a dialog from template to opened copy through a real tap. The template and the copy each
// carry a Panel, and only the copy's may record the click.
TEST_F(UiBuilderTest, ATemplateCopyCallsItsOwnControllerAndTheTemplateStaysHidden) {
    UiNode screen = object("Screen").stretch().children({
        button("Open").text("Open").opens("Dialog").at({0.5f, 0}, {0, 100}, {300, 88}),
        settings().asTemplate(),
    });
    engine::UiBuild built = UiBuilder("Screen", kTheme).build(root(), screen);
    ASSERT_TRUE(built.ok()) << (built.errors.empty() ? "" : built.errors[0]);
    engine::GameObject* tmpl = root()->find("Screen/Dialog")->gameObject();
    // Checked before the first frame: asTemplate hides the node during the build, so it is never
    // shown for a moment.
    EXPECT_FALSE(tmpl->activeSelf());
    run.step();

    tap(root()->find("Screen/Open")->gameObject()->getComponent<engine::Button>());
    run.runFor(engine::Popup::kOpenSeconds + 0.1f);
    engine::GameObject* copy = nullptr;
    // Searches the direct children of the canvas for a Panel. The template lies one level deeper,
    // under "Screen", so only the opened copy can match.
    for (int i = 0; i < root()->childCount(); ++i) {
        engine::GameObject* o = root()->child(i)->gameObject();
        if (o != tmpl && o->getComponent<Panel>()) copy = o;
    }
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->activeInHierarchy());
    // The handler has to be bound to the copy's own controller; a call bound to the template's
    // would land in the wrong record, which the two checks below tell apart.
    tap(copy->transform().find("OK")->gameObject()->getComponent<engine::Button>());
    EXPECT_EQ(copy->getComponent<Panel>()->calls, std::vector<std::string>{"ok"});
    EXPECT_TRUE(tmpl->getComponent<Panel>()->calls.empty());
    // Opening a copy must leave the template hidden, ready to be copied again.
    EXPECT_FALSE(tmpl->activeSelf());
}

} // namespace
