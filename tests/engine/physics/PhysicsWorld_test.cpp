/*
 * Exercises physics queries through the engine: colliders sit on game objects, the PhysicsWorld
 * service keeps them, and Physics::raycast must reflect changes of place, size, activity and scene
 * by the next cast. The fixture owns a HeadlessRunner that steps frames and loads scenes; tile()
 * makes a collider, and under() reduces a downward ray to the name it hits. A destroyed object is
 * still hit until its frame ends, so tests call run.step() before checking that it is gone. The
 * later tests cover background and direct scene loads, and lattices that belong to a scene.
 */
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/app/HeadlessRunner.h"
#include "engine/core/Behaviour.h"

namespace {

using engine::BoxCollider;
using engine::GameObject;
using engine::Physics;
using engine::RaycastHit;

constexpr float kInf = std::numeric_limits<float>::infinity();
const glm::vec3 kDown(0.0f, -1.0f, 0.0f);

class PhysicsWorldTest : public testing::Test {
protected:
    // GoogleTest makes a new fixture for each test, so each has a runner of its own. The tests
    // fetch the PhysicsWorld service from its engine.
    engine::HeadlessRunner run;

    /// A tile like a board's: 1 × 0.2 × 1 collider on an object at `pos`.
    static BoxCollider* tile(const std::string& name, glm::vec3 pos, engine::Transform* parent = nullptr) {
        GameObject* o = GameObject::create(name, parent);
        // The position is local, so under a parent it is scaled, turned and shifted along with
        // that parent.
        o->transform().setLocalPosition(pos);
        BoxCollider* c = o->addComponent<BoxCollider>();
        c->setSize({1.0f, 0.2f, 1.0f});
        return c;
    }

    /// Name of the object the ray straight down from above `xz` hits, or "" for a miss.
    static std::string under(float x, float z, float maxDistance = 10.0f) {
        // The ray starts at y = 5, so boxes wholly above that are passed over, and with the
        // default reach it ends at y = -5.
        RaycastHit hit;
        if (!Physics::raycast({x, 5.0f, z}, kDown, maxDistance, hit)) return "";
        return hit.gameObject()->name();
    }

    /// Every collider that ray casts should see, tested one by one.
    static bool bruteForce(const std::vector<BoxCollider*>& all, glm::vec3 origin, glm::vec3 dir, float maxDistance,
                           RaycastHit& best) {
        best = RaycastHit{};
        const glm::vec3 unit = glm::normalize(dir);
        for (BoxCollider* c : all) {
            // Disabled colliders and those on hidden objects are skipped here, so callers can
            // leave them in their list.
            if (!c->isActiveAndEnabled()) continue;
            const auto h = c->worldBox().intersect(origin, unit, maxDistance);
            // Strictly less keeps the first of two equal hits, which need not be the one the world
            // picks, so callers have to allow for ties. The point of the hit is not filled in.
            if (h && (!best.collider || h->distance < best.distance)) {
                best.collider = c;
                best.distance = h->distance;
                best.normal = h->normal;
            }
        }
        return best.collider != nullptr;
    }
};

TEST_F(PhysicsWorldTest, HitReportsColliderPointNormalAndDistance) {
    BoxCollider* c = tile("7", {2.0f, 0.0f, 3.0f});
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({2.2f, 5.0f, 3.1f}, kDown, 10.0f, hit));
    EXPECT_EQ(hit.collider, c);
    EXPECT_EQ(hit.gameObject(), c->gameObject());
    EXPECT_EQ(hit.transform(), &c->transform());
    // The tile is 0.2 high around y = 0, so its top is at 0.1, which is 4.9 below the start.
    EXPECT_FLOAT_EQ(hit.distance, 4.9f);
    EXPECT_NEAR(glm::distance(hit.point, glm::vec3(2.2f, 0.1f, 3.1f)), 0.0f, 1e-5f);
    EXPECT_EQ(hit.normal, glm::vec3(0, 1, 0));

    // Too short, beside the tile, and degenerate rays miss and clear the hit.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A reach of 4.8 ends 0.1 above the tile, and x = 2.6 passes just beyond its edge at 2.5.
    const struct {
        glm::vec3 origin;
        glm::vec3 dir;
        float maxDistance;
    } misses[] = {
        {{2.2f, 5.0f, 3.1f}, kDown, 4.8f},      {{2.6f, 5.0f, 3.1f}, kDown, 10.0f},
        {{2.2f, 5.0f, 3.1f}, {0, 0, 0}, 10.0f}, {{2.2f, 5.0f, 3.1f}, {nan, -1, 0}, 10.0f},
        {{2.2f, nan, 3.1f}, kDown, 10.0f},      {{2.2f, 5.0f, 3.1f}, kDown, -1.0f},
    };
    for (const auto& m : misses) {
        // Filled in before each cast, so that a miss which leaves the old hit standing is noticed.
        hit.collider = c;
        EXPECT_FALSE(Physics::raycast(m.origin, m.dir, m.maxDistance, hit));
        EXPECT_EQ(hit.collider, nullptr);
        EXPECT_EQ(hit.gameObject(), nullptr);
    }
}

TEST_F(PhysicsWorldTest, CentreSizeAndTransformPlaceTheBox) {
    GameObject* board = GameObject::create("board");
    board->transform().setLocalPosition({10.0f, 1.0f, 0.0f});
    board->transform().setLocalScale({2.0f, 2.0f, 2.0f});
    board->transform().setLocalRotation(glm::angleAxis(glm::half_pi<float>(), glm::vec3(0, 1, 0)));
    BoxCollider* c = tile("t", {1.0f, 0.0f, 0.0f}, &board->transform());
    c->setCenter({0.0f, 0.5f, 0.0f});
    // Local x = 1 lands at world z = -2 after the turn and the scale; the centre lifts it by
    // 2 × 0.5 and the 0.2 height becomes 0.4.
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({10.0f, 5.0f, -2.0f}, kDown, 10.0f, hit));
    EXPECT_EQ(hit.collider, c);
    EXPECT_NEAR(hit.point.y, 1.0f + 1.0f + 0.2f, 1e-5f);
    // The tile is 1 long in local x; the scale makes that 2 and the turn lays it along world z, so
    // it spans -3 to -1 there.
    EXPECT_EQ(under(10.0f, -3.1f), "");
    EXPECT_EQ(under(10.0f, -2.9f), "t");

    // Three local units become 6 along world z, from -5 to 1 around the middle at -2.
    c->setSize({3.0f, 0.2f, 1.0f});
    EXPECT_EQ(under(10.0f, -4.9f), "t");
    c->setCenter({0.0f, 0.0f, 5.0f}); // local z = 5 lands at world x = 20
    // The offset of 5 doubles to 10 and is added to the board's own x of 10. The place the box had
    // before must now be empty.
    EXPECT_EQ(under(10.0f, -2.0f), "");
    EXPECT_EQ(under(20.0f, -2.0f), "t");
}

TEST_F(PhysicsWorldTest, CollidersOfOneSizeChangeApartAndCopiesKeepTheirBox) {
    // Tiles of a board all have one box; changing one must leave the others as they are.
    BoxCollider* a = tile("a", {0.0f, 0.0f, 0.0f});
    BoxCollider* b = tile("b", {5.0f, 0.0f, 0.0f});
    a->setSize({3.0f, 0.2f, 1.0f});
    EXPECT_EQ(b->size(), glm::vec3(1.0f, 0.2f, 1.0f));
    EXPECT_EQ(under(1.4f, 0.0f), "a");
    // Tile b ends at x = 5.5. Had it taken on the width of 3 given to a, it would reach 6.5 and be
    // hit here.
    EXPECT_EQ(under(6.4f, 0.0f), "");
    b->setCenter({0.0f, 0.0f, 2.0f});
    EXPECT_EQ(a->center(), glm::vec3(0.0f));
    EXPECT_EQ(under(5.0f, 2.0f), "b");

    // The copy keeps the name b, so under() returns the same name for both and only the place
    // tells them apart.
    GameObject* copy = engine::instantiate(*b->gameObject(), glm::vec3(-5.0f, 0.0f, 0.0f), glm::quat(1, 0, 0, 0));
    auto* cc = copy->getComponent<BoxCollider>();
    ASSERT_NE(cc, nullptr);
    EXPECT_EQ(cc->size(), b->size());
    EXPECT_EQ(cc->center(), b->center());
    EXPECT_EQ(under(-5.0f, 2.0f), "b");
    // Six long around a centre offset of 2, the copy spans z from -1 to 5, which is why z = 4.5
    // hits it below.
    cc->setSize({1.0f, 0.2f, 6.0f});
    EXPECT_EQ(b->size(), glm::vec3(1.0f, 0.2f, 1.0f)) << "the original keeps its box";
    engine::destroy(a->gameObject());
    // Lets the destroy take effect, so the checks that follow run with a's collider gone.
    run.step();
    EXPECT_EQ(b->size(), glm::vec3(1.0f, 0.2f, 1.0f));
    EXPECT_EQ(under(-5.0f, 4.5f), "b");
}

TEST_F(PhysicsWorldTest, HiddenDisabledAndDestroyedCollidersAreNeverHit) {
    GameObject* group = GameObject::create("group");
    // This tile lies one unit above the other, so the name returned shows whether it can be hit at
    // the moment.
    BoxCollider* top = tile("top", {0.0f, 1.0f, 0.0f}, &group->transform());
    tile("bottom", {0.0f, 0.0f, 0.0f});
    ASSERT_EQ(under(0.0f, 0.0f), "top");

    top->setEnabled(false);
    EXPECT_EQ(under(0.0f, 0.0f), "bottom");
    top->setEnabled(true);
    EXPECT_EQ(under(0.0f, 0.0f), "top");

    top->gameObject()->setActive(false);
    EXPECT_EQ(under(0.0f, 0.0f), "bottom");
    top->gameObject()->setActive(true);
    group->setActive(false); // a hidden parent hides the tile
    EXPECT_EQ(under(0.0f, 0.0f), "bottom");
    // Disabled while hidden: showing the parent again does not bring it back.
    top->setEnabled(false);
    group->setActive(true);
    EXPECT_EQ(under(0.0f, 0.0f), "bottom");
    top->setEnabled(true);
    EXPECT_EQ(under(0.0f, 0.0f), "top");

    // A destroy takes effect at the end of the frame.
    engine::destroy(group);
    EXPECT_EQ(under(0.0f, 0.0f), "top");
    run.step();
    EXPECT_EQ(under(0.0f, 0.0f), "bottom");

    BoxCollider* bottom = GameObject::create("x")->addComponent<BoxCollider>();
    // Destroys the component alone, not the object it sits on. The count must then be back to the
    // one collider of the bottom tile.
    engine::destroy(bottom);
    run.step();
    EXPECT_EQ(under(0.0f, 0.0f), "bottom");
    EXPECT_EQ(run.engine().service<engine::PhysicsWorld>().colliderCount(), 1u);
}

TEST_F(PhysicsWorldTest, ColliderOnHiddenObjectJoinsWhenShown) {
    GameObject* o = GameObject::create("late");
    o->setActive(false);
    // Added while the object is inactive and left at its default size. It must stay out of reach
    // until the object is shown.
    o->addComponent<BoxCollider>();
    EXPECT_EQ(under(0.0f, 0.0f), "");
    o->setActive(true);
    EXPECT_EQ(under(0.0f, 0.0f), "late");
}

TEST_F(PhysicsWorldTest, MovedCollidersAndParentsAreFollowed) {
    GameObject* pen = GameObject::create("pen");
    BoxCollider* a = tile("a", {0.0f, 0.0f, 0.0f}, &pen->transform());
    tile("b", {5.0f, 0.0f, 0.0f});
    ASSERT_EQ(under(0.0f, 0.0f), "a");

    // The position is in world space. The parent still stands at the origin, so the local position
    // becomes 3 as well.
    a->transform().setPosition({3.0f, 0.0f, 0.0f});
    EXPECT_EQ(under(0.0f, 0.0f), "");
    EXPECT_EQ(under(3.0f, 0.0f), "a");
    // Moving an ancestor moves the box, even twice between two casts.
    pen->transform().setPosition({1.0f, 0.0f, 0.0f});
    // Positions are set, not added up: the tile ends at 3 + 2 = 5, as if the first move had not
    // happened.
    pen->transform().setPosition({2.0f, 0.0f, 0.0f});
    EXPECT_EQ(under(5.0f, 0.0f), "a"); // above "b", which sits lower
    EXPECT_EQ(under(3.0f, 0.0f), "");
    // Re-parenting keeps the world place by default.
    a->transform().setParent(nullptr);
    // The tile no longer belongs to pen, so this move must leave it where it is.
    pen->transform().setPosition({-50.0f, 0.0f, 0.0f});
    EXPECT_EQ(under(5.0f, 0.0f), "a");
    // Far outside the board's bounds.
    a->transform().setPosition({1000.0f, -3.0f, 1000.0f});
    EXPECT_EQ(under(1000.0f, 1000.0f, kInf), "a");
    // Tile b has stayed in its place throughout and is found there once a has left.
    EXPECT_EQ(under(5.0f, 0.0f), "b");
}

TEST_F(PhysicsWorldTest, StaticTilesQueueNothingPerQuery) {
    std::vector<BoxCollider*> tiles;
    for (int z = 0; z < 100; ++z)
        for (int x = 0; x < 100; ++x) tiles.push_back(tile("t", {x * 1.05f, 0.0f, z * 1.05f}));
    auto& world = run.engine().service<engine::PhysicsWorld>();
    RaycastHit hit;
    // Column and row 48 are centred at 48 × 1.05 = 50.4 and span 49.9 to 50.9, so this ray hits a
    // tile. After the cast, none of the 10000 new tiles may still be pending.
    EXPECT_TRUE(Physics::raycast({50.0f, 5.0f, 50.0f}, kDown, 10.0f, hit));
    EXPECT_EQ(world.pendingMoves(), 0u);
    // Frames in which nothing moves must not queue anything either.
    run.step(3);
    EXPECT_EQ(world.pendingMoves(), 0u);
    tiles[42]->transform().setLocalPosition({-3.0f, 0.0f, -3.0f});
    tiles[42]->transform().setLocalPosition({-4.0f, 0.0f, -4.0f});
    // Two moves of one tile between casts count as one, and the next cast empties the queue.
    EXPECT_EQ(world.pendingMoves(), 1u);
    EXPECT_TRUE(Physics::raycast({-4.0f, 5.0f, -4.0f}, kDown, 10.0f, hit));
    EXPECT_EQ(hit.collider, tiles[42]);
    EXPECT_EQ(world.pendingMoves(), 0u);
    // The tiles sit on a lattice with gaps: one cell entry each.
    EXPECT_LE(world.stats().entries, tiles.size() + 4);
}

TEST_F(PhysicsWorldTest, RandomHierarchyMatchesBruteForce) {
    std::mt19937 rng(2024);
    auto uni = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
    auto unit = [&] {
        glm::vec3 v;
        do v = {uni(-1, 1), uni(-1, 1), uni(-1, 1)};
        while (glm::dot(v, v) < 0.01f || glm::dot(v, v) > 1.0f);
        return glm::normalize(v);
    };
    std::vector<GameObject*> groups;
    for (int g = 0; g < 20; ++g) {
        GameObject* o = GameObject::create("group");
        o->transform().setLocalPosition({uni(-30, 30), uni(-5, 5), uni(-30, 30)});
        if (g % 2) o->transform().setLocalRotation(glm::angleAxis(uni(0, 6.3f), unit()));
        // The scale is the same on all axes, because an uneven one above a turned child would
        // shear its box into a shape that an oriented box cannot describe.
        o->transform().setLocalScale(glm::vec3(uni(0.5f, 2.0f)));
        groups.push_back(o);
    }
    std::vector<BoxCollider*> all;
    for (int i = 0; i < 1500; ++i) {
        GameObject* o =
            GameObject::create("c" + std::to_string(i), &groups[std::size_t(i) % groups.size()]->transform());
        o->transform().setLocalPosition({uni(-10, 10), uni(-10, 10), uni(-10, 10)});
        if (i % 3 == 0) o->transform().setLocalRotation(glm::angleAxis(uni(0, 6.3f), unit()));
        BoxCollider* c = o->addComponent<BoxCollider>();
        c->setSize({uni(0.1f, 3.0f), uni(0.1f, 3.0f), uni(0.1f, 3.0f)});
        c->setCenter({uni(-0.5f, 0.5f), 0.0f, 0.0f});
        // Disabled and hidden colliders stay in the list: bruteForce skips them, and the world has
        // to do the same.
        if (i % 17 == 0) c->setEnabled(false);
        if (i % 23 == 0) o->setActive(false);
        all.push_back(c);
    }
    // An ASSERT in here ends only this lambda, so the code after a failed compare() still runs.
    auto compare = [&](int rays) {
        for (int i = 0; i < rays; ++i) {
            const glm::vec3 origin{uni(-50, 50), uni(-20, 20), uni(-50, 50)};
            const glm::vec3 dir = i % 3 == 0 ? kDown : unit();
            // Every fourth ray has a limited reach and every third points straight down, so every
            // twelfth is both.
            const float maxDistance = i % 4 == 0 ? uni(0, 40) : kInf;
            RaycastHit got;
            RaycastHit want;
            const bool hit = Physics::raycast(origin, dir, maxDistance, got);
            ASSERT_EQ(hit, bruteForce(all, origin, dir, maxDistance, want)) << i;
            if (!hit) continue;
            // The distances may differ by 1e-3, but a different collider is accepted only as a
            // near tie, within 1e-5.
            EXPECT_NEAR(got.distance, want.distance, 1e-3f) << i;
            if (got.collider != want.collider) {
                EXPECT_NEAR(got.distance, want.distance, 1e-5f) << i;
            }
        }
    };
    compare(1500);
    // Move, turn and hide groups, toggle colliders, then compare again.
    for (std::size_t g = 0; g < groups.size(); g += 3) {
        // Groups 0, 3 and so on up to 18 move and turn, each carrying its 75 colliders along. None
        // of the colliders is touched directly, so the world has to notice the change through the
        // parent.
        groups[g]->transform().setLocalPosition(groups[g]->transform().localPosition() +
                                                glm::vec3(uni(-8, 8), 0, uni(-8, 8)));
        groups[g]->transform().setLocalRotation(glm::angleAxis(uni(0, 6.3f), unit()));
    }
    // Group 1 is not among those moved above, so its colliders change by being hidden alone.
    groups[1]->setActive(false);
    // This flips the collider's own switch whatever its parents do, so some colliders under hidden
    // groups are switched on too and must still not be hit.
    for (std::size_t i = 0; i < all.size(); i += 11) all[i]->setEnabled(!all[i]->enabled());
    compare(1500);
}

TEST_F(PhysicsWorldTest, CopiesCarryTheirOwnCollider) {
    BoxCollider* original = tile("tile", {0.0f, 0.0f, 0.0f});
    // The offset lifts the top face to 0.5 + 0.1 = 0.6. Finding the copy at that height shows that
    // the offset was copied as well.
    original->setCenter({0.0f, 0.5f, 0.0f});
    GameObject* copy = engine::instantiate(*original->gameObject(), glm::vec3(4.0f, 0.0f, 0.0f), glm::quat(1, 0, 0, 0));
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({4.0f, 5.0f, 0.0f}, kDown, 10.0f, hit));
    EXPECT_EQ(hit.gameObject(), copy);
    EXPECT_NEAR(hit.point.y, 0.6f, 1e-5f);
    // The copy must go on being hit without the original and its collider.
    engine::destroy(original->gameObject());
    run.step();
    EXPECT_EQ(under(0.0f, 0.0f), "");
    EXPECT_EQ(under(4.0f, 0.0f), "tile");
}

TEST_F(PhysicsWorldTest, LeavingASceneTakesItsCollidersAlong) {
    // At y = -1 this tile lies below the first scene's tile at the same place, so a ray reaches it
    // only when that one is gone.
    engine::SceneManager::registerSimpleScene("PhysicsOther", [](engine::Scene&) {
        tile("other", {0.0f, -1.0f, 0.0f});
    });
    // The old scene is a board's worth of tiles; one collider is kept across loads.
    for (int i = 0; i < 5000; ++i) tile("first", {float(i % 100) * 1.1f, 0.0f, float(i / 100) * 1.1f});
    engine::dontDestroyOnLoad(tile("kept", {-3.0f, 0.0f, 0.0f})->gameObject());
    ASSERT_EQ(under(0.0f, 0.0f), "first");
    ASSERT_TRUE(run.loadScene("PhysicsOther"));
    EXPECT_EQ(under(0.0f, 0.0f), "other");
    // The point (5.5, 2.2) was the middle of a tile of the first scene, column 5 in row 2.
    EXPECT_EQ(under(5.5f, 2.2f), "");
    EXPECT_EQ(under(-3.0f, 0.0f), "kept");
    EXPECT_EQ(run.engine().service<engine::PhysicsWorld>().colliderCount(), 2u);
    // Loading the same scene again replaces its own tile, while the kept collider has to survive a
    // second time.
    ASSERT_TRUE(run.loadScene("PhysicsOther"));
    EXPECT_EQ(under(-3.0f, 0.0f), "kept");
    EXPECT_EQ(under(0.0f, 0.0f), "other");
}

TEST(BoxColliderWorldBox, FollowsScaleMirrorAndFlatAxes) {
    const glm::mat4 mirror = glm::scale(glm::mat4(1.0f), glm::vec3(-2.0f, 1.0f, 3.0f));
    // The centre offset of 1 becomes -2 and the width of 1 becomes 2, so the box spans -3 to -1 in
    // x. A negative scale moves the centre to the other side but must not make an extent negative.
    const auto box = BoxCollider::worldBox(mirror, {1.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
    EXPECT_EQ(box.center, glm::vec3(-2.0f, 0.0f, 0.0f));
    EXPECT_NEAR(glm::distance(box.worldMin(), glm::vec3(-3.0f, -0.5f, -1.5f)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(box.worldMax(), glm::vec3(-1.0f, 0.5f, 1.5f)), 0.0f, 1e-5f);
    // A zero scale flattens the box but keeps it hittable from the side it faces.
    const glm::mat4 flat = glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 0.0f, 1.0f));
    const auto plate = BoxCollider::worldBox(flat, {}, {2.0f, 2.0f, 2.0f});
    // A height of zero must still count as valid. The plate lies at y = 0, which is 3 below the
    // start of the ray.
    ASSERT_TRUE(plate.valid());
    const auto hit = plate.intersect({0.5f, 3.0f, 0.5f}, kDown, 10.0f);
    ASSERT_TRUE(hit);
    EXPECT_FLOAT_EQ(hit->distance, 3.0f);
}

} // namespace

namespace {

/// Hides its object when it wakes, before the object's collider would join.
struct HideOnAwake : engine::Behaviour {
    GM_COMPONENT(HideOnAwake)
protected:
    void awake() override { gameObject()->setActive(false); }
};

// A background-loaded board: tiles over the old scene's, one hidden by its own awake, one
// under a hidden holder, and one moved after the build.
engine::SceneBuild buildLoadingBoard(engine::Scene&) {
    GameObject* board = GameObject::create("board");
    for (int i = 0; i < 600; ++i) {
        GameObject* o = GameObject::create("new", &board->transform());
        // Tile i stands in column i % 30 and row i / 30, so the 600 tiles fill columns 0 to 29 and
        // rows 0 to 19, each touching its neighbours.
        o->transform().setLocalPosition({static_cast<float>(i % 30), 1.0f, static_cast<float>(i / 30)});
        o->addComponent<BoxCollider>()->setSize({1.0f, 0.2f, 1.0f});
        // Hands control back at tiles 0, 100 and so on up to 500 with the share done, so the build
        // can be spread over several frames.
        if (i % 100 == 0) co_yield i / 600.0f;
    }
    GameObject* shy = GameObject::create("shy", &board->transform());
    shy->transform().setLocalPosition({40.0f, 1.0f, 0.0f});
    shy->addComponent<HideOnAwake>();
    shy->addComponent<BoxCollider>();
    GameObject* holder = GameObject::create("templates");
    // Hidden before its child is created, so the template's collider has an inactive parent from
    // the start.
    holder->setActive(false);
    GameObject* hidden = GameObject::create("template", &holder->transform());
    hidden->transform().setLocalPosition({50.0f, 1.0f, 0.0f});
    hidden->addComponent<BoxCollider>();
    co_yield 1.0f;
}

} // namespace

// Colliders of a scene loading in the background are readied before it wakes: never hit
// while the old scene is shown, hit once it wakes, and only those that woke.
TEST_F(PhysicsWorldTest, ABackgroundLoadsCollidersAreHitOnlyOnceTheirSceneWakes) {
    engine::SceneManager::registerScene("loading board", buildLoadingBoard);
    engine::SceneManager::registerSimpleScene("blank", [](engine::Scene&) {});
    engine::HeadlessRunner& runner = run;
    // The pass that keeps a collider comes last: a kept collider would survive the blank load of a
    // following pass and spoil its counts.
    for (const bool keepOld : {false, true}) {
        SCOPED_TRACE(keepOld ? "a collider survives the load" : "the old scene's collider goes");
        ASSERT_TRUE(runner.loadScene("blank"));
        // A zero budget leaves the build no time to run ahead, so the load is spread over frames.
        runner.engine().buildSliceBudget = std::chrono::microseconds(0);
        // This tile is higher than the new board's at y = 1, so finding a new tile here later
        // proves that the old one is gone.
        tile("old", {0.0f, 3.0f, 0.0f});
        tile("kept", {60.0f, 0.0f, 0.0f});
        if (keepOld) engine::dontDestroyOnLoad(engine::find("kept"));
        auto load = engine::SceneManager::loadSceneAsync("loading board");
        ASSERT_TRUE(load);
        // Holds the load back before its scene wakes, so the steps below cannot finish it however
        // many there are.
        load->allowSceneActivation = false;
        runner.step(20);
        ASSERT_FALSE(load->isDone());
        engine::PhysicsWorld& world = runner.engine().service<engine::PhysicsWorld>();
        EXPECT_EQ(world.colliderCount(), 2u) << "the loading scene's colliders wait unseen";
        // A tile of the loading board stands at this place and the shown scene has nothing here,
        // so a hit would come from the scene that has not woken.
        EXPECT_EQ(under(5.0f, 5.0f), "");
        EXPECT_EQ(under(0.0f, 0.0f), "old");
        EXPECT_EQ(under(40.0f, 0.0f), "");

        load->allowSceneActivation = true;
        ASSERT_TRUE(runner.runUntil([&] { return load->isDone(); }, 20));
        // The board's 600 tiles, and one more if the kept collider survived. The two on hidden
        // objects are not counted.
        EXPECT_EQ(world.colliderCount(), keepOld ? 601u : 600u);
        EXPECT_EQ(under(0.0f, 0.0f), "new");
        // This is the last tile made, number 599, in column 29 and row 19.
        EXPECT_EQ(under(29.0f, 19.0f), "new");
        EXPECT_EQ(under(60.0f, 0.0f), keepOld ? "kept" : "");
        EXPECT_EQ(under(40.0f, 0.0f), "") << "hidden by its own awake";
        EXPECT_EQ(under(50.0f, 0.0f), "") << "under a hidden holder";

        // The dropped collider joins like any other when shown; a woken one moves and hides.
        engine::find("board")->transform().find("shy")->gameObject()->setActive(true);
        EXPECT_EQ(under(40.0f, 0.0f), "shy");
        // Child 0 of the board is the first tile made, the one at column 0 and row 0.
        GameObject* first = engine::find("board")->transform().child(0)->gameObject();
        first->transform().setLocalPosition({70.0f, 1.0f, 0.0f});
        EXPECT_EQ(under(70.0f, 0.0f), "new");
        first->setActive(false);
        EXPECT_EQ(under(70.0f, 0.0f), "");
    }
}

namespace {

/// Three touching tiles in a row: too few for the index to guess their lattice.
void threeTiles() {
    for (int x = 0; x < 3; ++x) {
        GameObject* o = GameObject::create("row");
        // The half-unit offset puts the tiles' edges at 0, 1, 2 and 3, which is where unitCells()
        // has its walls.
        o->transform().setLocalPosition({static_cast<float>(x) + 0.5f, 0.0f, 0.5f});
        o->addComponent<BoxCollider>()->setSize({1.0f, 0.2f, 1.0f});
    }
}

engine::BoxLattice unitCells() {
    engine::BoxLattice l;
    // Only x and z are described, the directions in which the tiles are laid out; y keeps its
    // defaults.
    l.axes[0] = {true, 1.0f, 0.0f, true};
    l.axes[2] = {true, 1.0f, 0.0f, true};
    return l;
}

} // namespace

// The lattice a scene's maker tells goes with that scene's colliders, loaded in the background
// or at once, and goes when the scene does.
TEST_F(PhysicsWorldTest, AScenesLatticeLaysOutItsCollidersUntilTheSceneGoes) {
    engine::SceneManager::registerSimpleScene("told", [](engine::Scene&) {
        // Told while the scene is being built and before its tiles exist, so it has to be kept
        // with this scene's colliders until they are used.
        engine::Engine::current().service<engine::PhysicsWorld>().setLattice(unitCells());
        threeTiles();
    });
    engine::SceneManager::registerSimpleScene("untold", [](engine::Scene&) { threeTiles(); });
    engine::PhysicsWorld& world = run.engine().service<engine::PhysicsWorld>();
    for (const bool background : {true, false}) {
        SCOPED_TRACE(background ? "loaded in the background" : "loaded at once");
        if (background) {
            auto load = engine::SceneManager::loadSceneAsync("told");
            ASSERT_TRUE(load);
            ASSERT_TRUE(run.runUntil([&] { return load->isDone(); }, 20));
        } else {
            ASSERT_TRUE(run.loadScene("told"));
        }
        // The cast comes before stats() is read, so the index has taken in the new tiles by then.
        EXPECT_EQ(under(2.5f, 0.5f), "row");
        EXPECT_EQ(world.stats().entries, 3u) << "one cell a tile";
        ASSERT_TRUE(run.loadScene("untold"));
        EXPECT_EQ(under(2.5f, 0.5f), "row");
        EXPECT_GT(world.stats().entries, 3u) << "the lattice went with its scene";
    }
}

namespace {

/// Tells whether its wake was readied before it woke.
class WakeProbe : public engine::Component {
    GM_COMPONENT(WakeProbe)
public:
    // Records what awake() saw, so a readying that came only afterwards could not turn it true.
    bool preparedAtAwake = false;

protected:
    void prepareWake() override { prepared_ = true; }
    void awake() override { preparedAtAwake = prepared_; }

private:
    bool prepared_ = false;
};

} // namespace

// A direct load readies its components' wake as a background load does, all before the wake:
// the board's colliders wait in one index, and only those that woke are hit.
TEST_F(PhysicsWorldTest, ADirectLoadReadiesItsWakeAndHitsOnlyWokenColliders) {
    engine::SceneManager::registerScene("loading board", [](engine::Scene& s) {
        // This lambda has no co_yield of its own: it makes the probe when it is called and then
        // hands on the coroutine that builds the board.
        GameObject::create("probe")->addComponent<WakeProbe>();
        return buildLoadingBoard(s);
    });
    tile("kept", {60.0f, 0.0f, 0.0f});
    engine::dontDestroyOnLoad(engine::find("kept"));
    ASSERT_TRUE(run.loadScene("loading board"));
    EXPECT_TRUE(engine::find("probe")->getComponent<WakeProbe>()->preparedAtAwake);
    engine::PhysicsWorld& world = run.engine().service<engine::PhysicsWorld>();
    // The 600 tiles of the board and the kept collider; the ones on hidden objects stay out.
    EXPECT_EQ(world.colliderCount(), 601u);
    EXPECT_EQ(under(0.0f, 0.0f), "new");
    EXPECT_EQ(under(29.0f, 19.0f), "new");
    EXPECT_EQ(under(60.0f, 0.0f), "kept");
    EXPECT_EQ(under(40.0f, 0.0f), "") << "hidden by its own awake";
    EXPECT_EQ(under(50.0f, 0.0f), "") << "under a hidden holder";
    // The index must hold as many boxes as there are colliders, so the two that did not wake may
    // leave nothing behind in it.
    EXPECT_EQ(world.stats().boxes, 601u);
}
