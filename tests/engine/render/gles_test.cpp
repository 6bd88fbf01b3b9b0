// The GLES back end drawing into an offscreen window (SDL's offscreen driver, Mesa).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <cstdlib>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/app/HeadlessRunner.h"
#include "engine/app/Screenshot.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/GlesBackend.h"
#include "engine/render/GridTexture.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/core/Scene.h"

using namespace engine;

namespace {

// The window size is also the row length pixel assumes, so captures must be exactly this wide.
constexpr int kW = 160, kH = 240;

// Opens a small window and places a camera 10 units above the origin, looking straight down. Where
// no window can be opened the tests are skipped, not failed; TearDown still runs then, and
// resetting the empty pointers does nothing.
class Gles : public ::testing::Test {
protected:
    void SetUp() override {
        // The last argument, 0, keeps a driver already chosen in the environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        std::string error;
        WindowConfig config;
        config.width = kW;
        config.height = kH;
        config.vsync = false;
        window = Window::open(config, error);
        if (!window) GTEST_SKIP() << "no GL window here: " << error;
        // Has to come before the first use of renderer(), which asks for the current engine's
        // renderer.
        run = std::make_unique<HeadlessRunner>();
        auto backend = GlesBackend::create(error);
        ASSERT_TRUE(backend) << error;
        renderer().setBackend(std::move(backend));
        renderer().setScreenSize({kW, kH}, window->drawableSize());
        GameObject* cam = GameObject::create("Main Camera");
        cam->setTag("MainCamera");
        camera = cam->addComponent<Camera>();
        camera->setBackgroundColor({0, 0, 0, 1});
        cam->transform().setPosition({0, 10, 0});
        cam->transform().setLocalEulerAngles({90, 0, 0});
    }
    void TearDown() override {
        run.reset(); // the engine (and its GL objects) before the context
        window.reset();
    }
    Renderer& renderer() { return Renderer::current(); }
    // Each call advances the engine by one step, so things that change with time may differ
    // between two draws.
    std::vector<uint8_t> draw() {
        run->step();
        return Screenshot::capture(window->drawableSize().x, window->drawableSize().y);
    }
    // Four bytes a pixel, rows from the top: pixel (80, 120) starts at byte (120 * 160 + 80) * 4 =
    // 77120.
    const uint8_t* pixel(const std::vector<uint8_t>& img, int x, int y) { return img.data() + (y * kW + x) * 4; }

    // Fills the same 8 by 8 unit square whatever the side, centred on the origin. With side 2 the
    // tiles are 4 units wide and sit at -2 and 2. A null gem leaves the tiles bare.
    void board(int side, const MaterialPtr& tile, const MaterialPtr& gem) {
        for (int i = 0; i < side * side; ++i) {
            GameObject* t = GameObject::create("tile");
            float s = 8.0f / side;
            float half = (static_cast<float>(side) - 1.0f) * 0.5f;
            t->transform().setPosition(
                {(static_cast<float>(i % side) - half) * s, 0, (static_cast<float>(i / side) - half) * s});
            t->transform().setLocalScale(glm::vec3(s));
            t->addComponent<MeshRenderer>(Mesh::tile(), tile);
            if (gem) {
                GameObject* g = GameObject::create("gem", &t->transform());
                g->transform().setLocalScale(glm::vec3(0.8f));
                g->addComponent<MeshRenderer>(Mesh::gem(), gem);
            }
        }
    }

    std::unique_ptr<Window> window;
    std::unique_ptr<HeadlessRunner> run;
    Camera* camera = nullptr;
};

TEST_F(Gles, LitTileKeepsItsColour) {
    board(1, Material::create("1", {0.9f, 0.1f, 0.1f, 1}), nullptr);
    auto img = draw();
    const uint8_t* c = pixel(img, kW / 2, kH / 2);
    // Lighting changes the brightness, so the test asks for a clearly red pixel rather than exact
    // values.
    EXPECT_GT(c[0], 120);
    EXPECT_LT(c[1], c[0] / 2);
    EXPECT_LT(c[2], c[0] / 2);
    const uint8_t* corner = pixel(img, 2, 2);
    EXPECT_EQ(corner[0] + corner[1] + corner[2], 0) << "background";
}

TEST_F(Gles, DrawCallsStayFlatAndMatchTheNaivePath) {
    auto tile = Material::create("1", {0.3f, 0.6f, 0.9f, 1});
    auto gem = Material::create("1", {0.9f, 0.3f, 0.5f, 1}, MaterialKind::Gem);
    int small = 0;
    for (int side : {2, 12}) {
        board(side, tile, gem);
        // With splats off both paths draw real meshes; otherwise the small tiles of the larger
        // board might be drawn another way.
        renderer().setSplatPixels(0);
        renderer().setInstancing(true);
        auto batched = draw();
        int calls = renderer().stats().drawCalls;
        if (side == 2) small = calls;
        else EXPECT_EQ(calls, small) << "draw calls do not grow with the number of objects";
        // The same frame again (same moment: gems shimmer with time) through the naive path.
        renderer().setInstancing(false);
        RenderStats stats;
        // Renders directly instead of calling draw, whose step would move time on and change the
        // gems.
        renderer().backend()->render(renderer().prepareFrame(), stats);
        auto naive = Screenshot::capture(kW, kH);
        // The naive path draws each tile and each gem by itself, so side 12 takes at least 2 * 144
        // = 288 calls.
        EXPECT_GE(stats.drawCalls, 2 * side * side);
        EXPECT_EQ(batched, naive) << "the same picture either way";
        for (GameObject* o : SceneManager::activeScene().rootObjects())
            if (o->name() == "tile") destroy(o);
        // Lets the destroyed tiles go, with the gems below them, before the next board is built in
        // the same place.
        run->step();
    }
}

TEST_F(Gles, SplatsShadeLikeTheMeshTheyStandFor) {
    auto tile = Material::create("1", {0.2f, 0.8f, 0.3f, 1});
    board(40, tile, Material::create("1", {0.8f, 0.8f, 0.2f, 1}, MaterialKind::Gem));
    renderer().setSplatPixels(0);
    auto meshes = draw();
    // Larger than the whole image, so each instance counts as small enough for a splat.
    renderer().setSplatPixels(1000);
    auto splats = draw();
    // Compare the average colour of the board's middle.
    auto mean = [&](const std::vector<uint8_t>& img, int ch) {
        double s = 0;
        int n = 0;
        for (int y = kH / 2 - 30; y < kH / 2 + 30; ++y)
            for (int x = kW / 2 - 30; x < kW / 2 + 30; ++x, ++n) s += pixel(img, x, y)[ch];
        return s / n;
    };
    // Compares averages over 60 by 60 pixels, because a splat matches the shade of a mesh but not
    // its outline.
    for (int ch = 0; ch < 3; ++ch) EXPECT_NEAR(mean(splats, ch), mean(meshes, ch), 40.0) << ch;
    // Keeps two black pictures from passing as alike.
    EXPECT_GT(mean(splats, 1), 60.0);
}

TEST_F(Gles, ABoardTextureLooksLikeTheMeshesItStandsFor) {
    // 40 x 40 tiles of 0.2 units seen whole: a few pixels each.
    constexpr int side = 40;
    const float s = 8.0f / side, half = (side - 1) * 0.5f;
    GameObject* holder = GameObject::create("board");
    auto tile = Material::create("1", {0.2f, 0.8f, 0.3f, 1});
    auto gem = Material::create("1", {0.8f, 0.8f, 0.2f, 1}, MaterialKind::Gem);
    for (int i = 0; i < side * side; ++i) {
        GameObject* t = GameObject::create("tile", &holder->transform());
        t->transform().setPosition(
            {(static_cast<float>(i % side) - half) * s, 0, (static_cast<float>(i / side) - half) * s});
        // The tiles are a little narrower than their cells, which leaves gaps for the background
        // to show through.
        t->transform().setLocalScale(glm::vec3(s * 0.95f, s, s * 0.95f));
        t->addComponent<MeshRenderer>(Mesh::tile(), tile);
        // Each third cell stays bare, starting with cell 0, which gets its gem later in the test.
        if (i % 3 == 0) continue;
        GameObject* g = GameObject::create("gem", &t->transform());
        g->transform().setLocalScale(glm::vec3(0.8f));
        g->addComponent<MeshRenderer>(Mesh::gem(), gem);
    }
    renderer().setSplatPixels(0);
    // The reference picture has to be drawn from the meshes themselves, before the grid takes
    // over.
    renderer().setGridTextures(false);
    auto meshes = draw();
    // The grid starts at the centre of cell 0, at -19.5 * 0.2 = -3.9 on both axes. The two steps
    // follow the tile loop: z grows with each row and x with each column.
    auto* grid = holder->addComponent<GridTexture>(side, side, glm::vec3(-half * s, 0, -half * s), glm::vec3(0, 0, s),
                                                   glm::vec3(s, 0, 0));
    renderer().setGridTextures(true);
    // The cells are only a few pixels wide, far below this limit, so the board is drawn from the
    // texture and not as meshes.
    renderer().setMeshCellPixels(1000);
    auto textured = draw();
    EXPECT_EQ(renderer().stats().drawCalls, 1) << "the whole board is one quad";
    // Comes to 2 * 1600 * 2 = 6400 bytes of indices and 1024 of palette, 7424 in all.
    EXPECT_EQ(renderer().stats().bytesUploaded, 2u * side * side * sizeof(uint16_t) + 256u * 4)
        << "uploaded once, whole: both layers' palette indices and one row of palette";
    auto mean = [&](const std::vector<uint8_t>& img, int ch) {
        double sum = 0;
        int n = 0;
        for (int y = kH / 2 - 30; y < kH / 2 + 30; ++y)
            for (int x = kW / 2 - 30; x < kW / 2 + 30; ++x, ++n) sum += pixel(img, x, y)[ch];
        return sum / n;
    };
    for (int ch = 0; ch < 3; ++ch) EXPECT_NEAR(mean(textured, ch), mean(meshes, ch), 40.0) << ch;

    // A gem placed on a bare tile changes one texel: its two bytes go up, not the board.
    GameObject* bare = holder->transform().child(0)->gameObject();
    GameObject* g = GameObject::create("gem", &bare->transform());
    g->transform().setLocalScale(glm::vec3(0.8f));
    g->addComponent<MeshRenderer>(Mesh::gem(), gem);
    draw();
    EXPECT_EQ(renderer().stats().bytesUploaded, 2u);
    EXPECT_NE(grid->texel(GridTexture::Layer::Gem, 0), 0u);

    // A colour change of the tiles' material is one palette row, however many tiles use it.
    tile->setColor({0.9f, 0.2f, 0.3f, 1});
    auto recoloured = draw();
    // The texels hold palette indices, not colours, so none of the 1600 cells has to be sent
    // again.
    EXPECT_EQ(renderer().stats().bytesUploaded, 256u * 4);
    EXPECT_GT(mean(recoloured, 0), mean(textured, 0) + 20) << "the board shows the new colour";
}

TEST_F(Gles, ABoardOfCellsUnderAPixelIsFilteredInsteadOfBeatingIntoMoire) {
    // A 256 x 256 checker of black and white cells on 160 px: under a pixel each. Drawn one
    // cell a pixel it beats against the pixel grid into bands; filtered it reads as an even grey.
    constexpr int side = 256;
    const float s = 8.0f / side, half = (side - 1) * 0.5f;
    GameObject* holder = GameObject::create("board");
    // Unlit materials keep the cells at plain black and white, so any unevenness comes from the
    // sampling and not from the light.
    auto dark = Material::create("dark", {0, 0, 0, 1}, MaterialKind::Unlit);
    auto light = Material::create("light", {1, 1, 1, 1}, MaterialKind::Unlit);
    for (int i = 0; i < side * side; ++i) {
        GameObject* t = GameObject::create("tile", &holder->transform());
        t->transform().setPosition(
            {(static_cast<float>(i % side) - half) * s, 0, (static_cast<float>(i / side) - half) * s});
        t->transform().setLocalScale(glm::vec3(s, s, s));
        // The sum of column and row alternates in both directions: cell 0 is dark, while cell 1
        // and cell 256, the first of the next row, are light.
        t->addComponent<MeshRenderer>(Mesh::tile(), ((i % side) + (i / side)) % 2 ? light : dark);
    }
    holder->addComponent<GridTexture>(side, side, glm::vec3(-half * s, 0, -half * s), glm::vec3(0, 0, s),
                                      glm::vec3(s, 0, 0));
    renderer().setGridTextures(true);
    auto img = draw();
    double sum = 0, sq = 0;
    int n = 0;
    for (int y = kH / 2 - 40; y < kH / 2 + 40; ++y)
        for (int x = kW / 2 - 40; x < kW / 2 + 40; ++x, ++n) {
            // One channel is enough, since the picture is grey.
            const double l = pixel(img, x, y)[1];
            sum += l;
            sq += l * l;
        }
    // Standard deviation from the running sums. Rounding can push the difference slightly below
    // zero on an even picture, and max keeps the square root defined.
    const double mean = sum / n, spread = std::sqrt(std::max(0.0, sq / n - mean * mean));
    // Pixels that were each pure black or pure white in equal number would spread by about 127, so
    // 20 leaves room for slight unevenness only.
    EXPECT_LT(spread, 20.0) << "grey " << mean << " varies by " << spread;
    RecordProperty("spread", std::to_string(spread));
    // An all black or all white picture has no spread either; these bounds rule it out.
    EXPECT_GT(mean, 60.0);
    EXPECT_LT(mean, 200.0);
}

TEST_F(Gles, WarmingBetweenFramesShowsNothingAndChangesNoLaterFrame) {
    board(3, Material::create("1", {0.9f, 0.1f, 0.1f, 1}), nullptr); // gems sparkle with time
    renderer().uiDrawList().clear();
    // Puts the UI into the reference frame as well, so a warming step that disturbs its drawing
    // shows up in the last comparison.
    renderer().uiDrawList().addRect({10, 10}, {40, 30}, {0, 1, 0, 1});
    const std::vector<uint8_t> frame = draw();
    RenderBackend& backend = *renderer().backend();
    int steps = 0;
    // Each call does one step and returns false when none is left.
    while (backend.warmNext({kW, kH}, window->drawableSize())) {
        ++steps;
        // Drawn into the frame that is on its way to the screen: none of it may show.
        EXPECT_EQ(Screenshot::capture(window->drawableSize().x, window->drawableSize().y), frame)
            << "after step " << steps;
    }
    EXPECT_EQ(steps, GlesBackend::kWarmSteps);
    // Asking again after the end must not start the steps over.
    EXPECT_FALSE(backend.warmNext({kW, kH}, window->drawableSize()));
    // The rectangle was added once, so this also relies on the UI list keeping its contents from
    // frame to frame.
    EXPECT_EQ(draw(), frame);
}

TEST_F(Gles, UiIsBlendedClippedAndMasked) {
    UiDrawList& ui = renderer().uiDrawList();
    ui.clear();
    ui.addRect({0, 0}, {kW, kH}, {1, 0, 0, 0.5f}); // half red over black
    auto mask = std::make_shared<Texture>(2, 1, Texture::Format::Alpha8);
    mask->data()[0] = 255; // left texel covered, right not
    mask->data()[1] = 0;
    // Without smoothing the two texels meet in a hard edge: over the 80 unit wide rectangle, x
    // below 40 is covered and the rest is not.
    mask->smooth = false;
    mask->markChanged();
    ui.addRect({0, 100}, {80, 140}, {0, 1, 0, 1}, mask.get()); // green where covered
    // Position and size, not two corners: the clip spans x from 100 to 160 and y from 0 to 50. It
    // applies to what is added after it, so the earlier rectangles are drawn whole.
    ui.setClip({100, 0, 60, 50});
    ui.addRect({0, 0}, {kW, kH}, {0, 0, 1, 1}); // blue, only inside the clip
    auto img = draw();
    // Rows are top first; UI y grows upward.
    auto at = [&](int x, int yUp) { return pixel(img, x, kH - 1 - yUp); };
    // Half of 255 is 127.5, and the tolerance allows for rounding in the blend.
    EXPECT_NEAR(at(10, 200)[0], 128, 3);
    EXPECT_EQ(at(10, 120)[1], 255);
    EXPECT_EQ(at(70, 120)[1], 0);
    EXPECT_EQ(at(120, 20)[2], 255);
    // The last two blue checks fall just outside the clip, one to its left and one above it.
    EXPECT_EQ(at(90, 20)[2], 0);
    EXPECT_EQ(at(120, 60)[2], 0);

    // A changed texture is uploaded again.
    mask->data()[1] = 255;
    // Writing to the data is not enough by itself; this call tells the back end that its copy is
    // out of date.
    mask->markChanged();
    img = draw();
    // The same point was uncovered in the first picture, so green here can only come from the new
    // texel.
    EXPECT_EQ(at(70, 120)[1], 255);
}

} // namespace
