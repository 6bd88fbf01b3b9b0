#include <gtest/gtest.h>

#include "RecordingBackend.h"
#include "engine/app/HeadlessRunner.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/GridTexture.h"
#include "engine/render/MeshRenderer.h"
#include "engine/core/Engine.h"

using namespace engine;
using Layer = GridTexture::Layer;

namespace {

constexpr int kCols = 40, kRows = 30;

uint32_t packed(glm::vec4 c) {
    auto b = [](float v) { return static_cast<uint32_t>(std::lround(v * 255.0f)); };
    return b(c.r) | b(c.g) << 8 | b(c.b) << 16 | b(c.a) << 24;
}

// A board of kCols x kRows unit tiles in the XZ plane, declared as a grid, seen from a
// camera that tests move.
class GridTextures : public ::testing::Test {
protected:
    GridTextures() {
        rendertest::record();
        GameObject* cam = GameObject::create("Main Camera");
        cam->setTag("MainCamera");
        camera = cam->addComponent<Camera>();
        camera->setFarClipPlane(500);
        tileMat = Material::create("1", {0.2f, 0.6f, 0.8f, 1});
        gemMat = Material::create("1", {1.0f, 0.4f, 0.2f, 1}, MaterialKind::Gem);
        board = GameObject::create("colors");
        grid = board->addComponent<GridTexture>(kCols, kRows, glm::vec3(0), glm::vec3(1, 0, 0), glm::vec3(0, 0, -1));
        for (int row = 0; row < kRows; ++row)
            for (int col = 0; col < kCols; ++col) {
                GameObject* t = GameObject::create("1", &board->transform());
                t->transform().setLocalPosition({static_cast<float>(col), 0, -static_cast<float>(row)});
                t->transform().setLocalScale({0.9f, 1, 0.9f});
                tiles.push_back(t->addComponent<MeshRenderer>(Mesh::tile(), tileMat));
            }
    }

    GameObject* placeGem(int col, int row) {
        GameObject* g = GameObject::create("gem", &tiles[static_cast<size_t>(row * kCols + col)]->transform());
        g->transform().setLocalPosition({0, 0.15f, 0});
        g->transform().setLocalScale(glm::vec3(0.8f));
        g->addComponent<MeshRenderer>(Mesh::gem(), gemMat);
        return g;
    }

    void lookFrom(glm::vec3 position, float pitchDegrees) {
        camera->transform().setPosition(position);
        camera->transform().setLocalEulerAngles({pitchDegrees, 0, 0});
    }

    size_t meshInstancesOfGrid(const CameraPass& pass) {
        size_t n = 0;
        for (const DrawItem& item : pass.items) {
            if (item.batch->grid()) {
                EXPECT_GE(item.subset, 0) << "grid members are drawn as culled subsets";
            }
            if (item.subset >= 0) n += pass.subsets[static_cast<size_t>(item.subset)].size();
        }
        return n;
    }

    HeadlessRunner run;
    Camera* camera = nullptr;
    MaterialPtr tileMat, gemMat;
    GameObject* board = nullptr;
    GridTexture* grid = nullptr;
    std::vector<MeshRenderer*> tiles;
};

TEST_F(GridTextures, TilesAndPlacedGemsFillTheirCellsTexels) {
    run.step();
    EXPECT_EQ(grid->memberCount(), static_cast<size_t>(kCols * kRows));
    EXPECT_EQ(grid->texel(Layer::Tile, 5 * kCols + 7), packed(tileMat->color()));
    EXPECT_EQ(grid->texel(Layer::Gem, 5 * kCols + 7), 0u);
    grid->clearDirty(Layer::Tile);
    grid->clearDirty(Layer::Gem);

    // A gem placed on a tile changes that one texel, and only it is to be uploaded.
    GameObject* gem = placeGem(7, 5);
    run.step();
    EXPECT_EQ(grid->texel(Layer::Gem, 5 * kCols + 7), packed(gemMat->color()));
    const auto& d = grid->dirty(Layer::Gem);
    EXPECT_EQ(d.x0, 7);
    EXPECT_EQ(d.y0, 5);
    EXPECT_EQ(d.x1 - d.x0, 1);
    EXPECT_EQ(d.y1 - d.y0, 1);
    EXPECT_TRUE(grid->dirty(Layer::Tile).empty());

    // A colour change of the tiles' material reaches the texels.
    tileMat->setColor({0.9f, 0.9f, 0.1f, 1});
    run.step();
    EXPECT_EQ(grid->texel(Layer::Tile, 0), packed(tileMat->color()));

    destroy(gem);
    run.step();
    EXPECT_EQ(grid->texel(Layer::Gem, 5 * kCols + 7), 0u);
    EXPECT_EQ(grid->memberCount(), static_cast<size_t>(kCols * kRows));
}

TEST_F(GridTextures, OnlyRenderersUnderTheGridOnACellCentreJoin) {
    // A gem held above a cell by something outside the board stays a renderer of its own.
    GameObject* held = GameObject::create("held");
    held->transform().setPosition({3, 0.15f, -2});
    held->addComponent<MeshRenderer>(Mesh::gem(), gemMat);
    // One under the board but off the cell centres does too.
    GameObject* off = GameObject::create("off", &board->transform());
    off->transform().setLocalPosition({3.5f, 0, -2});
    off->addComponent<MeshRenderer>(Mesh::gem(), gemMat);
    run.step();
    EXPECT_EQ(grid->texel(Layer::Gem, 2 * kCols + 3), 0u);
    size_t outside = 0;
    for (const auto& b : Renderer::current().batches())
        if (!b->grid()) outside += b->size();
    EXPECT_EQ(outside, 2u);
}

TEST_F(GridTextures, FarCellsComeFromTheTextureNearOnesAreMeshesInView) {
    for (int row = 0; row < kRows; ++row)
        for (int col = 0; col < kCols; ++col) placeGem(col, row);
    run.step();
    // The whole board from far above: one quad, no meshes.
    lookFrom({20, 400, -15}, 90);
    const RenderFrame& far = Renderer::current().prepareFrame();
    ASSERT_EQ(far.cameras.size(), 1u);
    EXPECT_EQ(far.cameras[0].grids.size(), 1u);
    EXPECT_EQ(meshInstancesOfGrid(far.cameras[0]), 0u);

    // Close by and tilted: the near cells in view as meshes (tile and gem), the rest from the
    // texture.
    Renderer::current().setMeshCellPixels(40);
    lookFrom({20, 4, -33}, 40);
    const RenderFrame& near = Renderer::current().prepareFrame();
    const CameraPass& pass = near.cameras[0];
    size_t meshes = meshInstancesOfGrid(pass);
    EXPECT_GT(meshes, 10u);
    EXPECT_LT(meshes, static_cast<size_t>(kCols * kRows)) << "culled to the view";
    EXPECT_EQ(meshes % 2, 0u) << "each near cell draws its tile and its gem";
    EXPECT_EQ(pass.grids.size(), 1u) << "the far rows still come from the texture";
    for (const auto& subset : pass.subsets)
        for (const InstanceData& d : subset) {
            glm::vec4 clip = pass.projection * pass.view * d.world[3];
            EXPECT_GT(clip.w, 0.0f);
            EXPECT_LE(std::abs(clip.x / clip.w), 2.0f);
        }

    // Right over a few tiles every cell in view is big: no quad at all.
    lookFrom({20, 3, -15}, 90);
    EXPECT_TRUE(Renderer::current().prepareFrame().cameras[0].grids.empty());
}

TEST_F(GridTextures, WithoutTheGridItsTilesDrawLikeAnyOthers) {
    run.step();
    destroy(grid);
    run.step();
    const RenderFrame& frame = Renderer::current().prepareFrame();
    EXPECT_TRUE(frame.cameras[0].grids.empty());
    size_t drawn = 0;
    for (const DrawItem& item : frame.cameras[0].items) {
        EXPECT_EQ(item.batch->grid(), nullptr);
        EXPECT_LT(item.subset, 0);
        drawn += item.batch->size();
    }
    EXPECT_EQ(drawn, static_cast<size_t>(kCols * kRows));
}

} // namespace

// The cells a view can show: every cell whose centre (raised to the faces) projects onto the
// screen lies in the range, a close view gets a small range, a view up to the horizon the
// whole grid; and the largest cell size on screen is never under what a cell in view shows.
TEST_F(GridTextures, TheCellsInViewCoverEveryCellOnScreen) {
    struct Case {
        const char* what;
        glm::vec3 position;
        float pitch;
        bool whole;
    };
    const Case cases[] = {
        {"straight down, close", {12, 6, -9}, 90, false},
        {"tilted, close", {20, 4, -33}, 40, false},
        {"tilted, off the corner", {-0.5f, 3, -31.5f}, 55, false},
        {"far above, all in view", {20, 400, -15}, 90, false},
        {"level, up to the horizon", {20, 1, -35}, 0, true},
    };
    const float lift = 0.15f;
    const glm::vec2 screen = Renderer::current().screenSize();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lookFrom(c.position, c.pitch);
        const GridTexture::CellRect range = grid->cellsInView(*camera, screen, lift, 0);
        const float largest = grid->largestCellPixels(*camera, screen, lift);
        int onScreen = 0;
        float seen = 0;
        for (int row = 0; row < kRows; ++row)
            for (int col = 0; col < kCols; ++col) {
                glm::vec3 centre = grid->cellCentre(col, row) + glm::vec3(0, lift, 0);
                glm::vec3 p = camera->worldToScreenPoint(centre);
                if (p.z <= 0 || p.x < 0 || p.y < 0 || p.x > screen.x || p.y > screen.y) continue;
                ++onScreen;
                EXPECT_TRUE(col >= range.x0 && col < range.x1 && row >= range.y0 && row < range.y1)
                    << "cell " << col << "," << row << " is on screen";
                glm::vec3 q = camera->worldToScreenPoint(centre + grid->columnStep());
                seen = std::max(seen, glm::length(glm::vec2(q) - glm::vec2(p)));
            }
        EXPECT_GT(onScreen, 0);
        EXPECT_GE(largest, seen * 0.999f);
        const int cells = (range.x1 - range.x0) * (range.y1 - range.y0);
        if (c.whole) {
            EXPECT_EQ(cells, kCols * kRows);
        } else {
            EXPECT_LE(cells, onScreen * 2 + 2 * (kCols + kRows)) << "the range hugs the view";
        }
    }
}

namespace {

struct HideWhenAwoken : Behaviour {
    GM_COMPONENT(HideWhenAwoken)
protected:
    void awake() override { gameObject()->setActive(false); }
};

constexpr int kLoadCols = 20, kLoadRows = 10;

// A board built in slices by a background load, seen from above: tile (0, 0) hides itself as
// it wakes and tile (1, 0) sits under a hidden holder.
SceneBuild buildLoadingGrid(Scene&) {
    GameObject* cam = GameObject::create("Main Camera");
    cam->setTag("MainCamera");
    cam->addComponent<Camera>()->setFarClipPlane(2000);
    cam->transform().setPosition({10, 900, -5});
    cam->transform().setLocalEulerAngles({90, 0, 0});
    MaterialPtr mat = Material::create("1", {0.2f, 0.6f, 0.8f, 1});
    GameObject* board = GameObject::create("colors");
    board->addComponent<GridTexture>(kLoadCols, kLoadRows, glm::vec3(0), glm::vec3(1, 0, 0), glm::vec3(0, 0, -1));
    GameObject* holder = GameObject::create("templates", &board->transform());
    holder->setActive(false);
    for (int cell = 0; cell < kLoadCols * kLoadRows; ++cell) {
        GameObject* t = GameObject::create(cell == 0 ? "shy" : "1", &(cell == 1 ? holder : board)->transform());
        t->transform().setPosition({static_cast<float>(cell % kLoadCols), 0, -static_cast<float>(cell / kLoadCols)});
        if (cell == 0) t->addComponent<HideWhenAwoken>(); // before its renderer wakes
        t->addComponent<MeshRenderer>(Mesh::tile(), mat);
        if (cell % 50 == 0) co_yield static_cast<float>(cell) / (kLoadCols * kLoadRows);
    }
    co_yield 1.0f;
}

} // namespace

// A board loading in the background joins its grid unseen before its scene wakes, so that the
// wake only marks its renderers shown; what did not wake is dropped and joins when shown.
TEST(GridTextureLoad, ABackgroundLoadedBoardIsReadiedUnseenAndShownWhenItWakes) {
    HeadlessRunner run;
    rendertest::record();
    Renderer& renderer = Renderer::current();
    SceneManager::registerScene("loading grid", buildLoadingGrid);
    SceneManager::registerSimpleScene("blank", [](Scene&) {
        GameObject* cam = GameObject::create("Main Camera");
        cam->setTag("MainCamera");
        cam->addComponent<Camera>();
    });
    ASSERT_TRUE(run.loadScene("blank"));
    run.engine().buildSliceBudget = std::chrono::microseconds(0);
    auto load = SceneManager::loadSceneAsync("loading grid");
    ASSERT_TRUE(load);
    load->allowSceneActivation = false;
    run.step(30);
    ASSERT_FALSE(load->isDone());
    EXPECT_EQ(renderer.stagedRenderers(), static_cast<size_t>(kLoadCols * kLoadRows - 1))
        << "every tile that may wake is readied, not the hidden holder's";
    const RenderFrame& before = renderer.prepareFrame();
    ASSERT_EQ(before.cameras.size(), 1u);
    EXPECT_TRUE(before.cameras[0].grids.empty()) << "nothing of the loading board is drawn";
    EXPECT_TRUE(before.cameras[0].items.empty());

    load->allowSceneActivation = true;
    ASSERT_TRUE(run.runUntil([&] { return load->isDone(); }, 30));
    run.step();
    EXPECT_EQ(renderer.stagedRenderers(), 0u);
    GridTexture* grid = find("colors")->getComponent<GridTexture>();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->memberCount(), static_cast<size_t>(kLoadCols * kLoadRows - 2));
    EXPECT_EQ(grid->member(Layer::Tile, 0), nullptr) << "hidden by its own awake";
    EXPECT_EQ(grid->texel(Layer::Tile, 0), 0u);
    EXPECT_EQ(grid->member(Layer::Tile, 1), nullptr) << "under the hidden holder";
    const RenderFrame& after = renderer.prepareFrame();
    ASSERT_EQ(after.cameras.size(), 1u);
    ASSERT_EQ(after.cameras[0].grids.size(), 1u);
    EXPECT_EQ(after.cameras[0].grids[0], grid);

    // Dropped ones join when shown; a woken one moved off the cells draws on its own.
    GameObject* shy = find("colors")->transform().find("shy")->gameObject();
    shy->setActive(true);
    find("colors")->transform().find("templates")->gameObject()->setActive(true);
    run.step();
    EXPECT_EQ(grid->member(Layer::Tile, 0), shy->getComponent<MeshRenderer>());
    EXPECT_NE(grid->member(Layer::Tile, 1), nullptr);
    MeshRenderer* moved = grid->member(Layer::Tile, 5);
    ASSERT_NE(moved, nullptr);
    moved->transform().setPosition({5.5f, 0, 0});
    run.step();
    EXPECT_EQ(grid->member(Layer::Tile, 5), nullptr);
    size_t outside = 0;
    for (const auto& b : renderer.batches())
        if (!b->grid()) outside += b->size();
    EXPECT_EQ(outside, 1u);
    EXPECT_EQ(grid->memberCount(), static_cast<size_t>(kLoadCols * kLoadRows - 1));
}
