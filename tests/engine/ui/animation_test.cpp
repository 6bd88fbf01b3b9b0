// Image fades, the pool of UI copies, property animations and the minimal animator.
#include <gtest/gtest.h>

#include <cmath>

#include "UiTestSupport.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/ObjectPool.h"
#include "engine/ui/PropertyAnimator.h"
#include "engine/ui/Tween.h"
#include "engine/core/Engine.h"

using namespace engine;

namespace {

// Gives these tests a suite name of their own on top of the shared canvas, pointer helpers and
// 1/60 s frames.
class Animation : public ui_test::UiTest {};

TEST_F(Animation, FadeWaitsForItsDelayReachesItsTargetAndCompletesOnce) {
    Image* tip = UiFactory::image(root(), "tip", {1, 1, 1, 0});
    int completed = 0;
    double completedAt = 0;
    // The fixture has already stepped the engine once, so times are measured from here and not
    // from zero.
    const double start = run.engine().time();
    Tween::fade(*tip, 1.0f, 0.5f).setDelay(1.0f).onComplete([&] {
        ++completed;
        completedAt = run.engine().time() - start;
    });
    // Stops just short of the 1 s delay.
    run.runFor(0.95f);
    EXPECT_FLOAT_EQ(tip->alpha(), 0.0f) << "nothing moves during the delay";
    // Now at 1.25 s, which is 0.25 s into a fade of 0.5 s, so alpha should be near 0.5.
    run.runFor(0.3f);
    EXPECT_NEAR(tip->alpha(), 0.5f, 0.05f) << "linear: halfway after half the duration";
    EXPECT_EQ(completed, 0);
    run.runFor(0.3f);
    EXPECT_FLOAT_EQ(tip->alpha(), 1.0f);
    EXPECT_EQ(completed, 1);
    // Delay plus duration is 1.5 s; the tolerance of 0.025 s allows for the end falling on a frame
    // and not exactly on time.
    EXPECT_NEAR(completedAt, 1.5, 1.5 / 60);
    // A further second would expose a callback that fires again after the end.
    run.runFor(1.0f);
    EXPECT_EQ(completed, 1);
}

TEST_F(Animation, ChainedFadesRunInTurnAndAHiddenImageStillFades) {
    // The tip of the HUD: in over 0.5 s, then out over 0.5 s after 1 s, then the next step.
    Image* tip = UiFactory::image(root(), "tip", {1, 1, 1, 0});
    bool done = false;
    // The callback runs frames later, so it holds a Ref and checks it before starting the second
    // fade, where a raw pointer could outlive the image.
    Ref<Image> ref(tip);
    Tween::fade(*tip, 1.0f, 0.5f).onComplete([ref, &done] {
        if (Image* i = ref.get()) Tween::fade(*i, 0.0f, 0.5f).setDelay(1.0f).onComplete([&done] { done = true; });
    });
    // Hiding the object right after the start shows that a fade does not depend on its image being
    // active.
    tip->gameObject()->setActive(false);
    // The chain takes 0.5 + 1.0 + 0.5 = 2.0 s, so 1.9 s is just before its end and 2.1 s just
    // after.
    run.runFor(1.9f);
    EXPECT_FALSE(done);
    run.runFor(0.2f);
    EXPECT_TRUE(done);
    EXPECT_FLOAT_EQ(tip->alpha(), 0.0f);
}

TEST_F(Animation, AKilledFadeOrADestroyedImageNeverCompletes) {
    Image* a = UiFactory::image(root(), "a", {1, 1, 1, 1});
    Image* b = UiFactory::image(root(), "b", {1, 1, 1, 1});
    int completed = 0;
    // The handles are kept so that one fade can be killed and both can be asked afterwards whether
    // they still run.
    Tween ta = Tween::fade(*a, 0.0f, 0.2f).onComplete([&completed] { ++completed; });
    Tween tb = Tween::fade(*b, 0.0f, 0.2f).onComplete([&completed] { ++completed; });
    // Half of the 0.2 s duration, so both fades are cut off midway and neither has had a chance to
    // complete.
    run.runFor(0.1f);
    ta.kill();
    destroy(b->gameObject());
    run.runFor(0.5f);
    EXPECT_EQ(completed, 0);
    // A kill leaves alpha where it was; it does not jump to the target of 0.
    EXPECT_GT(a->alpha(), 0.0f);
    EXPECT_FALSE(ta.active());
    EXPECT_FALSE(tb.active());
}

TEST_F(Animation, PoolTakesIdleCopiesInCreationOrderAndMakesMoreWhenAllAreBusy) {
    Image* coin = UiFactory::image(root(), "coin", UiTheme::standard().accent, 20);
    GameObject* container = UiFactory::object(root(), "Container");
    GameObject* elsewhere = UiFactory::object(root(), "Elsewhere");
    // The pool starts with one copy of the coin, parked under the container; the coin itself is
    // only the model and does not count towards the size.
    ObjectPool pool(*coin->gameObject(), 1, &container->transform());
    ASSERT_EQ(pool.size(), 1);
    GameObject* first = container->transform().child(0)->gameObject();
    EXPECT_FALSE(first->activeSelf()) << "idle copies wait hidden under the container";

    GameObject* a = pool.take();
    EXPECT_EQ(a, first);
    EXPECT_TRUE(a->activeSelf());
    // A placement other than the default, checked again once this copy has been given back and
    // taken a second time.
    UiFactory::rect(a)->setAnchoredPosition({40, 50});
    // A parent passed to take applies to the copy handed out, and giving it back must return it to
    // the container.
    GameObject* b = pool.take(&elsewhere->transform());
    EXPECT_NE(b, a);
    EXPECT_EQ(pool.size(), 2) << "all were busy: a new copy";
    EXPECT_EQ(b->transform().parent(), &elsewhere->transform());

    pool.giveBack(a);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(pool.idleCount(), 1);
    pool.giveBack(a);
    EXPECT_EQ(pool.idleCount(), 1) << "giving back an idle copy changes nothing";
    pool.giveBack(b);
    EXPECT_EQ(b->transform().parent(), &container->transform());
    // Both copies are idle here. Creation order decides, not the order in which they were given
    // back.
    EXPECT_EQ(pool.take(), a) << "the first idle copy in creation order";
    EXPECT_EQ(UiFactory::rect(a)->anchoredPosition(), glm::vec2(40, 50)) << "a copy keeps its local placement";

    // The model was never handed out by the pool, so giving it back only warns and must not hide
    // it.
    LogCapture log;
    pool.giveBack(coin->gameObject());
    EXPECT_EQ(log.count(LogLevel::Warning, "not made by this pool"), 1);
    EXPECT_TRUE(coin->gameObject()->activeSelf());
}

TEST_F(Animation, PropertyCurvesFollowTheirFormulas) {
    struct Case {
        Ease curve;
        // Lambdas without captures convert to plain function pointers, which lets the table hold
        // the formulas directly.
        float (*expected)(float);
    };
    const Case cases[] = {
        {Ease::Linear, [](float t) { return t; }},
        {Ease::EaseIn, [](float t) { return t * t * t; }},
        {Ease::EaseOut, [](float t) { return 1 - (1 - t) * (1 - t) * (1 - t); }},
    };
    for (const Case& c : cases) {
        // A new element for each curve, so no position or animation carries over from the curve
        // before.
        RectTransform* rt = UiFactory::rect(UiFactory::object(root(), "el"));
        rt->setAnchoredPosition({0, 0});
        PropertyAnimation& a = PropertyAnimator::get(*rt, UiProperty::AnchoredX);
        a.target = 100;
        a.duration = 1.0f;
        a.curve = c.curve;
        a.play();
        // At half time the target of 100 gives 50 for Linear, 12.5 for EaseIn and 87.5 for
        // EaseOut. The tolerance of 0.6 is less than the 1.67 units Linear covers in one frame, so
        // being a frame off would fail.
        for (float t : {0.25f, 0.5f, 0.75f}) {
            run.runFor(0.25f);
            EXPECT_NEAR(rt->anchoredPosition().x, 100 * c.expected(t), 0.6f)
                << static_cast<int>(c.curve) << " at " << t;
        }
        // Brings the total to 1.05 s, just past the duration. The reference `a` should not be used
        // from here on, as the animation is gone from the element.
        run.runFor(0.3f);
        EXPECT_FLOAT_EQ(rt->anchoredPosition().x, 100);
        EXPECT_EQ(PropertyAnimator::find(*rt, UiProperty::AnchoredX), nullptr) << "an ended animation removes itself";
    }
}

TEST_F(Animation, EveryPropertyReachesItsTargetAndFinishedCallbacksGetTheElement) {
    RectTransform* rt = UiFactory::rect(UiFactory::object(root(), "coin"));
    rt->setSizeDelta({40, 40});
    rt->setLocalScale({0.5f, 0.5f, 1});
    const std::pair<UiProperty, float> targets[] = {{UiProperty::AnchoredX, 120}, {UiProperty::AnchoredY, -80},
                                                    {UiProperty::ScaleX, 1},      {UiProperty::ScaleY, 2},
                                                    {UiProperty::Width, 90},      {UiProperty::Height, 60}};
    std::vector<RectTransform*> finished;
    for (auto [p, v] : targets) {
        PropertyAnimation& a = PropertyAnimator::get(*rt, p);
        EXPECT_EQ(&PropertyAnimator::get(*rt, p), &a) << "one animation per element and property";
        a.target = v;
        a.duration = 0.3f;
        a.curve = Ease::EaseOut;
        // Each callback appends the element it is given, so six animations must leave six entries,
        // all pointing to rt.
        a.addFinishedCallback([&finished](RectTransform& e) { finished.push_back(&e); });
        a.play();
    }
    run.runFor(0.4f);
    // Reads each property back from the element itself, not from the animation, which has ended by
    // now.
    for (auto [p, v] : targets) EXPECT_FLOAT_EQ(PropertyAnimation::read(*rt, p), v);
    EXPECT_EQ(finished, std::vector<RectTransform*>(6, rt));
}

TEST_F(Animation, TheStartValueOptionPlacesTheElementWhenPlayed) {
    RectTransform* a = UiFactory::rect(UiFactory::object(root(), "a"));
    RectTransform* b = UiFactory::rect(UiFactory::object(root(), "b"));
    for (RectTransform* rt : {a, b}) {
        rt->setAnchoredPosition({10, 0});
        PropertyAnimation& anim = PropertyAnimator::get(*rt, UiProperty::AnchoredX);
        anim.from = 300;
        anim.target = 400;
        anim.duration = 0.5f;
        anim.startDelay = 0.5f;
        // The only difference between the two elements: `a` jumps to 300 inside play, while `b`
        // keeps its 10 until the delay is over.
        anim.applyStartValueAtPlay = rt == a;
        anim.play();
    }
    EXPECT_FLOAT_EQ(a->anchoredPosition().x, 300) << "placed on the frame it was started";
    EXPECT_FLOAT_EQ(b->anchoredPosition().x, 10);
    run.runFor(0.4f);
    EXPECT_FLOAT_EQ(a->anchoredPosition().x, 300);
    EXPECT_FLOAT_EQ(b->anchoredPosition().x, 10) << "untouched through the delay";
    // At 0.75 s both are 0.25 s into a run of 0.5 s, so halfway from 300 to 400. One frame covers
    // about 3.3 units, hence the tolerance of 4.
    run.runFor(0.35f);
    EXPECT_NEAR(a->anchoredPosition().x, 350, 4);
    EXPECT_NEAR(b->anchoredPosition().x, 350, 4) << "both run from the start value after the delay";
}

TEST_F(Animation, ZeroDurationEndsAtOnceAndRemoveAllStopsEverything) {
    RectTransform* rt = UiFactory::rect(UiFactory::object(root(), "el"));
    PropertyAnimation& now = PropertyAnimator::get(*rt, UiProperty::Width);
    now.target = 250;
    now.duration = 0;
    int calls = 0;
    now.addFinishedCallback([&calls](RectTransform&) { ++calls; });
    now.play();
    // One frame is enough for a zero duration to set the target and call back once.
    run.step();
    EXPECT_FLOAT_EQ(rt->width(), 250);
    EXPECT_EQ(calls, 1);

    PropertyAnimation& x = PropertyAnimator::get(*rt, UiProperty::AnchoredX);
    x.target = 500;
    x.duration = 1;
    x.addFinishedCallback([&calls](RectTransform&) { ++calls; });
    x.play();
    run.runFor(0.5f);
    // The position is recorded, not computed, because what matters is that it stops changing after
    // the removal.
    float half = rt->anchoredPosition().x;
    // Removal drops the running animation without calling its finished callback, so calls stays at
    // 1 from the width animation.
    PropertyAnimator::removeAll(*rt);
    run.runFor(1.0f);
    EXPECT_FLOAT_EQ(rt->anchoredPosition().x, half);
    EXPECT_EQ(calls, 1);
}

TEST_F(Animation, TheFirstAnimationToEndCanHideTheElementAndTheRestWait) {
    // As the coin flight does: each animation gives the coin back when it ends.
    Image* coin = UiFactory::image(root(), "coin", {1, 1, 1, 1});
    GameObject* box = UiFactory::object(root(), "box");
    ObjectPool pool(*coin->gameObject(), 1, &box->transform());
    GameObject* c = pool.take();
    RectTransform* rt = UiFactory::rect(c);
    int gaveBack = 0;
    for (UiProperty p : {UiProperty::AnchoredX, UiProperty::AnchoredY}) {
        PropertyAnimation& a = PropertyAnimator::get(*rt, p);
        a.target = 100;
        a.duration = 0.2f;
        // This hides the element from inside its own animator's update, and both animations are
        // due in the same frame. The first to end must stop the second from finishing.
        a.addFinishedCallback([&pool, &gaveBack](RectTransform& e) {
            ++gaveBack;
            pool.giveBack(e.gameObject());
        });
        a.play();
    }
    run.runFor(0.3f);
    EXPECT_EQ(gaveBack, 1);
    EXPECT_FALSE(c->activeSelf());
    EXPECT_EQ(c->getComponent<PropertyAnimator>()->count(), 1u) << "the other one waits on the hidden coin";
    // The next flight clears what is left before it starts.
    EXPECT_EQ(pool.take(), c);
    // Without this the leftover animation would still be on the copy when it is shown again and
    // could disturb the next flight.
    PropertyAnimator::removeAll(*rt);
    EXPECT_EQ(c->getComponent<PropertyAnimator>()->count(), 0u);
}

TEST_F(Animation, AnimatorShowsTheIdleStateAtThePlayedPoint) {
    Animator* bar = UiFactory::progressBar(root(), "ProgressBar", UiTheme::standard().success);
    auto* img = bar->gameObject()->getComponent<Image>();
    run.step();
    for (float p : {0.0f, 0.456f, 1.0f}) {
        // The last argument is the point within the state, from 0 to 1, and for this bar it
        // becomes the fill amount directly.
        bar->play("Idle", 0, p);
        run.step();
        EXPECT_FLOAT_EQ(img->fillAmount(), p);
    }
    LogCapture log;
    // An unknown state is reported once however often it is asked for, and the fill keeps the 1.0
    // of the last valid play.
    bar->play("Run", 0, 0.5f);
    bar->play("Run", 0, 0.5f);
    EXPECT_EQ(log.count(LogLevel::Warning, "no state"), 1);
    EXPECT_FLOAT_EQ(img->fillAmount(), 1.0f);

    // A clip that runs over time: loops wrap, others hold their last frame.
    Animator* pulse = UiFactory::image(root(), "pulse", {1, 1, 1, 1})->gameObject()->addComponent<Animator>();
    AnimationClip clip(1.0f, true);
    clip.track("", AnimatedValue::Scale, {{0, 1}, {0.5f, 2}, {1, 1}});
    // No call to play follows: the added state starts by itself. At 0.25 s it is halfway between
    // the keys 1 and 2, so the scale is 1.5.
    pulse->addState("Pulse", clip);
    run.runFor(0.25f);
    EXPECT_NEAR(pulse->transform().localScale().x, 1.5f, 0.05f);
    // At 1.25 s the looping clip of 1 s has wrapped back to 0.25 s, which gives 1.5 again.
    run.runFor(1.0f);
    EXPECT_NEAR(pulse->transform().localScale().x, 1.5f, 0.05f) << "looped";
}

} // namespace
