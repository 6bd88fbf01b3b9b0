/*
 * Checks that renderers sharing a mesh and a material kind are gathered in one batch, and that the
 * batches follow the scene as it changes. A test edits game objects, runs a step to render a
 * frame, and reads what the RecordingBackend kept of it. Where the recorded counts are not enough,
 * expectBatchesMatchScene compares the batches slot by slot with the renderers that own them.
 * Dirty ranges are cleared by each recorded render, so the order of edits and steps decides what a
 * frame reports.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "RecordingBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/app/HeadlessRunner.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"

using namespace engine;
using rendertest::RecordingBackend;

namespace {

class Batching : public ::testing::Test {
protected:
    Batching() : backend(rendertest::record()) {
        GameObject* cam = GameObject::create("Main Camera");
        cam->setTag("MainCamera");
        cam->addComponent<Camera>();
        cam->transform().setPosition({0, 20, -20});
        cam->transform().setLocalEulerAngles({45, 0, 0});
        for (int k = 0; k < 3; ++k) {
            // Tile and gem materials share the names 1 to 3 and differ in kind and colour, so a
            // batch keyed by name would mix them up.
            tileMats.push_back(Material::create(std::to_string(k + 1), {0.2f * k, 0.5f, 1.0f - 0.3f * k, 1}));
            gemMats.push_back(Material::create(std::to_string(k + 1), {1, 0.3f * k, 0.2f, 1}, MaterialKind::Gem));
        }
        board = GameObject::create("colors");
    }

    // Lays tiles out in rows of 20 and cycles through three materials: i = 47 gives column 7, row
    // 2 and material 2. The gem is a child of the tile, so it moves with it. The returned renderer
    // is the tile's, not the gem's.
    MeshRenderer* addTile(int i, bool withGem) {
        GameObject* t = GameObject::create("tile", &board->transform());
        t->transform().setLocalPosition({static_cast<float>(i % 20), 0, static_cast<float>(i / 20)});
        auto* r = t->addComponent<MeshRenderer>(Mesh::tile(), tileMats[static_cast<size_t>(i) % 3]);
        if (withGem) {
            GameObject* g = GameObject::create("gem", &t->transform());
            g->addComponent<MeshRenderer>(Mesh::gem(), gemMats[static_cast<size_t>(i) % 3]);
        }
        return r;
    }

    // Looks in the first camera of the given frame, or of the latest when frame is negative. A
    // missing batch is a non-fatal failure, so a zeroed static item is returned to let the test
    // continue.
    const rendertest::SeenItem& item(const Mesh& mesh, MaterialKind kind, int frame = -1) {
        const auto& f = frame < 0 ? backend.frames.back() : backend.frames[static_cast<size_t>(frame)];
        for (const auto& it : f.cameras.at(0))
            if (it.batch->mesh().get() == &mesh && it.batch->kind() == kind) return it;
        static rendertest::SeenItem none{};
        ADD_FAILURE() << "no batch of " << mesh.name();
        return none;
    }

    // Every shown renderer holds exactly one slot, and every slot holds its renderer's
    // current matrix and colour.
    void expectBatchesMatchScene() {
        Renderer& r = Renderer::current();
        // Brings the batches up to date without rendering, so the dirty ranges are not cleared by
        // this check.
        r.prepareFrame();
        size_t slots = 0;
        for (const auto& b : r.batches()) {
            for (uint32_t i = 0; i < b->size(); ++i) {
                MeshRenderer* owner = b->owner(i);
                ASSERT_TRUE(owner->isActiveAndEnabled());
                EXPECT_EQ(b->mesh(), owner->mesh());
                EXPECT_EQ(b->kind(), owner->sharedMaterial()->kind());
                // Exact comparison is meant: the slot should hold the very matrix the transform
                // reports, not one close to it.
                EXPECT_EQ(b->instances()[i].world, owner->transform().localToWorld());
                EXPECT_EQ(b->instances()[i].color, owner->sharedMaterial()->color());
            }
            slots += b->size();
        }
        size_t shown = 0;
        for (MeshRenderer* m : findObjectsOfType<MeshRenderer>())
            if (m->mesh() && m->sharedMaterial()) ++shown;
        // The loop above shows that slots have valid owners; the count catches a renderer that has
        // no slot or has two.
        EXPECT_EQ(slots, shown);
    }

    // Must stay declared before backend. Members are initialised in this order, and record needs
    // the current renderer to exist.
    HeadlessRunner run;
    RecordingBackend& backend;
    std::vector<MaterialPtr> tileMats, gemMats;
    GameObject* board = nullptr;
};

TEST_F(Batching, OneDrawPerMeshAndKindWhateverTheCountAndColours) {
    size_t tiles = 0, gems = 0;
    // The rounds add up: 10 tiles with 5 gems, then 310 tiles with 155 gems. Both must give two
    // batches.
    for (int n : {10, 300}) {
        for (int i = 0; i < n; ++i, ++tiles) {
            addTile(i, i % 2 == 0);
            gems += i % 2 == 0;
        }
        run.step();
        ASSERT_EQ(backend.frames.back().cameras.size(), 1u);
        EXPECT_EQ(backend.frames.back().cameras[0].size(), 2u) << n << " tiles";
        EXPECT_EQ(item(*Mesh::tile(), MaterialKind::Standard).instances, tiles);
        EXPECT_EQ(item(*Mesh::gem(), MaterialKind::Gem).instances, gems);
    }
    expectBatchesMatchScene();
}

TEST_F(Batching, OnlyChangedInstancesAreUploadedAgain) {
    std::vector<MeshRenderer*> tiles;
    for (int i = 0; i < 50; ++i) tiles.push_back(addTile(i, false));
    run.step();
    // In the first frame all 50 slots are new, so the range spans the whole batch.
    EXPECT_EQ(
        item(*Mesh::tile(), MaterialKind::Standard).dirtyEnd - item(*Mesh::tile(), MaterialKind::Standard).dirtyBegin,
        50u);

    run.step();
    EXPECT_EQ(item(*Mesh::tile(), MaterialKind::Standard).dirtyBegin,
              item(*Mesh::tile(), MaterialKind::Standard).dirtyEnd)
        << "an unchanged scene uploads nothing";

    tiles[17]->transform().setLocalPosition({3, 4, 5});
    run.step();
    const auto& moved = item(*Mesh::tile(), MaterialKind::Standard);
    // One moved tile dirties one slot; the other 49 keep their place and are not sent again.
    EXPECT_EQ(moved.dirtyEnd - moved.dirtyBegin, 1u);
    expectBatchesMatchScene();

    // Moving the board moves every tile on it.
    board->transform().setLocalPosition({0, 1, 0});
    run.step();
    // The tiles' local positions are unchanged, but their world matrices depend on the parent, so
    // the range covers all 50 slots.
    const auto& all = item(*Mesh::tile(), MaterialKind::Standard);
    EXPECT_EQ(all.dirtyEnd - all.dirtyBegin, 50u);
    expectBatchesMatchScene();
}

TEST_F(Batching, InstancesFollowEveryKindOfChange) {
    // A fixed seed makes a failing sequence repeat on the next run.
    std::mt19937 rng(7);
    std::vector<GameObject*> objs;
    for (int i = 0; i < 60; ++i) objs.push_back(addTile(i, i % 3 == 0)->gameObject());
    run.step();
    for (int round = 0; round < 300; ++round) {
        GameObject* o = objs[rng() % objs.size()];
        auto* r = o->getComponent<MeshRenderer>();
        switch (rng() % 9) {
            case 0: o->transform().setLocalPosition({float(rng() % 50), 0, float(rng() % 50)}); break;
            case 1: o->setActive(!o->activeSelf()); break;
            case 2: r->setEnabled(!r->enabled()); break;
            // A gem material on a tile mesh is a combination of its own and needs its own batch.
            case 3: r->setSharedMaterial(gemMats[rng() % 3]); break;
            case 4: r->setSharedMaterial(tileMats[rng() % 3]); break;
            case 5: r->setMesh(rng() % 2 ? Mesh::gem() : Mesh::tile()); break;
            // The material is shared, so this recolours other renderers too, and their slots must
            // follow.
            case 6: r->sharedMaterial()->setColor({float(rng() % 7) / 7, 0.5f, 0.5f, 1}); break;
            case 7: objs.push_back(addTile(static_cast<int>(rng() % 400), true)->gameObject()); break;
            case 8:
                // Objects are destroyed only while more than 10 remain, so the list never runs
                // empty and the modulo above stays valid.
                if (objs.size() > 10) {
                    // Moving the chosen object to the end lets it be dropped without shifting the
                    // others; choosing the last one swaps it with itself.
                    std::swap(objs[rng() % objs.size()], objs.back());
                    destroy(objs.back());
                    objs.pop_back();
                }
                break;
        }
        // Up to seven changes pile up between frames, so combinations such as disabling and then
        // recolouring are covered too.
        if (round % 7 == 0) {
            run.step();
            expectBatchesMatchScene();
        }
    }
    // The last check in the loop is at round 294; this one covers the five rounds after it.
    run.step();
    expectBatchesMatchScene();
}

TEST_F(Batching, OwnMaterialIsACopyForThisRendererOnly) {
    MeshRenderer* a = addTile(0, false);
    // Tile 3 gets material 3 % 3 = 0, the same as tile 0.
    MeshRenderer* b = addTile(3, false); // same material as a
    ASSERT_EQ(a->sharedMaterial(), b->sharedMaterial());
    const MaterialPtr& own = a->material();
    EXPECT_EQ(own->name(), "1 (Instance)");
    EXPECT_EQ(a->material(), own) << "the copy is made once";
    own->setColor({0, 1, 0, 1});
    run.step();
    expectBatchesMatchScene();
    EXPECT_EQ(b->sharedMaterial()->color(), tileMats[0]->color());
    EXPECT_EQ(backend.frames.back().cameras[0].size(), 1u) << "colours do not split batches";

    // Unlike colour, the kind is part of what defines a batch, so the renderer has to leave its
    // batch for a new one.
    own->setKind(MaterialKind::Gem);
    run.step();
    EXPECT_EQ(backend.frames.back().cameras[0].size(), 2u);
    expectBatchesMatchScene();
}

// Renderers share one counted pointer per mesh and material: what they are given stays alive
// while one of them draws it, and not a moment longer.
TEST_F(Batching, AMaterialLivesAsLongAsARendererUsesIt) {
    auto own = Material::create("own", {0.9f, 0.1f, 0.1f, 1});
    std::weak_ptr<Material> watch = own;
    MeshRenderer* a = addTile(0, false);
    MeshRenderer* b = addTile(1, false);
    a->setSharedMaterial(own);
    b->setSharedMaterial(own);
    GameObject* copy = instantiate(*b->gameObject(), glm::vec3(5, 0, 5), glm::quat(1, 0, 0, 0));
    // From here on the test holds only a weak pointer, so whatever keeps the material alive is in
    // the engine.
    own.reset();
    EXPECT_EQ(copy->getComponent<MeshRenderer>()->sharedMaterial(), watch.lock());
    a->setSharedMaterial(tileMats[0]);
    destroy(b->gameObject());
    run.step();
    ASSERT_FALSE(watch.expired()) << "the copy still draws with it";
    expectBatchesMatchScene();
    destroy(copy);
    // The step lets the destruction and the batch update happen before the check. A batch that
    // still held the material would keep it alive here.
    run.step();
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(a->sharedMaterial(), tileMats[0]);
    EXPECT_EQ(a->mesh(), Mesh::tile());
}

TEST_F(Batching, CopiesOfATemplateDrawWithIt) {
    GameObject* tmpl = addTile(0, true)->gameObject();
    for (int i = 0; i < 5; ++i) instantiate(*tmpl, glm::vec3(i, 0, 9), glm::quat(1, 0, 0, 0));
    run.step();
    // The template itself is drawn too, so five copies make six, and each copy brings its gem
    // child along.
    EXPECT_EQ(item(*Mesh::tile(), MaterialKind::Standard).instances, 6u);
    EXPECT_EQ(item(*Mesh::gem(), MaterialKind::Gem).instances, 6u);
    expectBatchesMatchScene();
}

TEST_F(Batching, TinyInstancesDrawAsSplats) {
    for (int i = 0; i < 40; ++i) addTile(i, true);
    Renderer& r = Renderer::current();
    Camera* cam = Camera::main();
    struct Case {
        glm::vec3 position;
        float splatPixels;
        bool splat;
    };
    // The second and third cases differ only in the threshold, which shows that zero turns splats
    // off however small the tiles are.
    const Case cases[] = {
        {{10, 30, -20}, 12, false}, // tiles some 20 pixels across
        {{10, 900, -20}, 12, true}, // a pixel or so
        {{10, 900, -20}, 0, false}, // splats switched off
    };
    for (const Case& c : cases) {
        cam->transform().setPosition(c.position);
        r.setSplatPixels(c.splatPixels);
        run.step();
        EXPECT_EQ(item(*Mesh::tile(), MaterialKind::Standard).splat, c.splat) << c.position.y;
        EXPECT_EQ(item(*Mesh::gem(), MaterialKind::Gem).splat, c.splat) << c.position.y;
    }
}

TEST_F(Batching, NothingIsDrawnWithoutACameraAndNothingWithoutABackend) {
    addTile(0, true);
    Camera::main()->setEnabled(false);
    run.step();
    EXPECT_TRUE(backend.frames.back().cameras.empty());
    // The renderer owned the recording back end, so the backend reference must not be used after
    // this line.
    Renderer::current().setBackend(nullptr);
    EXPECT_NO_FATAL_FAILURE(run.step(3));
}

} // namespace
