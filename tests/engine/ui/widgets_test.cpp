// Sliders, toggles, drop-downs, text fields, layout groups and rectangles, driven by real input.
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/VerticalLayoutGroup.h"

using namespace engine;

namespace {

// Adds nothing to the shared fixture but a suite name. Text and keys fed through in() are followed
// by run.step() before a test looks at their effect.
class Widgets : public ui_test::UiTest {};

TEST_F(Widgets, SliderNotifiesPointerAndSetterChangesButNotSilentSets) {
    Slider* s = UiFactory::slider(root(), "Volume", 0, 1, 0.5f);
    std::vector<float> heard;
    s->onValueChanged.addListener([&heard](float v) { heard.push_back(v); });
    run.step();

    // The silent set has to come first: it makes 0.25 the current value, so the setValue(0.25f)
    // after it is no change and must stay unheard.
    s->setValueWithoutNotify(0.25f);
    EXPECT_FLOAT_EQ(s->value(), 0.25f);
    EXPECT_TRUE(heard.empty());
    s->setValue(0.25f);
    EXPECT_TRUE(heard.empty()) << "no change, no notice";
    // Listeners get the stored value, not the requested one: 3.0 is heard as 1.0.
    s->setValue(3.0f);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_FLOAT_EQ(heard.back(), 1.0f) << "clamped to the range";

    // The handle travels inside its slide area: its left end is 0, its right end 1.
    RectTransform* area = UiFactory::rect(s)
                              ->gameObject()
                              ->transform()
                              .find("Handle Slide Area")
                              ->gameObject()
                              ->getComponent<RectTransform>();
    // Corners run bottom-left, bottom-right, top-right, top-left, so [0] and [1] give the track's
    // ends and [0] and [2] its height.
    auto corners = area->worldCorners();
    float mid = (corners[0].y + corners[2].y) / 2;
    // Emptied so that front() below is the first notice of the drag and not the clamped 1.0 from
    // before.
    heard.clear();
    // Pressing 15 pixels left of the area takes the value from 1 to 0, which is a change and so is
    // heard; the drag then ends three quarters along, at 0.75.
    drag({corners[0].x - 15, mid}, {corners[0].x + (corners[1].x - corners[0].x) * 0.75f, mid}, 4);
    ASSERT_FALSE(heard.empty());
    EXPECT_FLOAT_EQ(heard.front(), 0.0f) << "a press left of the track sets the minimum";
    EXPECT_NEAR(s->value(), 0.75f, 1e-3f);
    EXPECT_NEAR(heard.back(), 0.75f, 1e-3f);

    // The fill reaches the value.
    auto* fill = UiFactory::rect(s)
                     ->gameObject()
                     ->transform()
                     .find("Fill Area/Fill")
                     ->gameObject()
                     ->getComponent<RectTransform>();
    // The fill is sized by its right anchor, so it follows the value at whatever width the slider
    // has.
    EXPECT_FLOAT_EQ(fill->anchorMax().x, s->normalizedValue());
    s->setInteractable(false);
    // On a live slider this drag would end at 1, so an unchanged 0.75 shows that input is ignored.
    drag({corners[0].x, mid}, {corners[1].x, mid}, 2);
    EXPECT_NEAR(s->value(), 0.75f, 1e-3f);
}

TEST_F(Widgets, ToggleFlipsOnClickAndLoadsSilently) {
    Toggle* t = UiFactory::toggle(root(), "Sound", false);
    std::vector<bool> heard;
    t->onValueChanged.addListener([&heard](bool on) { heard.push_back(on); });
    run.step();
    tap(t);
    EXPECT_TRUE(t->isOn());
    EXPECT_EQ(heard, std::vector<bool>{true});
    t->setIsOnWithoutNotify(false);
    // Still the one notice from the tap: switching off silently adds none.
    EXPECT_EQ(heard.size(), 1u);
    Toggle* box = UiFactory::checkbox(root(), "Reset", "Reset", true);
    // Moved 200 units down so that the tap on the checkbox does not land on the first toggle,
    // which shares its parent.
    UiFactory::rect(box)->setAnchoredPosition({0, -200});
    run.step();
    auto* mark = box->gameObject()->transform().find("Box/Checkmark")->gameObject()->getComponent<Image>();
    // The state is shown by enabling the checkmark's Image component, so the test reads that flag
    // and not whether the object is active.
    EXPECT_TRUE(mark->enabled());
    tap(box);
    EXPECT_FALSE(box->isOn());
    EXPECT_FALSE(mark->enabled()) << "the checkmark shows the state";
}

TEST_F(Widgets, DropdownChoosesFromItsListAndAPressOutsideClosesIt) {
    Dropdown* d = UiFactory::dropdown(root(), "Language", {"English", "中文", "Deutsch"});
    std::vector<int> heard;
    d->onValueChanged.addListener([&heard](int v) { heard.push_back(v); });
    run.step();
    auto* caption = d->gameObject()->transform().find("Label")->gameObject()->getComponent<Text>();
    EXPECT_EQ(caption->text(), "English");

    tap(d);
    ASSERT_TRUE(d->expanded());
    // The open list hangs under the canvas, not under the drop-down, and its items are numbered
    // from 0: "Item 1" is the second option, "中文".
    GameObject* item = find("Canvas/Dropdown List/Item 1");
    ASSERT_NE(item, nullptr);
    tap(UiFactory::rect(item)->screenCenter());
    EXPECT_FALSE(d->expanded());
    EXPECT_EQ(d->value(), 1);
    EXPECT_EQ(heard, std::vector<int>{1});
    EXPECT_EQ(caption->text(), "中文");
    // expanded() is false right after the tap, but the list object is looked for only after
    // another step.
    run.step();
    EXPECT_EQ(find("Canvas/Dropdown List"), nullptr) << "the list is gone";

    tap(d);
    ASSERT_TRUE(d->expanded());
    // A point near the corner of the window, away from the list. The press closes it without
    // choosing, so no second value is heard.
    tap({20, 20});
    EXPECT_FALSE(d->expanded());
    EXPECT_EQ(heard.size(), 1u);

    // Three options make 2 the last index, so 9 becomes 2, and the silent setter leaves the
    // listener's count at one.
    d->setValueWithoutNotify(9);
    EXPECT_EQ(d->value(), 2) << "clamped to the options";
    EXPECT_EQ(heard.size(), 1u);
}

TEST_F(Widgets, InputFieldTakesTypedTextCompositionsAndEditKeys) {
    InputField* f = UiFactory::inputField(root(), "Name", "Nickname");
    std::vector<bool> textInput;
    // Records when the field asks for text input and when it gives it up: true on focus, false
    // once editing ends.
    UiSystem::current().textInputHook = [&textInput](bool on, UiRect) { textInput.push_back(on); };
    std::vector<std::string> ended;
    f->onEndEdit.addListener([&ended](std::string s) { ended.push_back(std::move(s)); });
    // The limit counts code points: "Gem钻石<b>" is 3 + 2 + 3 = 8 of them but 12 bytes, so counting
    // bytes would cut it short.
    f->setCharacterLimit(8);
    run.step();
    auto* placeholder = f->gameObject()->transform().find("Text Area/Placeholder")->gameObject()->getComponent<Text>();
    auto* shown = f->gameObject()->transform().find("Text Area/Text")->gameObject()->getComponent<Text>();
    EXPECT_TRUE(placeholder->enabled());

    in().feedText("ignored");
    // The text is fed and a step run before the field has focus, so it must be dropped and not
    // kept for later.
    run.step();
    EXPECT_EQ(f->text(), "") << "no focus, no typing";

    tap(f);
    ASSERT_TRUE(f->isFocused());
    EXPECT_EQ(textInput, std::vector<bool>{true});
    in().feedText("Gem");
    run.step();
    EXPECT_EQ(f->text(), "Gem");
    EXPECT_FALSE(placeholder->enabled());

    // An IME composition shows at the caret but is not text until committed.
    in().feedTextEditing("zuan", 4);
    run.step();
    EXPECT_EQ(f->text(), "Gem");
    // Only the shown text carries the composition; text() stays "Gem", so code reading the field
    // never sees half-typed input.
    EXPECT_EQ(shown->text(), "Gemzuan");
    // An empty composition clears "zuan" before the committed text arrives; otherwise both could
    // be shown together.
    in().feedTextEditing("", 0);
    in().feedText("钻石<b>");
    run.step();
    EXPECT_EQ(f->text(), "Gem钻石<b>") << "eight characters: the limit";
    EXPECT_EQ(shown->text(), "Gem钻石<b>");
    EXPECT_EQ(shown->layout().vertices().size(), 8u * 4) << "typed markup is shown as typed";

    // The first Backspace removes ">", Left puts the caret before "b", and the second Backspace
    // removes "<", leaving "Gem钻石b". A step after each key keeps the edits apart.
    in().feedKeyDown(keys::Backspace);
    run.step();
    in().feedKeyDown(keys::Left);
    run.step();
    in().feedKeyDown(keys::Backspace);
    run.step();
    EXPECT_EQ(f->text(), "Gem钻石b");
    // Return drops the focus, sends the final text through onEndEdit once and switches text input
    // off.
    in().feedKeyDown(keys::Return);
    run.step();
    EXPECT_FALSE(f->isFocused());
    EXPECT_EQ(ended, std::vector<std::string>{"Gem钻石b"});
    EXPECT_EQ(textInput, (std::vector<bool>{true, false}));
}

TEST_F(Widgets, NumberFieldsKeepOnlyNumbers) {
    InputField* f = UiFactory::inputField(root(), "Age", "");
    f->setContentType(InputField::ContentType::DecimalNumber);
    // The leading minus and the first point stay; the second point and the "x" are dropped while
    // the digits after them are kept.
    f->setText("-12.5.3x7");
    EXPECT_EQ(f->text(), "-12.537");
    f->setContentType(InputField::ContentType::IntegerNumber);
    // A minus is valid only at the front, so the one after the 4 goes, as does the letter.
    f->setText("4-2a");
    EXPECT_EQ(f->text(), "42");
}

TEST_F(Widgets, LayoutGroupsPlaceActiveChildren) {
    GameObject* row = UiFactory::object(root(), "Row");
    UiFactory::rect(row)->setSizeDelta({500, 100});
    auto* h = row->addComponent<HorizontalLayoutGroup>();
    h->setPadding({10, 10, 0, 0});
    h->setSpacing(20);
    h->setChildAlignment(ChildAlignment::MiddleCenter);
    std::vector<RectTransform*> kids;
    for (int i = 0; i < 3; ++i) {
        RectTransform* k = UiFactory::rect(UiFactory::object(&row->transform(), "K" + std::to_string(i)));
        k->setSizeDelta({100, 50});
        kids.push_back(k);
    }
    // An inactive child must take neither width nor spacing. If it still counted, the content
    // would be 340 wide and the first child would start at 80, not 140.
    kids[1]->gameObject()->setActive(false);
    run.step();
    // Two children of 100 with 20 between, centred in 480: they start at 10 + 130.
    auto left = [](RectTransform* r) { return r->worldCorners()[0].x; };
    float origin = UiFactory::rect(row)->worldCorners()[0].x;
    EXPECT_FLOAT_EQ(left(kids[0]) - origin, 140);
    // The next active child follows at 140 + 100 + 20, with no gap left for the hidden one.
    EXPECT_FLOAT_EQ(left(kids[2]) - origin, 260);
    // A child 50 high in a row of 100 leaves 25 below it.
    EXPECT_FLOAT_EQ(kids[0]->worldCorners()[0].y - UiFactory::rect(row)->worldCorners()[0].y, 25)
        << "centred vertically";

    GameObject* grid = UiFactory::object(root(), "Grid");
    UiFactory::rect(grid)->setSizeDelta({330, 400});
    auto* g = grid->addComponent<GridLayoutGroup>();
    g->setCellSize({100, 80});
    g->setSpacing({10, 5});
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 5; ++i) cells.push_back(UiFactory::rect(UiFactory::object(&grid->transform(), "C")));
    run.step();
    // Corner 3 is the top-left one. Window y grows upwards here, so the distance down to a lower
    // row is the grid's top minus the cell's top.
    glm::vec2 topLeft = UiFactory::rect(grid)->worldCorners()[3];
    // The cells were never given a size, so this one comes from the group.
    EXPECT_EQ(cells[4]->size(), glm::vec2(100, 80));
    // Three cells and two gaps take 320 of the 330; a fourth would need 430. The third cell starts
    // at 2 * (100 + 10).
    EXPECT_FLOAT_EQ(cells[2]->worldCorners()[3].x - topLeft.x, 220) << "three columns fit 330";
    // Index 4 falls in the second row, whose top lies one cell and one gap down: 80 + 5.
    EXPECT_FLOAT_EQ(topLeft.y - cells[4]->worldCorners()[3].y, 85) << "the fourth cell starts the second row";
    glm::vec2 pref;
    ASSERT_TRUE(g->layoutPreferredSize(pref));
    // Five cells in three columns make two rows: 80 + 5 + 80.
    EXPECT_FLOAT_EQ(pref.y, 165);
}

TEST_F(Widgets, RectTransformFollowsAnchorsAndKeepsItsPlaceOnAReparent) {
    GameObject* panel = UiFactory::object(root(), "Panel");
    RectTransform* p = UiFactory::rect(panel);
    p->setSizeDelta({400, 300});
    p->setAnchoredPosition({100, 50});
    GameObject* child = UiFactory::object(&panel->transform(), "Child");
    RectTransform* c = UiFactory::rect(child);
    // The insets are left, bottom, right, top, so the child measures 400 - 10 - 30 by 300 - 20 -
    // 40.
    c->stretch({10, 20, 30, 40});
    EXPECT_EQ(c->size(), glm::vec2(360, 240));
    // Insets measured from the panel's edges in window pixels (one unit each here).
    auto pc = p->worldCorners(), cc = c->worldCorners();
    EXPECT_FLOAT_EQ(cc[0].x - pc[0].x, 10);
    EXPECT_FLOAT_EQ(cc[0].y - pc[0].y, 20);
    EXPECT_FLOAT_EQ(pc[2].x - cc[2].x, 30);
    EXPECT_FLOAT_EQ(pc[2].y - cc[2].y, 40);
    // Growing the panel grows the stretched child.
    p->setSizeDelta({500, 300});
    // The insets stay fixed while the panel widens: 500 - 10 - 30.
    EXPECT_FLOAT_EQ(c->width(), 460);

    // Moving to another parent keeping the screen place changes the anchored position.
    GameObject* other = UiFactory::object(root(), "Other");
    UiFactory::rect(other)->setAnchoredPosition({-200, -300});
    RectTransform* dot = UiFactory::rect(UiFactory::object(&panel->transform(), "Dot"));
    dot->setAnchoredPosition({5, 6});
    // Taken before the move, as the place the dot has to keep.
    glm::vec2 screen = dot->screenPosition();
    dot->transform().setParent(&other->transform(), true);
    EXPECT_NEAR(dot->screenPosition().x, screen.x, 1e-3f);
    // The dot sat at 105 from the root's centre and the new parent is at -200, so it needs 305 to
    // stay where it is.
    EXPECT_NEAR(dot->anchoredPosition().x, 5 + 100 + 200, 1e-3f);
    EXPECT_NEAR(dot->anchoredPosition().y, 6 + 50 + 300, 1e-3f);
    // Keeping the local placement keeps the anchored position.
    dot->transform().setParent(&panel->transform(), false);
    // Back under the panel the dot keeps 305 instead of its first 5, so this time it does move on
    // screen, 300 units to the right.
    EXPECT_NEAR(dot->anchoredPosition().x, 305, 1e-3f);
}

TEST_F(Widgets, CopiesCarryWidgetStateAndTheirListenersPointAtTheCopy) {
    Image* card = UiFactory::panel(root(), "Card");
    Button* b = UiFactory::button(&card->transform(), "Ok", "OK", UiTheme::standard().primary);
    Slider* s = UiFactory::slider(&card->transform(), "S", 0, 10, 7);
    UiFactory::rect(s)->setAnchoredPosition({0, -120});
    std::vector<std::string> clickedOn;
    // The listener holds a Ref to the card. In the copy's listener it must lead to the copy, which
    // the name recorded on the click reveals.
    Ref<GameObject> self(card->gameObject());
    b->onClick.addListener([self, &clickedOn] {
        // The name is read at the time of the click, so renaming the copy after it is made still
        // counts.
        if (GameObject* g = self.get()) clickedOn.push_back(g->name());
    });
    // The original is switched off and stays so; it lies in the same place and could otherwise
    // take the tap meant for the copy.
    card->gameObject()->setActive(false);
    GameObject* copy = instantiate(*card->gameObject(), root());
    copy->setName("Copy");
    copy->setActive(true);
    run.step();
    auto* copySlider = copy->transform().find("S")->gameObject()->getComponent<Slider>();
    EXPECT_FLOAT_EQ(copySlider->value(), 7);
    EXPECT_FLOAT_EQ(copySlider->maxValue(), 10);
    tap(copy->transform().find("Ok")->gameObject()->getComponent<Button>());
    // One entry only, so the original's listener did not run as well.
    EXPECT_EQ(clickedOn, std::vector<std::string>{"Copy"});
}

} // namespace
