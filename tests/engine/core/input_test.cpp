#include <gtest/gtest.h>

#include "engine/core/Input.h"
#include "engine/app/HeadlessRunner.h"

TEST(Input, FedEventsBecomeTheNextFramesStateAndAxesAreScaledMovement) {
    engine::HeadlessRunner run;
    auto& in = run.input();
    in.feedPointerMove({100, 100});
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
    EXPECT_FLOAT_EQ(engine::Input::getAxis("Mouse X"), 3.0f);
    EXPECT_FLOAT_EQ(engine::Input::getAxis("Mouse Y"), -2.0f) << "y is up: moving down is negative";
    EXPECT_FLOAT_EQ(engine::Input::getAxis("Horizontal"), 0.0f);

    in.feedPointerUp({130, 80});
    in.feedKeyDown(engine::keys::AcBack);
    run.step(1);
    EXPECT_TRUE(engine::Input::pointerUp());
    EXPECT_FALSE(engine::Input::pointerHeld());
    EXPECT_TRUE(engine::Input::backKeyDown());
    EXPECT_FLOAT_EQ(engine::Input::getAxis("Mouse X"), 0.0f);
    run.step(1);
    EXPECT_FALSE(engine::Input::backKeyDown()) << "keys count only in the frame they went down";
    EXPECT_FALSE(engine::Input::pointerUp());
}
