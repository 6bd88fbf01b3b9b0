// Pointer routing: presses go to the topmost widget that takes pointer input, and not through.
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "engine/core/InputState.h"

using namespace engine;

namespace {

class Events : public ui_test::UiTest {
protected:
    /// A button at the canvas centre that counts its clicks.
    Button* counted(const std::string& name, int* clicks, glm::vec2 pos = {0, 0}) {
        // The listener keeps the bare pointer, so the counter must live for as long as the button
        // can still be clicked. Buttons made later lie in front of earlier ones, and with the
        // default position they overlap at the centre.
        Button* b = UiFactory::button(root(), name, name, UiTheme::standard().primary);
        UiFactory::rect(b)->setAnchoredPosition(pos);
        b->onClick.addListener([clicks] { ++*clicks; });
        return b;
    }
};

TEST_F(Events, APressGoesToTheTopmostWidgetAndNotThroughIt) {
    int below = 0, above = 0;
    counted("Below", &below);
    Button* top = counted("Above", &above, {40, 0});
    run.step();
    // The upper button is centred 40 right of the middle, so 60 to its left is 20 left of the
    // middle, a point inside both buttons.
    tap(UiFactory::rect(top)->screenCenter() - glm::vec2(60, 0)); // where both overlap
    EXPECT_EQ(above, 1);
    EXPECT_EQ(below, 0);

    // A plain image in front takes the press too, though it does nothing with it.
    Image* cover = UiFactory::image(root(), "Cover", {0, 0, 0, 0.2f});
    // Covers the whole reference layout, and being made last it lies in front of both buttons.
    UiFactory::rect(cover)->setSizeDelta({720, 1280});
    run.step();
    tap(UiFactory::rect(top)->screenCenter());
    EXPECT_EQ(above, 1);

    // Without pointer input the image lets presses through.
    cover->setRaycastTarget(false);
    tap(UiFactory::rect(top)->screenCenter());
    EXPECT_EQ(above, 2);
}

TEST_F(Events, ClickHandlingOffIgnoresPressesAndNotInteractableToo) {
    int below = 0, clicks = 0;
    counted("Below", &below);
    Button* b = counted("Button", &clicks);
    run.step();

    // Switches off the button component only. Its image stays a pointer target, which is why the
    // button below gets nothing.
    b->setEnabled(false);
    tap(b);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(below, 0) << "the press still stops at the button's picture";
    // A direct call obeys the enabled state too, so the check does not sit in the pointer routing
    // alone.
    b->click();
    EXPECT_EQ(clicks, 0);

    // Enabled again first, so that the interactable flag is the only thing left that can stop the
    // click.
    b->setEnabled(true);
    b->setInteractable(false);
    tap(b);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(below, 0);

    b->setInteractable(true);
    tap(b);
    EXPECT_EQ(clicks, 1);

    // A canvas group that is not interactable switches its buttons off as well.
    b->gameObject()->addComponent<CanvasGroup>()->setInteractable(false);
    // The button's own flag is still true here; the group alone holds the click back, and the
    // count stays at 1.
    tap(b);
    EXPECT_EQ(clicks, 1);
}

// A click is decided at the release: the widget under it has to be the one that took the press.
// The first half spreads press and release over two steps, the second feeds both before a single
// step, so neither event may be lost when they share a frame.
TEST_F(Events, AClickNeedsTheReleaseOverTheSameWidget) {
    int a = 0, b = 0;
    Button* left = counted("A", &a, {-200, 0});
    Button* right = counted("B", &b, {200, 0});
    run.step();
    // Pressed on one and released on the other: neither clicks.
    in().feedPointerDown(UiFactory::rect(left)->screenCenter());
    run.step();
    in().feedPointerUp(UiFactory::rect(right)->screenCenter());
    run.step();
    EXPECT_EQ(a + b, 0);
    // Pressed and released in one frame still clicks.
    in().feedPointerDown(UiFactory::rect(right)->screenCenter());
    in().feedPointerUp(UiFactory::rect(right)->screenCenter());
    run.step();
    EXPECT_EQ(b, 1);
}

// Listeners run in the order they were added, and each one's exception is caught and logged on its
// own. The tap therefore adds 1, logs one error, then adds 10, which makes 11.
TEST_F(Events, ListenersAreAddedAndRemovedAndAFailingOneEndsOnlyItself) {
    int clicks = 0;
    Button* b = counted("Button", &clicks);
    int second = b->onClick.addListener([] { throw std::runtime_error("broken handler"); });
    int third = b->onClick.addListener([&clicks] { clicks += 10; });
    run.step();
    LogCapture log;
    tap(b);
    EXPECT_EQ(clicks, 11) << "the listener after the failing one still runs";
    EXPECT_EQ(log.count(LogLevel::Error, "broken handler"), 1);

    // addListener returns an id that stays usable for one removal; a second attempt with the same
    // id reports false. With both later listeners gone, a tap adds just the 1 from counted(),
    // taking 11 to 12.
    EXPECT_TRUE(b->onClick.removeListener(second));
    EXPECT_FALSE(b->onClick.removeListener(second));
    EXPECT_TRUE(b->onClick.removeListener(third));
    tap(b);
    EXPECT_EQ(clicks, 12);
    // counted() does not hand out its listener's id, so clearing the whole list is the way to drop
    // it here.
    b->onClick.removeAllListeners();
    tap(b);
    EXPECT_EQ(clicks, 12);
}

/// Counts the calls it is sent by widget events.
class Tally final : public Component {
    GM_COMPONENT(Tally)
public:
    void click() { ++clicks; }
    void value(float v) { last = v; }
    int clicks = 0;
    // Lies outside the slider's range of 0 to 10, so a value that was never delivered cannot pass
    // for a real one.
    float last = -1;
};

TEST_F(Events, AMethodListenerCallsItsOwnerWhileItLivesAndACopyCallsTheCopy) {
    Image* card = UiFactory::panel(root(), "Card");
    Button* b = UiFactory::button(&card->transform(), "Ok", "OK", UiTheme::standard().primary);
    Slider* s = UiFactory::slider(&card->transform(), "S", 0, 10, 7);
    UiFactory::rect(s)->setAnchoredPosition({0, -120});
    auto* tally = card->gameObject()->addComponent<Tally>();
    // The owner is given as a component and a method, not captured in a lambda. That lets a copy
    // of the card point the listener at its own Tally; a captured pointer would still lead to the
    // original.
    b->onClick.addListener(tally, &Tally::click);
    s->onValueChanged.addListener(tally, &Tally::value);
    run.step();
    tap(b);
    // Setting the value from code raises the event as a drag would. 3 differs from the starting
    // value of 7, so the change is real.
    s->setValue(3);
    EXPECT_EQ(tally->clicks, 1);
    EXPECT_FLOAT_EQ(tally->last, 3);

    // The original is hidden before copying because the copy lies in the same place and the tap
    // must reach one button only. The copy is then switched on explicitly.
    card->gameObject()->setActive(false);
    GameObject* copy = instantiate(*card->gameObject(), root());
    copy->setActive(true);
    run.step();
    tap(copy->transform().find("Ok")->gameObject()->getComponent<Button>());
    // The copy took over a count of 1 and its own click makes 2, while the original stays at 1.
    EXPECT_EQ(copy->getComponent<Tally>()->clicks, 2) << "the copy's button calls the copy (its count was copied)";
    EXPECT_EQ(tally->clicks, 1);

    Button* copyButton = copy->transform().find("Ok")->gameObject()->getComponent<Button>();
    // Proves that destroying the Tally leaves the button alive. The bare pointer is used again
    // only after this reference has been checked.
    Ref<Button> keep(copyButton);
    destroy(copy->getComponent<Tally>());
    run.step();
    ASSERT_TRUE(keep);
    tap(copyButton);
    EXPECT_EQ(tally->clicks, 1) << "a destroyed owner is not called, and nothing fails";
}

TEST_F(Events, HiddenWidgetsAndTheirChildrenTakeNoPresses) {
    int below = 0, clicks = 0;
    counted("Below", &below);
    GameObject* group = UiFactory::object(root(), "Group");
    UiFactory::rect(group)->stretch();
    Button* b = UiFactory::button(&group->transform(), "Inner", "Inner", UiTheme::standard().secondary);
    b->onClick.addListener([&clicks] { ++clicks; });
    run.step();
    // Only the parent is switched off, not the button itself. The group has to pass its hidden
    // state down, so that the press at the button's old place reaches the one below.
    group->setActive(false);
    run.step();
    tap(UiFactory::rect(b)->screenCenter());
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(below, 1);
}

TEST_F(Events, ADragInAScrollViewScrollsAndCancelsTheButtonPress) {
    ScrollRect* scroll = UiFactory::scrollView(root(), "Scroll");
    UiFactory::rect(scroll)->setSizeDelta({400, 400});
    RectTransform* content = scroll->content();
    auto* list = content->gameObject()->addComponent<VerticalLayoutGroup>();
    list->setSpacing(10);
    int clicks = 0;
    std::vector<Button*> items;
    for (int i = 0; i < 10; ++i) {
        Button* item =
            UiFactory::button(&content->transform(), "Item" + std::to_string(i), "Item", UiTheme::standard().accent);
        UiFactory::rect(item)->setSizeDelta({400, 90});
        item->onClick.addListener([&clicks] { ++clicks; });
        items.push_back(item);
    }
    run.step(2);
    // Ten items of 90 and nine gaps of 10 give 990, well over the 400 of the view, so there is
    // room to scroll.
    EXPECT_FLOAT_EQ(content->height(), 10 * 90 + 9 * 10);
    float startY = content->anchoredPosition().y;
    glm::vec2 from = UiFactory::rect(items[1])->screenCenter();
    drag(from, from + glm::vec2(0, 150));
    EXPECT_EQ(clicks, 0) << "a drag is not a click";
    // The bound is loose on purpose of the check: 150 of drag must yield over 100 of scroll. That
    // also carries the first item, 90 high, out of the view for the next part.
    EXPECT_GT(content->anchoredPosition().y, startY + 100);

    // Items scrolled out of the viewport cannot be pressed through the mask.
    scroll->setEnabled(false);
    run.step();
    glm::vec2 hidden = UiFactory::rect(items[0])->screenCenter();
    // Guards the tap that follows: were the first item still partly in view at its centre, a
    // missing click would prove nothing about the mask.
    ASSERT_FALSE(UiFactory::rect(scroll)->containsScreenPoint(hidden));
    tap(hidden);
    EXPECT_EQ(clicks, 0);

    // With scrolling off the same drag moves nothing and is no click either (it left the button).
    float y = content->anchoredPosition().y;
    from = UiFactory::rect(items[3])->screenCenter();
    // The release is 150 above the item's centre and the item reaches only 45 up, so the press
    // ends off the button.
    drag(from, from + glm::vec2(0, 150));
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, y);
    tap(UiFactory::rect(items[3])->screenCenter());
    EXPECT_EQ(clicks, 1);
}

TEST_F(Events, TheWheelScrollsTheViewUnderThePointerWithinItsBounds) {
    ScrollRect* scroll = UiFactory::scrollView(root(), "Scroll");
    UiFactory::rect(scroll)->setSizeDelta({400, 400});
    auto* list = scroll->content()->gameObject()->addComponent<VerticalLayoutGroup>();
    (void)list;
    // Eight rows of 100 make 800 in a view of 400, which leaves 400 to scroll. That is the offset
    // expected at the bottom, where the normalized position is 0; the top is 1.
    for (int i = 0; i < 8; ++i) {
        Image* item = UiFactory::image(&scroll->content()->transform(), "Row", {1, 1, 1, 1});
        UiFactory::rect(item)->setSizeDelta({400, 100});
    }
    run.step(2);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.0f, 1e-4f) << "starts at the top";
    // The wheel goes to the view under the pointer, so the pointer has to be placed first. The
    // wheel amount is far more than the content needs, which puts the clamping to the test.
    in().feedPointerMove(UiFactory::rect(scroll)->screenCenter());
    in().feedWheel(-100);
    run.step(30);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.0f, 1e-4f) << "the wheel stops at the bottom";
    EXPECT_NEAR(scroll->content()->anchoredPosition().y, 400.0f, 0.01f);
}

} // namespace
