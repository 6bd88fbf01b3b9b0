/*
 * Checks that a renderer set to draw only changes skips frames that would look the same. The
 * fixture sets up a camera and one tile and runs a first frame, so tests start from a picture
 * already drawn. Each test then alters something, runs frames and counts through drawnOver() how
 * many reached the recording backend. A change should cost one drawn frame, while shimmering gems
 * keep drawing until the shimmer is turned off.
 */
#include <gtest/gtest.h>

#include "RecordingBackend.h"
#include "engine/app/HeadlessRunner.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"

using namespace engine;

namespace {

// A small board through a renderer that draws only the frames that would look different.
class StillFrames : public ::testing::Test {
protected:
    StillFrames() : backend(rendertest::record()) {
        Renderer::current().setDrawOnlyChanges(true);
        cam = GameObject::create("Main Camera");
        cam->setTag("MainCamera");
        cam->addComponent<Camera>();
        // At equal height and distance, a 45 degree pitch aims the camera at the origin, where the
        // tile lies.
        cam->transform().setPosition({0, 20, -20});
        cam->transform().setLocalEulerAngles({45, 0, 0});
        tileMat = Material::create("1", {0.2f, 0.5f, 1.0f, 1});
        tile = GameObject::create("tile");
        tile->addComponent<MeshRenderer>(Mesh::tile(), tileMat);
        // Without this step the first drawnOver() of a test would count the initial frame as well.
        run.step(); // the first frame is drawn
    }

    /// Frames drawn while `frames` frames ran.
    size_t drawnOver(int frames) {
        // Works on the difference, as the backend keeps the frames of the whole test.
        size_t before = backend.frames.size();
        run.step(frames);
        return backend.frames.size() - before;
    }

    HeadlessRunner run;
    rendertest::RecordingBackend& backend;
    GameObject* cam = nullptr;
    GameObject* tile = nullptr;
    MaterialPtr tileMat;
};

TEST_F(StillFrames, AStillSceneIsDrawnOnceAndThenLeftAlone) {
    EXPECT_EQ(backend.frames.size(), 1u);
    EXPECT_EQ(drawnOver(30), 0u);
    EXPECT_FALSE(Renderer::current().drewLastFrame());
    EXPECT_FALSE(Renderer::current().changedLastFrame());
}

TEST_F(StillFrames, EachKindOfChangeDrawsTheFrameItHappensIn) {
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    // The cases run in order on one scene and keep their effects: the tile can be shown only
    // because the case before hid it, and each new value must differ from the current one to count
    // as a change.
    const Case cases[] = {
        {"a tile moves",
         [&] {
             tile->transform().setLocalPosition({1, 0, 0});
         }},
        {"the camera moves",
         [&] {
             cam->transform().setPosition({0, 21, -20});
         }},
        {"a colour changes",
         [&] {
             tileMat->setColor({1, 0, 0, 1});
         }},
        {"a tile is hidden", [&] { tile->setActive(false); }},
        {"a tile is shown", [&] { tile->setActive(true); }},
        {"the window is resized",
         [&] {
             Renderer::current().setScreenSize({600, 900}, {600, 900});
         }},
        {"a redraw is asked for", [&] { Renderer::current().requestRedraw(); }},
    };
    for (const Case& c : cases) {
        c.change();
        EXPECT_EQ(drawnOver(1), 1u) << c.what;
        // Five quiet frames show that the change is not drawn twice, and leave a settled scene for
        // the next case.
        EXPECT_EQ(drawnOver(5), 0u) << "after " << c.what;
    }
}

TEST_F(StillFrames, SettingTheValueATransformHasChangesNothing) {
    const uint64_t version = tile->transform().changeVersion();
    tile->transform().setLocalPosition(tile->transform().localPosition());
    // The tile has no parent, so its world position is its local one and writing it back gives the
    // same value.
    tile->transform().setPosition(tile->transform().position());
    tile->transform().setLocalScale(tile->transform().localScale());
    tile->transform().setLocalRotation(tile->transform().localRotation());
    EXPECT_EQ(tile->transform().changeVersion(), version);
    EXPECT_EQ(drawnOver(3), 0u);
}

TEST_F(StillFrames, GemsAreDrawnEveryFrameWhileTheyShimmerAndOnceWhenItStops) {
    GameObject* gem = GameObject::create("gem");
    gem->addComponent<MeshRenderer>(Mesh::gem(), Material::create("1", {1, 0.3f, 0.2f, 1}, MaterialKind::Gem));
    EXPECT_EQ(drawnOver(10), 10u);
    EXPECT_TRUE(Renderer::current().showsGems());
    // One more frame is needed to replace the last picture, which may still show a flash.
    Renderer::current().setShimmer(0.0f);
    EXPECT_EQ(drawnOver(10), 1u) << "the frame without flashes, then nothing";
}

TEST_F(StillFrames, AHiddenWindowDrawsNothingAndIsDrawnWholeWhenShownAgain) {
    Renderer::current().setHidden(true);
    // Moved while hidden: the change is not drawn now, and together with the showing it costs one
    // frame later, not two.
    tile->transform().setLocalPosition({2, 0, 0});
    EXPECT_EQ(drawnOver(10), 0u);
    Renderer::current().setHidden(false);
    EXPECT_EQ(drawnOver(10), 1u);
}

TEST_F(StillFrames, WithoutTheOptionEveryFrameIsDrawn) {
    Renderer::current().setDrawOnlyChanges(false);
    // Nothing changes in these frames, so the count shows that the option alone causes the
    // skipping.
    EXPECT_EQ(drawnOver(5), 5u);
}

} // namespace
