/*
 * Feeds pointer, touch and key events into a headless runner and reads them back through the
 * static Input queries. Fed events take effect at the next step, so the tests alternate between
 * feeding and stepping. Presses and releases show for one frame, while a held pointer stays held
 * until it is released. Axes carry the pointer's movement over one frame, converted from screen
 * pixels to layout units and divided by the view zoom. A claimed press or a two-finger gesture
 * keeps them at zero until it has ended.
 */
#include <gtest/gtest.h>

#include "engine/core/Input.h"
#include "engine/app/HeadlessRunner.h"

TEST(Input, FedEventsBecomeTheNextFramesStateAndAxesAreScaledMovement) {
    engine::HeadlessRunner run;
    auto& in = run.input();
    in.feedPointerMove({100, 100});
    // The pointer is brought to the press position a frame early, so the press itself adds no
    // movement and the axis reads 0 below.
    run.step(1);
    in.feedPointerDown({100, 100});
    run.step(1);
    EXPECT_TRUE(engine::Input::pointerDown());
    EXPECT_TRUE(engine::Input::pointerHeld());
    EXPECT_FLOAT_EQ(engine::Input::getAxis("Mouse X"), 0.0f);

    in.feedPointerMove({130, 80});
    run.step(1);
    EXPECT_FALSE(engine::Input::pointerDown());
    EXPECT_TRUE(engine::Input::pointerHeld());
    // The default 540 x 960 screen shows the 720 x 1280 layout at 0.75 pixels per unit.
    const float perPixel = engine::InputState::kAxisSensitivity / 0.75f;
    // 130 - 100 = 30 pixels, which is 30 / 0.75 = 40 layout units before the sensitivity is
    // applied.
    EXPECT_FLOAT_EQ(engine::Input::getAxis("Mouse X"), 30 * perPixel);
    EXPECT_FLOAT_EQ(engine::Input::getAxis("Mouse Y"), -20 * perPixel) << "y is up: moving down is negative";
    EXPECT_FLOAT_EQ(engine::Input::getAxis("Horizontal"), 0.0f);

    in.feedPointerUp({130, 80});
    in.feedKeyDown(engine::keys::AcBack);
    run.step(1);
    EXPECT_TRUE(engine::Input::pointerUp());
    EXPECT_FALSE(engine::Input::pointerHeld());
    EXPECT_TRUE(engine::Input::backKeyDown());
    // The release comes at the place of the last move, so this frame has no movement.
    EXPECT_FLOAT_EQ(engine::Input::getAxis("Mouse X"), 0.0f);
    run.step(1);
    EXPECT_FALSE(engine::Input::backKeyDown()) << "keys count only in the frame they went down";
    EXPECT_FALSE(engine::Input::pointerUp());
}

TEST(Input, AxesAreReferencePixelsDividedByTheViewZoom) {
    engine::HeadlessRunner run;
    auto& in = run.input();
    struct Case {
        glm::vec2 screen;
        glm::vec2 zoom;
        float pixels;
        float axisX;
    };
    const float s = engine::InputState::kAxisSensitivity;
    // The scale is the smaller of width / 720 and height / 1280. For 1080 x 1920 it is 1.5, so 60
    // pixels are 40 units, or 10 at zoom 4. For 2000 x 1280 the width would give 2.78 but the
    // height gives 1, so 40 pixels stay 40 units.
    const Case cases[] = {
        {{540, 960}, {1, 1}, 30, 40 * s}, // 30 pixels are 40 reference pixels
        {{1080, 1920}, {1, 1}, 60, 40 * s}, // twice the window, the same gain per layout unit
        {{1080, 1920}, {4, 2}, 60, 10 * s}, // zoomed in: the same finger moves the axis less
        {{2000, 1280}, {1, 1}, 40, 40 * s}, // a wide window: its height sets the scale
    };
    for (const Case& c : cases) {
        in.setScreenSize(c.screen);
        in.setViewZoom(c.zoom);
        in.feedPointerDown({100, 100});
        run.step(1);
        in.feedPointerMove({100 + c.pixels, 100 + c.pixels});
        run.step(1);
        EXPECT_FLOAT_EQ(engine::Input::getAxis("Mouse X"), c.axisX) << c.screen.x << " " << c.zoom.x;
        // The finger moves equally far both ways, so only the zooms differ: at zoom {4, 2} the x
        // axis is 10 * s and the y axis 10 * s * 4 / 2 = 20 * s.
        EXPECT_FLOAT_EQ(engine::Input::getAxis("Mouse Y"), c.axisX * c.zoom.x / c.zoom.y);
        in.feedPointerUp({100 + c.pixels, 100 + c.pixels});
        // The cases share one runner; this frame finishes the release before the next case changes
        // the screen and presses again.
        run.step(1);
    }
}

TEST(Input, AClaimedPressOrATwoFingerGestureMovesNoAxisUntilReleased) {
    engine::HeadlessRunner run;
    auto& in = run.input();
    in.feedPointerDown({100, 100});
    run.step(1);
    // The claim belongs to the press under way, so it is made after the frame that registered the
    // press.
    in.claimPointer();
    in.feedPointerMove({150, 100});
    run.step(1);
    EXPECT_TRUE(engine::Input::pointerClaimed());
    EXPECT_FLOAT_EQ(engine::Input::getAxis("Mouse X"), 0.0f) << "the interface took the press";
    in.feedPointerUp({150, 100});
    run.step(1);
    in.feedPointerDown({150, 100});
    run.step(1);
    in.feedPointerMove({160, 100});
    run.step(1);
    EXPECT_GT(engine::Input::getAxis("Mouse X"), 0.0f) << "a new press starts free";

    // Fingers: a second one turns the press into a gesture, until every finger is up.
    in.feedTouchDown(1, {160, 100});
    // The pointer is still held from the press above; the fingers come on top of it.
    in.feedTouchDown(2, {300, 400});
    run.step(1);
    ASSERT_EQ(engine::Input::touches().size(), 2u);
    in.feedTouchMove(2, {320, 430});
    in.feedPointerMove({170, 100});
    run.step(1);
    EXPECT_EQ(engine::Input::touches()[1].delta, glm::vec2(20, 30));
    EXPECT_FLOAT_EQ(engine::Input::getAxis("Mouse X"), 0.0f);
    in.feedTouchUp(2);
    in.feedPointerMove({180, 100});
    run.step(1);
    EXPECT_FLOAT_EQ(engine::Input::getAxis("Mouse X"), 0.0f) << "one finger left: still the gesture";
    in.feedTouchUp(1);
    // Both the last finger and the pointer go up, which ends the gesture and its claim.
    in.feedPointerUp({180, 100});
    run.step(1);
    EXPECT_FALSE(engine::Input::pointerClaimed());
}
