/*
 * Checks the camera's axis conventions and its conversions between world points, screen points and
 * rays, without drawing a frame. The fixture puts one camera on a 540 by 960 screen, whose centre
 * is (270, 480). One test pins down which way the world axes run on the screen, and the other
 * carries points to the screen and back in both projections.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/app/HeadlessRunner.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"

using namespace engine;

namespace {

class CameraView : public ::testing::Test {
protected:
    CameraView() {
        GameObject* o = GameObject::create("Main Camera");
        o->setTag("MainCamera");
        cam = o->addComponent<Camera>();
        Renderer::current().setScreenSize({540, 960}, {540, 960});
    }
    HeadlessRunner run;
    Camera* cam = nullptr;
};

TEST_F(CameraView, LooksAlongPlusZWithXRightAndYUp) {
    EXPECT_EQ(Camera::main(), cam);
    struct Case {
        glm::vec3 world;
        glm::vec2 screen; // -1 low, 0 centre, +1 high
    };
    const Case cases[] = {
        {{0, 0, 10}, {0, 0}},
        {{2, 0, 10}, {1, 0}},
        {{0, 2, 10}, {0, 1}},
        {{-2, -2, 10}, {-1, -1}},
    };
    for (const Case& c : cases) {
        glm::vec3 s = cam->worldToScreenPoint(c.world);
        // Screen z is the depth along the view axis, not the distance to the point: {-2, -2, 10}
        // is about 10.39 away but still gives 10.
        EXPECT_NEAR(s.z, 10.0f, 1e-3f);
        for (int a = 0; a < 2; ++a) {
            float centre = a == 0 ? 270.0f : 480.0f;
            // Off-centre points need only fall on the right side, so the test does not depend on
            // the field of view.
            if (c.screen[a] == 0) EXPECT_NEAR(s[a], centre, 0.01f);
            else EXPECT_EQ(s[a] > centre, c.screen[a] > 0) << a;
        }
    }
    // Pitched down 90 degrees it looks straight down, +Z (away) at the top of the screen.
    cam->transform().setLocalEulerAngles({90, 0, 0});
    cam->transform().setPosition({0, 10, 0});
    EXPECT_NEAR(cam->worldToScreenPoint({0, 0, 0}).y, 480.0f, 0.01f);
    EXPECT_GT(cam->worldToScreenPoint({0, 0, 2}).y, 480.0f);
}

TEST_F(CameraView, ScreenPointsAndRaysRoundTrip) {
    cam->transform().setPosition({1, 8, -6});
    cam->transform().setLocalEulerAngles({40, 15, 0});
    for (bool ortho : {false, true}) {
        cam->setOrthographic(ortho);
        for (glm::vec3 world : {glm::vec3(0, 0, 0), glm::vec3(3, -1, 4), glm::vec3(-2, 1, 1)}) {
            glm::vec3 s = cam->worldToScreenPoint(world);
            // s.z carries the depth, without which a screen position would not name a single world
            // point.
            glm::vec3 back = cam->screenToWorldPoint(s);
            EXPECT_NEAR(glm::distance(back, world), 0.0f, 1e-3f) << ortho;
            CameraRay ray = cam->screenPointToRay(glm::vec2(s));
            glm::vec3 toWorld = world - ray.origin;
            // The cross product vanishes when the point lies on the ray's line; the dot product
            // below then rules out a point behind the origin.
            EXPECT_NEAR(glm::length(glm::cross(ray.direction, toWorld)), 0.0f, 1e-3f) << "the ray passes through it";
            EXPECT_GT(glm::dot(ray.direction, toWorld), 0.0f);
        }
    }
}

} // namespace
