/*
 * Sets up a small scene that exercises the renderer: a board of tiles and gems, a movable pen,
 * particles and a strip drawn straight into the UI list. buildDemo() creates all objects once;
 * after that the two behaviours do the work, one moving the pen by drag and the other redrawing
 * the strip when needed. The tiles, gems and strip share kPalette, whose index is the colour
 * number that colourAt() returns.
 */
#include "game/scenes/RenderDemoScene.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace game {

namespace {

using engine::GameObject;
using engine::Material;
using engine::MaterialKind;
using engine::MaterialPtr;
using engine::Mesh;
using engine::MeshRenderer;

// The board is centred on the origin, so these sizes also give the limits of the pen's movement.
constexpr int kColumns = 10;
constexpr int kRows = 14;
constexpr float kPitch = 1.0f;

// The picture: a heart on a checked ground inside a gold frame. 0 is the plain background.
int colourAt(int col, int row) {
    if (col == 0 || row == 0 || col == kColumns - 1 || row == kRows - 1) return 3;
    // Column and row are measured from the board's middle (4.5 and 6.5) and scaled so that the
    // heart spans a few units. Column 3, row 8 gives x = -0.42 and y = 0.57.
    float x = (static_cast<float>(col) - (kColumns - 1) * 0.5f) / 3.6f;
    float y = (static_cast<float>(row) - (kRows - 1) * 0.5f) / 3.6f + 0.15f;
    // The heart curve: zero or less is inside. For column 3, row 8 it is about -0.16, and as x <
    // -0.25 and y > 0.25 the tile is highlight, 2. The base is negative inside the heart, which
    // std::pow accepts only because the exponent is a whole number.
    float heart = std::pow(x * x + y * y - 1.0f, 3.0f) - x * x * y * y * y;
    if (heart <= 0.0f) return (x < -0.25f && y > 0.25f) ? 2 : 1;
    // The ground alternates like a chessboard: column 1, row 1 has an even sum and gets 4, its
    // neighbours 5.
    return ((col + row) % 2 == 0) ? 4 : 5;
}

// The loops below count on six entries, with 0 for the background.
const glm::vec4 kPalette[] = {
    {0.92f, 0.92f, 0.9f, 1.0f}, // background
    {0.86f, 0.1f, 0.2f, 1.0f}, // 1 heart
    {1.0f, 0.55f, 0.7f, 1.0f}, // 2 heart highlight
    {0.95f, 0.72f, 0.18f, 1.0f}, // 3 frame
    {0.2f, 0.5f, 0.85f, 1.0f}, // 4 ground
    {0.45f, 0.3f, 0.8f, 1.0f}, // 5 ground
};

/// Moves the pen the way the board's pen moves: by the drag, at most 3.6 units a second.
/// The back key leaves the demo.
class RenderDemoPen : public engine::Behaviour {
    GM_COMPONENT(RenderDemoPen)

protected:
    void update() override {
        if (engine::Input::backKeyDown()) engine::Engine::current().requestQuit();
        // Found by name, so it must match the name given in buildDemo(). The angle comes from the
        // total time and not from steps, so it doesn't depend on the frame rate; a turn takes
        // about 4.2 seconds. It comes before the pointer test, so the gem also spins while nothing
        // is held.
        if (engine::Transform* held = transform().find("held gem"))
            held->setLocalRotation(glm::angleAxis(engine::Time::time() * 1.5f, glm::vec3(0, 1, 0)));
        if (!engine::Input::pointerHeld()) return;
        // Clamped to 0.3 and multiplied by 12 below, each axis reaches 3.6 units a second. The
        // board lies flat, so vertical drag moves the pen along z and its height never changes.
        glm::vec3 dir(std::clamp(engine::Input::getAxis("Mouse X"), -0.3f, 0.3f), 0.0f,
                      std::clamp(engine::Input::getAxis("Mouse Y"), -0.3f, 0.3f));
        glm::vec3 p = transform().position() + dir * 12.0f * engine::Time::deltaTime();
        // Keeps the pen over the board: x within -5 to 5, z within -7 to 7.
        p.x = std::clamp(p.x, -kColumns * 0.5f, kColumns * 0.5f);
        p.z = std::clamp(p.z, -kRows * 0.5f, kRows * 0.5f);
        transform().setPosition(p);
    }
};

/// Lays a palette strip over the top of the screen, to show the UI pass.
class RenderDemoStrip : public engine::Behaviour {
    GM_COMPONENT(RenderDemoStrip)

protected:
    void start() override {
        // A soft disc as a coverage mask, the way text glyphs arrive.
        disc_ = std::make_shared<engine::Texture>(64, 64, engine::Texture::Format::Alpha8);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                // Distance from the middle of the 64 by 64 texture. Full coverage up to 30, none
                // from 31, and a ramp one pixel wide between: at x = 62, y = 31 the distance is
                // about 30.5 and the stored value 126.
                float d = std::hypot(x - 31.5f, y - 31.5f);
                disc_->data()[y * 64 + x] = static_cast<uint8_t>(std::clamp(31.0f - d, 0.0f, 1.0f) * 255.0f);
            }
        disc_->markChanged();
    }

    void lateUpdate() override {
        auto& renderer = engine::Renderer::current();
        glm::vec2 screen = renderer.screenSize();
        engine::UiDrawList& ui = renderer.uiDrawList();
        // Drawn again when the screen changed or the UI's own layout cleared the list.
        if (screen == drawnFor_ && ui.version() == drawnVersion_) return;
        drawnFor_ = screen;
        ui.clear();
        float h = 84.0f;
        ui.addRect({0, screen.y - h}, {screen.x, screen.y}, {0.05f, 0.06f, 0.1f, 0.6f});
        float size = 56.0f;
        // Five discs leave six equal gaps, counting both ends. On a screen 720 wide a gap is (720
        // - 280) / 6, about 73.3, so the second disc starts near 202.7.
        float gap = (screen.x - 5 * size) / 6.0f;
        for (int k = 1; k <= 5; ++k) {
            float x = gap + (k - 1) * (size + gap);
            // Centres the discs in the strip, 14 from its lower and upper edge.
            float y = screen.y - h + (h - size) * 0.5f;
            ui.addRect({x, y}, {x + size, y + size}, kPalette[k], disc_.get());
        }
        // Read after the last addRect, so that the strip's own drawing isn't taken for a change by
        // someone else, which would cause a redraw every frame.
        drawnVersion_ = ui.version();
    }

private:
    std::shared_ptr<engine::Texture> disc_;
    glm::vec2 drawnFor_{0.0f};
    uint64_t drawnVersion_ = 0;
};

void buildDemo() {
    GameObject* camObj = GameObject::create("Main Camera");
    camObj->setTag("MainCamera");
    auto* cam = camObj->addComponent<engine::Camera>();
    cam->setFieldOfView(50.0f);
    cam->setBackgroundColor({0.12f, 0.14f, 0.2f, 1.0f});
    // High up and in front of the lower rows, tilted down by 58 degrees; the middle of the view
    // meets the board at about z = -0.6, close to its centre.
    camObj->transform().setPosition({0.0f, 15.0f, -10.0f});
    camObj->transform().setLocalEulerAngles({58.0f, 0.0f, 0.0f});

    GameObject* sun = GameObject::create("Directional Light");
    sun->addComponent<engine::Light>();
    sun->transform().setLocalEulerAngles({50.0f, -30.0f, 0.0f});

    std::vector<MaterialPtr> tileMats, gemMats;
    // Both lists are filled in the same order, so a colour number indexes either. One material per
    // colour is shared by all tiles or gems that use it.
    for (int k = 0; k < 6; ++k) {
        tileMats.push_back(Material::create(k == 0 ? "white" : std::to_string(k), kPalette[k]));
        // Gems are a tenth lighter than their tiles: the heart's red goes from 0.86 to 0.874 and
        // its green from 0.1 to 0.19.
        glm::vec4 bright = glm::mix(kPalette[k], glm::vec4(1.0f), 0.1f);
        gemMats.push_back(Material::create(std::to_string(k), bright, MaterialKind::Gem));
    }

    GameObject* board = GameObject::create("colors");
    GameObject* group = GameObject::create("tiles", &board->transform());
    int sparkles = 0;
    for (int row = 0; row < kRows; ++row) {
        for (int col = 0; col < kColumns; ++col) {
            int k = colourAt(col, row);
            GameObject* tile = GameObject::create(tileMats[k]->name(), &group->transform());
            tile->transform().setLocalPosition(
                {(col - (kColumns - 1) * 0.5f) * kPitch, 0.0f, (row - (kRows - 1) * 0.5f) * kPitch});
            tile->transform().setLocalScale(glm::vec3(0.95f, 1.0f, 0.95f));
            tile->addComponent<MeshRenderer>(Mesh::tile(), tileMats[k]);
            // A band of open tiles across the upper rows: the picture is being painted.
            bool open = row > 8 && col + row > 11 && col + row < 19;
            // Open tiles stay bare. The band slants: in row 9 it covers columns 3 to 9, in row 13
            // columns 0 to 5.
            if (open || k == 0) continue;
            GameObject* gem = GameObject::create(std::to_string(k), &tile->transform());
            // The gem is a child of the tile, so the scales multiply: 0.8 of 0.95 is 0.76 across.
            gem->transform().setLocalPosition({0.0f, 0.05f, 0.0f});
            gem->transform().setLocalScale(glm::vec3(0.8f, 0.7f, 0.8f));
            gem->addComponent<MeshRenderer>(Mesh::gem(), gemMats[k]);
            // Picks every third column in every third row, shifted from one such row to the next:
            // columns 0, 3, 6, 9 in row 0, then 2, 5, 8 in row 3.
            if ((row * 7 + col * 3) % 9 == 0) {
                GameObject* fx = GameObject::create("sparkle", &gem->transform());
                auto* ps = fx->addComponent<engine::ParticleSystem>();
                ps->settings().burstCount = 5;
                ps->settings().duration = 1.6f;
                ps->settings().lifetime = 0.9f;
                ps->settings().size = 1.1f;
                ps->settings().speed = 0.5f;
                ps->setLoop(true);
                // Staggers the sparkles so that they don't all flash together: delays run from 0
                // to 0.7 seconds, and the ninth starts at 0 again.
                ps->setStartDelay(0.1f * static_cast<float>(sparkles++ % 8));
            }
        }
    }

    // The pen: a body, a marker under it and the held gem at its tip.
    GameObject* pen = GameObject::create("pen");
    // The parts below are children of the pen, so moving this one object carries them all.
    pen->addComponent<RenderDemoPen>();
    pen->transform().setPosition({0.0f, 2.2f, -2.0f});
    GameObject* body = GameObject::create("pen body", &pen->transform());
    body->transform().setLocalPosition({0.0f, 1.3f, 0.0f});
    body->transform().setLocalScale({0.3f, 2.2f, 0.3f});
    body->addComponent<MeshRenderer>(Mesh::cube(), Material::create("pen", {0.95f, 0.95f, 0.97f, 1.0f}));
    GameObject* marker = GameObject::create("pen tip", &pen->transform());
    marker->transform().setLocalScale(glm::vec3(0.45f));
    marker->addComponent<MeshRenderer>(Mesh::cube(),
                                       Material::create("marker", {0.0f, 1.0f, 1.0f, 1.0f}, MaterialKind::Unlit));
    GameObject* held = GameObject::create("held gem", &pen->transform());
    held->transform().setLocalPosition({0.0f, -0.75f, 0.0f});
    held->transform().setLocalScale(glm::vec3(0.9f));
    // Shares the heart gems' material, so a change to it would show on the board too.
    held->addComponent<MeshRenderer>(Mesh::gem(), gemMats[1]);
    // Hung on the held gem, so the burst moves with it.
    GameObject* burst = GameObject::create("burst", &held->transform());
    auto* ps = burst->addComponent<engine::ParticleSystem>();
    ps->settings().burstCount = 14;
    ps->settings().size = 1.0f;
    ps->settings().speed = 1.6f;
    ps->settings().lifetime = 1.0f;
    ps->settings().duration = 1.2f;
    ps->setLoop(true);

    // Needs no mesh or position, since its behaviour draws in screen coordinates.
    GameObject* strip = GameObject::create("strip");
    strip->addComponent<RenderDemoStrip>();
}

} // namespace

void buildRenderDemoScene() { buildDemo(); }


} // namespace game
