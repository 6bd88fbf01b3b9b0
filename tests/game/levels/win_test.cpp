// The win sequence of a finished board: its 0 s / 1 s / 3 s timeline, the overhead camera
// flight, the sparkle wave, the saved free-level progress, and the level-complete card.
#include <gtest/gtest.h>

#include <algorithm>
#include <glm/gtc/epsilon.hpp>

#include "BoardFixture.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Popup.h"
#include "engine/core/Scene.h"
#include "game/board/CameraMovement.h"
#include "game/effects/FinishCelebration.h"
#include "game/state/PrefKeys.h"
#include "game/picture/PictureLibrary.h"

using namespace board_test;
using engine::GameObject;

namespace {

// Relies on each gem's second child carrying the particle system. Neither the child nor the
// component is checked here, so pass only a live gem built that way.
engine::ParticleSystem* sparkleOf(const engine::Ref<GameObject>& gem) {
    return gem->transform().child(1)->gameObject()->getComponent<engine::ParticleSystem>();
}

class Win : public BoardFixture {};

} // namespace

TEST_F(Win, TheTimelineRunsAtZeroOneAndThreeSecondsInOrder) {
    open("level5");
    // Opened after the scene has loaded, so the exact list of sounds below holds only what
    // painting and winning cause.
    engine::LogCapture log;
    paintAll();
    auto* flight = engine::mainCamera()->getComponent<game::CameraMovement>();
    // t = 0: the win sound (before the last placement's click), the flight and the wave at once.
    EXPECT_EQ(sounds(log), (std::vector<std::string>{"click", "click", "click", "click", "click", "win", "click"}));
    EXPECT_TRUE(flight->move);
    // The wave is started on the whole list at once. Gems whose turn comes later already report
    // looping here, because only their start delay differs.
    for (const auto& gem : tip->pineddiamondList) EXPECT_TRUE(sparkleOf(gem)->loop());
    EXPECT_TRUE(engine::find("Scrollbar") && engine::find("pen"));

    // The steps straddle the two marks: 0.95 s is just before the first, 0.95 + 0.1 = 1.05 s just
    // after it, then 1.05 + 1.9 = 2.95 s and 3.05 s do the same for the card. Changing one step
    // shifts all the later checks.
    run->runFor(0.95f);
    EXPECT_TRUE(engine::find("pen")) << "the pen stays for a second";
    run->runFor(0.1f);
    EXPECT_FALSE(engine::find("pen"));
    EXPECT_FALSE(engine::find("Scrollbar"));
    EXPECT_FALSE(engine::find("win"));
    EXPECT_EQ(engine::Prefs::getInt(game::PrefKeys::level, 1), 1);

    run->runFor(1.9f);
    EXPECT_FALSE(engine::find("win")) << "the card waits for three seconds";
    run->runFor(0.1f);
    ASSERT_TRUE(engine::find("win"));
    EXPECT_EQ(sounds(log).back(), "win1");
    const std::vector<std::string> heard = sounds(log);
    // std::count compares whole strings, so the card's "win1" does not add to this count.
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "win"), 1);
    EXPECT_TRUE(engine::find("icon_advideo3")) << "ads are on in a fresh store";
    EXPECT_EQ(engine::Prefs::getInt(game::PrefKeys::level, 1), 1) << "level 5 is not the highest open one";
}

TEST_F(Win, TheCameraEndsLookingDownWithTheWholePictureBetweenTheTopBarAndTheCard) {
    auto level1 = game::PictureLibrary::load("level1");
    ASSERT_TRUE(level1);
    picture = std::make_shared<game::Picture>(*level1.picture);
    open("level1");
    GameObject* cam = engine::mainCamera();
    // Worked out before the win, because it needs the camera's starting position and rotation.
    // Once the flight runs, the transform no longer holds them.
    glm::quat predicted =
        game::CameraMovement::landingRotation(cam->transform().position(), cam->transform().rotation(),
                                              cam->getComponent<game::CameraMovement>()->toploction);
    // Setting the finished count to its target and asking for the check starts the win sequence
    // without placing a gem.
    tip->count = tip->large;
    tip->checkifover();
    run->runFor(3.5f);
    auto* flight = cam->getComponent<game::CameraMovement>();
    EXPECT_FALSE(flight->move);
    EXPECT_EQ(cam->transform().position(), flight->toploction);
    // Compares where the two rotations send the z axis, not the quaternions themselves: q and -q
    // are the same rotation but differ in every component. A roll about that axis would not be
    // noticed.
    EXPECT_TRUE(glm::all(
        glm::epsilonEqual(cam->transform().rotation() * glm::vec3(0, 0, 1), predicted * glm::vec3(0, 0, 1), 1e-4f)))
        << "the landing the scene planned for";
    // Looking straight down gives forward.y = -1, so acos(-y) is the tilt away from vertical: 0
    // degrees at -1, about 8 degrees at -0.99, which would fail. The min is needed because
    // rounding can push the value just above 1, where acos returns NaN.
    EXPECT_LT(glm::degrees(std::acos(std::min(1.0f, -cam->transform().forward().y))), 5.0f)
        << "forward " << cam->transform().forward().x << "," << cam->transform().forward().y << ","
        << cam->transform().forward().z;
    // Every tile corner lands on screen, between the top bar and the level-complete card.
    auto* camera = cam->getComponent<engine::Camera>();
    for (GameObject* group : {engine::find("colors/tiles"), engine::find("colors/background")})
        for (int i = 0; i < group->transform().childCount(); ++i) {
            glm::vec3 c = group->transform().child(i)->position();
            // In the 720 x 1280 layout (the headless screen is 540 x 960).
            glm::vec3 s = camera->worldToScreenPoint(c) * (720.0f / 540.0f);
            EXPECT_GT(s.x, 0.0f);
            EXPECT_LT(s.x, 720.0f);
            // Screen y grows upwards, so 1280 - s.y is the distance from the top edge. It must lie
            // between 236 and 1280 - 36 - 470 - 44 = 730, which means s.y between 550 and 1044.
            EXPECT_GT(1280.0f - s.y, 236.0f) << "below the top bar";
            EXPECT_LT(1280.0f - s.y, 1280.0f - 36.0f - 470.0f - 44.0f) << "above the card and its ribbon";
        }
}

TEST_F(Win, ThreePlacedGemsSparkleTenthsOfASecondApartAndLoop) {
    open("level1");
    paintAll();
    // An assertion that stops the test, since the loop below indexes the first three gems. Their
    // expected delays are 0, 0.1 and 0.2 s.
    ASSERT_EQ(tip->pineddiamondList.size(), 6u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(sparkleOf(tip->pineddiamondList[i])->startDelay(), 0.1f * static_cast<float>(i));
        EXPECT_TRUE(sparkleOf(tip->pineddiamondList[i])->loop());
    }
    // Each gem keeps sparkling after its first burst.
    run->runFor(2.5f);
    for (const auto& gem : tip->pineddiamondList) EXPECT_TRUE(sparkleOf(gem)->isEmitting());
}

TEST_F(Win, FreeLevelProgressIsSavedOnlyForTheHighestOpenLevelBelowThirty) {
    struct Case {
        const char* scene;
        int stored;
        int after;
    };
    const Case cases[] = {
        {"level5", 5, 6}, // the highest open level: the next one opens
        {"level5", 6, 6}, // a replay stores nothing
        {"level30", 30, 30}, // the last free level
        {"Vip3", 3, 3}, // a bonus level
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene + std::string(" with level ") + std::to_string(c.stored));
        // Stored and saved before the board opens, so the closing check for unsaved changes speaks
        // only of what the win wrote and not of this setup.
        engine::Prefs::setInt(game::PrefKeys::level, c.stored);
        engine::Prefs::save();
        open(c.scene);
        paintAll();
        run->runFor(3.1f);
        ASSERT_TRUE(engine::find("win"));
        EXPECT_EQ(engine::Prefs::getInt(game::PrefKeys::level, 1), c.after);
        EXPECT_FALSE(engine::Prefs::store().hasUnsavedChanges()) << "nothing left unsaved";
    }
}

TEST_F(Win, WithAdsOffTheCardsVideoIconStaysHidden) {
    engine::Prefs::setString(game::PrefKeys::AD, "false");
    open("level1");
    paintAll();
    run->runFor(3.1f);
    ASSERT_TRUE(engine::find("win"));
    EXPECT_FALSE(engine::find("icon_advideo3"));
    EXPECT_TRUE(engine::find("videoAdBtn"));
}

TEST_F(Win, ClosingTheCardReplaysTheWaveAndCancelDoesTheSame) {
    for (const char* button : {"closeBtn", "cancelVideoAdBtn"}) {
        SCOPED_TRACE(button);
        open("level1");
        paintAll();
        run->runFor(3.4f);
        // Held as a Ref because it turns false once its object is destroyed, which the check after
        // closing relies on. A raw pointer would dangle there.
        engine::Ref<GameObject> card = engine::find("win");
        ASSERT_TRUE(card);
        // Starts after the win sounds have played, so "close" is the only sound expected.
        engine::LogCapture log;
        tap(engine::find(button));
        run->runFor(engine::Popup::kCloseSeconds + 0.1f);
        EXPECT_FALSE(card) << "the card is gone";
        EXPECT_EQ(sounds(log), std::vector<std::string>{"close"});
        for (const auto& gem : tip->pineddiamondList) EXPECT_TRUE(sparkleOf(gem)->isEmitting());
    }
}

TEST_F(Win, TheCardsVideoPaysThreeEachTimeAndItsNextButtonGoesOn) {
    engine::Prefs::setString(game::PrefKeys::AD, "false"); // rewards granted at once, without a video
    open("level1");
    paintAll();
    run->runFor(3.4f);
    ASSERT_TRUE(engine::find("win"));
    // The path picks the card's button, as the HUD has one of the same name, which the plain
    // lookup further down finds.
    tap(engine::find("win/videoAdBtn"));
    tap(engine::find("win/videoAdBtn"));
    EXPECT_EQ(engine::Prefs::getInt(game::PrefKeys::autoCount, 1), 7) << "1 + 3 + 3";
    EXPECT_TRUE(engine::find("win")) << "the card stays open";
    EXPECT_FALSE(engine::find("videoAdBtn")->getComponent<engine::Button>()->interactable())
        << "the HUD's own 3-charge button is spent for this visit";

    // The scene builder runs later, during the load, so it captures its own shared pointer. That
    // keeps the picture alive without depending on the fixture.
    auto pic = picture;
    engine::SceneManager::registerScene("level2", [pic](engine::Scene& s) { return game::buildBoardScene(s, *pic); });
    tap(engine::find("win/nextBtn"));
    ASSERT_TRUE(run->runUntil([] { return engine::SceneManager::activeScene().name() == "level2"; }, 600));
}

namespace {

// Returns null both when the object is absent and when it lacks the component.
game::FinishCelebration* celebration() {
    GameObject* o = engine::find("celebration");
    return o ? o->getComponent<game::FinishCelebration>() : nullptr;
}

} // namespace

TEST_F(Win, TheCelebrationBurstsAsTheFlightLandsUnderTheCardAndIsGoneWithinThreeSeconds) {
    open("level1");
    engine::LogCapture log;
    paintAll();
    game::FinishCelebration* burst = celebration();
    ASSERT_NE(burst, nullptr);
    auto* flight = engine::mainCamera()->getComponent<game::CameraMovement>();
    float t = 0;
    // The time limit keeps a flight that never lands from hanging the test; the assertion after
    // the loop tells the two exits apart.
    while (flight->move && t < 3.0f) {
        EXPECT_FALSE(burst->running()) << "not while the camera flies";
        run->step(1);
        t += run->fixedStep();
    }
    ASSERT_FALSE(flight->move);
    run->step(1);
    ASSERT_TRUE(burst->running()) << "the burst comes with the landing, " << t << " s after the last gem";
    EXPECT_GT(burst->piecesShown(), 20);
    EXPECT_EQ(sounds(log).back(), "celebrate");

    float lasted = 0;
    // The limit of 5 s is looser than the 3 s allowed, so an endless burst ends the loop and then
    // fails the check.
    while (burst->running() && lasted < 5.0f) {
        run->step(1);
        lasted += run->fixedStep();
    }
    EXPECT_LT(lasted, 3.0f);
    EXPECT_EQ(burst->piecesShown(), 0);
    // The card came at its time, over the burst's layer.
    ASSERT_TRUE(engine::find("win"));
    // Later siblings are drawn on top, so the smaller index puts the burst beneath the card.
    EXPECT_LT(burst->transform().siblingIndex(), engine::find("win")->transform().siblingIndex());
    const std::vector<std::string> heard = sounds(log);
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "celebrate"), 1);
}

TEST_F(Win, ATapSkipsTheCelebrationAndTheCardStillComesAtThreeSeconds) {
    open("level1");
    paintAll();
    game::FinishCelebration* burst = celebration();
    ASSERT_TRUE(run->runUntil([&] { return burst->running(); }, 400));
    const glm::vec2 middle(360, 700);
    run->input().feedPointerDown(middle);
    // A frame between press and release lets the game see the pointer down before it goes up.
    run->step(1);
    run->input().feedPointerUp(middle);
    run->runFor(game::FinishCelebration::kSkipTime + 0.05f);
    EXPECT_FALSE(burst->running());
    EXPECT_TRUE(burst->done());
    EXPECT_FALSE(engine::find("win")) << "the skip brings nothing forward";
    run->runUntil([] { return engine::find("win") != nullptr; }, 400);
    EXPECT_TRUE(engine::find("win"));
}

TEST_F(Win, WithTheEffectsAtNothingTheBurstComesWithoutItsChime) {
    engine::Prefs::setFloat(game::PrefKeys::effectVolume, 0.0f);
    open("level1");
    engine::LogCapture log;
    paintAll();
    game::FinishCelebration* burst = celebration();
    // Waits for the burst to really start; otherwise a count of zero chimes could just mean that
    // nothing had happened yet.
    ASSERT_TRUE(run->runUntil([&] { return burst->running(); }, 400));
    const std::vector<std::string> heard = sounds(log);
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "celebrate"), 0);
}
