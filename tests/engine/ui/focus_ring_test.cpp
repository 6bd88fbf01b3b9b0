/*
 * Drives the keyboard focus ring through fed key presses and reads back where it stands. The
 * fixture builds a fixed set of widgets and steps once, so the tree is laid out before the first
 * key arrives. Each key() call then runs one frame, after which the tests look at the ring's
 * target, at the recorded clicks or at the toggle. The ring keeps its target between calls, so
 * every expectation depends on the keys sent before it.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/core/InputState.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiTheme.h"

using namespace engine;

namespace {

constexpr int kLeftShift = 0x400000E1;
constexpr int kDown = 0x40000051;

// Three buttons in a column and a toggle under them, in the order the tree draws them.
class FocusRingTest : public ui_test::UiTest {
protected:
    FocusRingTest() {
        for (int i = 0; i < 3; ++i) {
            Button* b = UiFactory::button(root(), "B" + std::to_string(i), "B", UiTheme::standard().primary);
            // The buttons stand at y = 300, 100 and -100, with the toggle at -400. The cover test
            // relies on these heights.
            UiFactory::rect(b)->setAnchoredPosition({0, 300.0f - 200.0f * static_cast<float>(i)});
            b->onClick.addListener([this, i] { clicked.push_back(i); });
            buttons.push_back(b);
        }
        toggle = UiFactory::toggle(root(), "T", false);
        UiFactory::rect(toggle)->setAnchoredPosition({0, -400});
        run.step();
    }
    // Shift goes down before the key so that both are seen in the same frame. The releases are fed
    // after the step and get no step of their own here.
    void key(int k, bool shift = false) {
        if (shift) in().feedKeyDown(kLeftShift);
        in().feedKeyDown(k);
        run.step();
        in().feedKeyUp(k);
        if (shift) in().feedKeyUp(kLeftShift);
    }
    FocusRing& ring() { return UiSystem::current().focusRing(); }

    std::vector<Button*> buttons;
    Toggle* toggle = nullptr;
    std::vector<int> clicked;
};

TEST_F(FocusRingTest, TabWalksTheWidgetsInTreeOrderAndShiftTabWalksBack) {
    EXPECT_FALSE(ring().visible()) << "no ring until the keyboard is used";
    key(keys::Tab);
    EXPECT_EQ(ring().target(), buttons[0]);
    key(keys::Tab);
    key(keys::Tab);
    EXPECT_EQ(ring().target(), buttons[2]);
    key(keys::Tab);
    EXPECT_EQ(ring().target(), toggle);
    key(keys::Tab);
    EXPECT_EQ(ring().target(), buttons[0]) << "round to the first";
    // Going back from the first widget wraps round to the last.
    key(keys::Tab, true);
    EXPECT_EQ(ring().target(), toggle);
    key(kDown);
    EXPECT_EQ(ring().target(), buttons[0]) << "the arrows move it too";
}

TEST_F(FocusRingTest, EnterAndSpacePressTheWidgetInTheRingAndTheRingIsDrawn) {
    key(keys::Tab);
    key(keys::Tab);
    // Taken with the ring already on the second button, so the later rebuilds must come from what
    // follows.
    const uint64_t drawn = UiSystem::current().rebuildCount();
    key(keys::Return);
    EXPECT_EQ(clicked, std::vector<int>{1});
    // Two Tabs lead from the second button past the third to the toggle, which Space then turns
    // on.
    key(keys::Tab);
    key(keys::Tab);
    key(keys::Space);
    EXPECT_TRUE(toggle->isOn());
    EXPECT_GT(UiSystem::current().rebuildCount(), drawn) << "the ring's moves are drawn";
}

TEST_F(FocusRingTest, WidgetsBehindACoverAreOutOfReachAndAPointerPressHidesTheRing) {
    key(keys::Tab);
    ASSERT_TRUE(ring().visible());
    tap(glm::vec2(5, 5));
    EXPECT_FALSE(ring().visible());

    // A dialog's blocker over the lowest button and the toggle.
    Image* cover = UiFactory::image(root(), "Cover", {0, 0, 0, 0.3f});
    // Centred at -300 and 600 high, it spans y from -600 to 0. That hides the button at -100 and
    // the toggle at -400 but leaves the one at 100 free. The OK button is made afterwards and so
    // lies in front of it.
    UiFactory::rect(cover)->setAnchoredPosition({0, -300});
    UiFactory::rect(cover)->setSizeDelta({720, 600});
    Button* ok = UiFactory::button(root(), "Ok", "OK", UiTheme::standard().secondary);
    UiFactory::rect(ok)->setAnchoredPosition({0, -300});
    run.step();
    // The first Tab after the ring was hidden only brings it back at its old target; the next one
    // moves on.
    key(keys::Tab);
    EXPECT_EQ(ring().target(), buttons[0]) << "shown again where it was";
    key(keys::Tab);
    EXPECT_EQ(ring().target(), buttons[1]);
    key(keys::Tab);
    EXPECT_EQ(ring().target(), ok);
    key(keys::Tab);
    EXPECT_EQ(ring().target(), buttons[0]);

    // A widget that cannot be pressed now is skipped.
    buttons[1]->setInteractable(false);
    // From the first button the walk passes the second, now not interactable, and the two covered
    // widgets before it stops at OK.
    key(keys::Tab);
    EXPECT_EQ(ring().target(), ok);
}

} // namespace
