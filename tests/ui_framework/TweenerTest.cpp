/*
 * Checks UITweener's timing, easing and finish notifications, then a few concrete tweeners and the
 * spring formulas. A recording subclass stores the factors it is given, and the fixture starts it
 * idle at factor 0. Tests then call Play and feed frames of known length, so the expected factor
 * can be worked out by adding up frame times over the duration. Play takes a step of its own, so a
 * tween of zero length finishes inside that call. The notification tests rely on this to run
 * without frames.
 */
#include <cmath>
#include <vector>

#include "UIFrameworkFixture.h"
#include "ui_framework/TweenTransforms.h"
#include "ui_framework/UITweener.h"

using namespace MGGUI;

namespace {

// Records what the tweener applies.
class RecordingTweener : public UITweener {
public:
    // Factors in the order applied, after easing and clamping. They can differ from tweenFactor(),
    // which may run below 0.
    std::vector<float> factors;
    // Counts the samples flagged as final, separately from the listener calls in the fixture's
    // finishes.
    int finishedSamples = 0;

protected:
    void OnUpdate(float factor, bool isFinished) override {
        factors.push_back(factor);
        if (isFinished) ++finishedSamples;
    }
};

class TweenerTest : public UIFrameworkTest {
protected:
    // A started, idle tweener; the last frame had a delta of 0 so Play's own step moves nothing.
    RecordingTweener* MakeIdle(UITweener::Style style, float duration) {
        auto* go = Make("Tweened");
        auto* t = go->AddComponent<RecordingTweener>();
        t->style = style;
        t->duration = duration;
        engine.Frame(0.0);  // runs its first start with no time passing
        // Goes back to the start without applying a sample. Whatever the first frame recorded is
        // cleared afterwards.
        t->ResetToBeginningManual(false);
        t->factors.clear();
        return t;
    }
    int finishes = 0;
    void Count(UITweener* t) {
        // Listeners are identified by an owner and a name, which is how Remove and Contains find
        // them again.
        t->AddOnFinished(this, "Count", [this](UITweener*) { ++finishes; });
    }
};

TEST(TweenerEasing, ShapesFactorsInSinglePrecision) {
    struct Case {
        UITweener::Method method;
        bool steeper;
        float in;
        float out;
    };
    // Half way, the plain sine curves give 1 - 0.7071 or 0.7071, and the steeper ones square the
    // distance left. The BounceIn inputs 0.2, 0.5, 0.8 and 1.0 fall into the four arcs in turn.
    // BounceOut mirrors BounceIn, so 0.8 is one minus the value at 0.2.
    const Case cases[] = {
        {UITweener::Method::Linear, false, 0.3f, 0.3f},
        {UITweener::Method::EaseIn, false, 0.0f, 0.0f},
        {UITweener::Method::EaseIn, false, 1.0f, 1.0f},
        {UITweener::Method::EaseIn, false, 0.5f, 1.0f - 0.70710677f},
        {UITweener::Method::EaseIn, true, 0.5f, (1.0f - 0.70710677f) * (1.0f - 0.70710677f)},
        {UITweener::Method::EaseOut, false, 0.5f, 0.70710677f},
        {UITweener::Method::EaseOut, true, 0.5f, 1.0f - (1.0f - 0.70710677f) * (1.0f - 0.70710677f)},
        {UITweener::Method::EaseInOut, false, 0.5f, 0.5f},
        {UITweener::Method::EaseInOut, false, 0.25f, 0.25f - 1.0f / 6.2831854820251465f},
        {UITweener::Method::EaseInOut, true, 0.5f, 0.5f},
        {UITweener::Method::BounceIn, false, 0.5f, 7.5625f * (0.5f - 0.545454f) * (0.5f - 0.545454f) + 0.75f},
        {UITweener::Method::BounceIn, false, 0.2f, 7.5685f * 0.2f * 0.2f},
        {UITweener::Method::BounceIn, false, 0.8f, 7.5625f * (0.8f - 0.818181f) * (0.8f - 0.818181f) + 0.9375f},
        {UITweener::Method::BounceIn, false, 1.0f, 7.5625f * (1.0f - 0.9545454f) * (1.0f - 0.9545454f) + 0.984375f},
        {UITweener::Method::BounceOut, false, 0.8f, 1.0f - 7.5685f * 0.2f * 0.2f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "method " << static_cast<int>(c.method) << " steeper " << c.steeper
                                          << " v " << c.in);
        // The tolerance is a few float steps near 1, enough for a different rounding order but not
        // for other constants.
        EXPECT_NEAR(UITweener::Ease(c.method, c.steeper, c.in), c.out, 2e-7f);
    }
    // The first bounce arc uses 7.5685, not 7.5625: exact in float.
    EXPECT_EQ(UITweener::Bounce(0.3f), 7.5685f * 0.3f * 0.3f);
    // Steeper easing works on the eased value. Here v is about 0.0908, w is twice that, 0.1817,
    // and the result is half of w squared, about 0.0165.
    const float steep = UITweener::Ease(UITweener::Method::EaseInOut, true, 0.25f);
    float v = 0.25f - std::sin(0.25f * 6.2831854820251465f) / 6.2831854820251465f;
    float w = 1.0f - std::fabs(v * 2.0f - 1.0f);
    EXPECT_NEAR(steep, -(1.0f - w * w) * 0.5f + 0.5f, 1e-6f);
}

TEST_F(TweenerTest, OnceForwardEndsAtOneWithOneNotification) {
    auto* t = MakeIdle(UITweener::Style::Once, 1.0f);
    Count(t);
    t->Play(true);
    engine.Frame(0.6);
    EXPECT_FLOAT_EQ(t->tweenFactor(), 0.6f);
    EXPECT_EQ(finishes, 0);
    // The total of 1.2 goes past the end and is cut to exactly 1. Earlier checks allow rounding,
    // but this one does not.
    engine.Frame(0.6);
    EXPECT_EQ(t->tweenFactor(), 1.0f);
    EXPECT_EQ(t->factors.back(), 1.0f);
    EXPECT_EQ(t->finishedSamples, 1);
    EXPECT_EQ(finishes, 1);
    EXPECT_FALSE(t->enabled());
    // The tweener has switched itself off, so a further frame must not notify again.
    engine.Frame(0.6);
    EXPECT_EQ(finishes, 1);
}

TEST_F(TweenerTest, ZeroDurationEndsOnFirstStep) {
    auto* t = MakeIdle(UITweener::Style::Once, 0.0f);
    Count(t);
    t->Play(true);
    // No frame has run yet: the step inside Play reached the end.
    EXPECT_EQ(finishes, 1);
    EXPECT_EQ(t->factors.back(), 1.0f);
    EXPECT_FALSE(t->enabled());
    // A duration of 0 cannot be divided by, so a large fixed rate takes its place.
    EXPECT_EQ(t->amountPerDelta(), 1000.0f);
}

TEST_F(TweenerTest, PingPongTurnsRoundAtTheEnd) {
    auto* t = MakeIdle(UITweener::Style::PingPong, 1.0f);
    Count(t);
    t->Play(true);
    // 1.25 is 0.25 past the end, which is folded back to 0.75 with the direction turned.
    engine.Frame(1.25);
    EXPECT_FLOAT_EQ(t->tweenFactor(), 0.75f);
    EXPECT_EQ(t->direction(), AnimationOrTween::Direction::Reverse);
    engine.Frame(1.0);  // 0.75 - 1 = -0.25 -> 0.25, forward again
    EXPECT_FLOAT_EQ(t->tweenFactor(), 0.25f);
    EXPECT_EQ(t->direction(), AnimationOrTween::Direction::Forward);
    // Turning round is not finishing, so listeners hear nothing.
    EXPECT_EQ(finishes, 0);
}

TEST_F(TweenerTest, LoopWrapsForwardButNotBackward) {
    auto* t = MakeIdle(UITweener::Style::Loop, 1.0f);
    Count(t);
    t->Play(true);
    // 1.5 wraps round to 0.5.
    engine.Frame(1.5);
    EXPECT_FLOAT_EQ(t->tweenFactor(), 0.5f);
    t->Play(false);
    engine.Frame(1.0);
    engine.Frame(1.0);
    // Only the sign is checked. Running backwards, the factor keeps falling below 0 instead of
    // wrapping to the top, and the tween neither ends nor notifies.
    EXPECT_LT(t->tweenFactor(), 0.0f);
    EXPECT_EQ(t->factors.back(), 0.0f);  // sampled clamped
    EXPECT_TRUE(t->enabled());
    EXPECT_EQ(finishes, 0);
}

TEST_F(TweenerTest, DelayWaitsAndIsCountedAgainAfterReenable) {
    auto* t = MakeIdle(UITweener::Style::Once, 1.0f);
    t->delay = 0.5f;
    // The delay is then measured in game time, which the frames below advance by exact quarters.
    t->ignoreTimeScale = false;
    t->Play(true);
    // The start time lies 0.5 s after Play, so half of the wait is still left.
    engine.Frame(0.25);
    EXPECT_EQ(t->tweenFactor(), 0.0f);
    engine.Frame(0.25);  // time reaches the start time: moves by this frame
    EXPECT_FLOAT_EQ(t->tweenFactor(), 0.25f);
    t->SetEnabled(false);
    // Disabling forgets the start, so the delay applies again in full when the tweener is enabled.
    // The factor reached so far is kept.
    EXPECT_FALSE(t->started());
    t->SetEnabled(true);
    engine.Frame(0.25);  // fixes a new start time 0.5 s ahead
    EXPECT_FLOAT_EQ(t->tweenFactor(), 0.25f);
    engine.Frame(0.25);
    EXPECT_FLOAT_EQ(t->tweenFactor(), 0.25f);
    // Second frame after the one that fixed the start time. The 0.5 s are over, and the tween goes
    // on from 0.25 to 0.5.
    engine.Frame(0.25);
    EXPECT_FLOAT_EQ(t->tweenFactor(), 0.5f);
}

TEST_F(TweenerTest, GameTimeTweenerStallsWhileTimeScaleIsZeroRealTimeDoesNot) {
    auto* game = MakeIdle(UITweener::Style::Once, 1.0f);
    game->ignoreTimeScale = false;
    // Left at its default, ignoreTimeScale makes this one follow real time.
    auto* real = MakeIdle(UITweener::Style::Once, 1.0f);
    eng::Time::SetTimeScale(0.0f);
    game->Play(true);
    real->Play(true);
    engine.Frame(0.5);
    EXPECT_EQ(game->tweenFactor(), 0.0f);
    EXPECT_FLOAT_EQ(real->tweenFactor(), 0.5f);
    // The scale is set through a static call and not on this test's objects, so it is put back to
    // normal.
    eng::Time::SetTimeScale(1.0f);
}

TEST_F(TweenerTest, ToggleStartsAtZeroAndTurnsRoundMidway) {
    auto* t = MakeIdle(UITweener::Style::Once, 1.0f);
    // At factor 0 there is nothing to turn back from, so the first toggle plays forward.
    t->Toggle();
    EXPECT_EQ(t->direction(), AnimationOrTween::Direction::Forward);
    engine.Frame(0.4);
    t->Toggle();
    EXPECT_EQ(t->direction(), AnimationOrTween::Direction::Reverse);
}

TEST_F(TweenerTest, ChangingDurationKeepsDirection) {
    auto* t = MakeIdle(UITweener::Style::Once, 1.0f);
    t->Play(false);
    t->duration = 2.0f;
    // The rate follows the new duration, 1 / 2 = 0.5 per second, and keeps the minus sign of the
    // reverse run.
    EXPECT_FLOAT_EQ(t->amountPerDelta(), -0.5f);
}

// While listeners are being called, the tweener works with a replaced event. Removing from
// onFinished directly does not outlast the notification, while RemoveOnFinished does.
TEST_F(TweenerTest, ListenerRemovingItselfOnlyThroughRemoveOnFinished) {
    struct Case {
        bool useRemoveOnFinished;
        bool stillSubscribed;
    };
    for (Case c : {Case{false, true}, Case{true, false}}) {
        auto* t = MakeIdle(UITweener::Style::Once, 0.0f);
        int calls = 0;
        // The address of the local counter serves as the owner key.
        t->AddOnFinished(&calls, "Self", [&, t, c](UITweener*) {
            ++calls;
            if (c.useRemoveOnFinished)
                t->RemoveOnFinished(&calls, "Self");
            else
                t->onFinished->Remove(&calls, "Self");  // acts on the event being replaced
        });
        t->Play(true);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(t->onFinished->Contains(&calls, "Self"), c.stillSubscribed) << c.useRemoveOnFinished;
    }
}

TEST_F(TweenerTest, ListenerAddedDuringCallbackIsLost) {
    auto* t = MakeIdle(UITweener::Style::Once, 0.0f);
    // The listener is added to the event that is in place during the notification, and it is gone
    // once that is over. The one that was subscribed before stays.
    t->AddOnFinished(this, "Adder", [t](UITweener*) { t->AddOnFinished(t, "Late", [](UITweener*) {}); });
    t->Play(true);
    EXPECT_FALSE(t->onFinished->Contains(t, "Late"));
    EXPECT_TRUE(t->onFinished->Contains(this, "Adder"));
}

// UITweener::current names the tweener that is notifying and is shared by all tweeners. While it
// is set, another one can reach its end without calling its own listeners.
TEST_F(TweenerTest, OtherTweenersDoNotNotifyWhileOneNotifies) {
    auto* a = MakeIdle(UITweener::Style::Once, 0.0f);
    auto* b = MakeIdle(UITweener::Style::Once, 0.0f);
    int bFinishes = 0;
    b->AddOnFinished(this, "B", [&](UITweener*) { ++bFinishes; });
    a->AddOnFinished(this, "A", [&](UITweener*) {
        EXPECT_EQ(UITweener::current, a);
        // With zero duration, b finishes right here, inside a's callback.
        b->Play(true);
    });
    a->Play(true);
    EXPECT_EQ(bFinishes, 0);
    EXPECT_EQ(UITweener::current, nullptr);
}

TEST_F(TweenerTest, ResetToBeginningManualSamplesOnlyWhenAsked) {
    auto* go = Make("Scaled");
    auto* s = go->AddComponent<TweenScale>();
    s->from = eng::Vector3(2.0f);
    s->to = eng::Vector3(4.0f);
    engine.Frame(0.0);
    // Set after the frame, because the first start could write a scale of its own. The value 3
    // matches neither end, so any sample would be noticed.
    go->transform()->SetLocalScale(eng::Vector3(3.0f));
    s->ResetToBeginningManual(false);
    EXPECT_EQ(go->transform()->localScale().x, 3.0f);
    s->ResetToBeginningManual(true);
    EXPECT_EQ(go->transform()->localScale().x, 2.0f);
    EXPECT_FALSE(s->enabled());
}

TEST_F(TweenerTest, PositionTweenOnlyMovesFlaggedAxesAndOvershootsWithCurve) {
    auto* go = Make("Moved");
    go->transform()->SetLocalPosition(eng::Vector3(5.0f, 6.0f, 7.0f));
    auto* p = go->AddComponent<TweenPosition>();
    p->tweenY = false;
    p->from = eng::Vector3(0.0f);
    p->to = eng::Vector3(10.0f, 10.0f, 0.0f);
    p->animationCurve = eng::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 2.0f);
    // The curve doubles the factor, so 0.5 becomes 1 and x reaches 10 instead of 5. With tweenY
    // off, y keeps its 6.
    p->Sample(0.5f, false);
    EXPECT_FLOAT_EQ(go->transform()->localPosition().x, 10.0f);
    EXPECT_FLOAT_EQ(go->transform()->localPosition().y, 6.0f);
}

TEST_F(TweenerTest, BeginPreparesAFreshOnceRunAndSkipsGroupTweeners) {
    auto* go = Make("Begun");
    auto* grouped = go->AddComponent<TweenScale>();
    // Begin must not take over a tweener that belongs to a group, so it has to come up with a
    // different component.
    grouped->hasTweenGroup = true;
    auto* s = TweenScale::Begin(go, 0.5f, eng::Vector3(2.0f));
    ASSERT_NE(s, nullptr);
    EXPECT_NE(s, grouped);
    EXPECT_EQ(s->style, UITweener::Style::Once);
    EXPECT_EQ(s->to, eng::Vector3(2.0f));
    // The start value is the scale the object has when Begin is called.
    EXPECT_EQ(s->from, eng::Vector3(1.0f));
    auto* instant = TweenScale::Begin(Make("Instant"), 0.0f, eng::Vector3(3.0f));
    EXPECT_EQ(instant->gameObject()->transform()->localScale(), eng::Vector3(3.0f));
    EXPECT_FALSE(instant->enabled());
}

// Names are joined from the topmost parent down to the object itself. A null object is accepted.
TEST_F(TweenerTest, GetHierarchyJoinsNamesFromTheRoot) {
    auto* a = Make("A");
    auto* b = Make("B", a);
    auto* c = Make("C", b);
    EXPECT_EQ(UITweener::GetHierarchy(c), "A/B/C");
    EXPECT_EQ(UITweener::GetHierarchy(nullptr), "");
}

}  // namespace

#include "engine/ui/CanvasGroup.h"
#include "ui_framework/TweenUI.h"

namespace {

// The reopened unnamed namespace is the same one as above, so this test can still use the
// TweenerTest fixture.
TEST_F(TweenerTest, CanvasGroupAlphaTweenAndMissingTargets) {
    auto* go = Make("Panel");
    auto* group = go->AddComponent<eng::CanvasGroup>();
    auto* t = TweenAlphaCanvasGroup::Begin(go, 0.0f, 0.25f);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(group->GetAlpha(), 0.25f);
    // Nothing to drive: reads 1 for opacity, black for colour, and writes do nothing.
    auto* bare = Make("Bare");
    EXPECT_EQ(bare->AddComponent<TweenAlpha>()->alpha(), 1.0f);
    EXPECT_EQ(bare->AddComponent<TweenColorImage>()->color(), eng::Color(0.0f, 0.0f, 0.0f, 1.0f));
}

}  // namespace

#include "ui_framework/TweenMath.h"

namespace {

// Time is cut into whole milliseconds, and more than one second counts as one: 2.0 s gives 1000
// steps, not 2000. SpringLerp gives equal results for 2 s and 1 s for that reason.
TEST(TweenMathTest, StepsAreMillisecondsCappedAtOneSecond) {
    EXPECT_EQ(TweenMath::Steps(2.0f), 1000);
    EXPECT_EQ(TweenMath::SpringLerp(10.0f, 2.0f), TweenMath::SpringLerp(10.0f, 1.0f));
    EXPECT_EQ(TweenMath::Steps(0.0165f), 16);  // 16.5 ms rounds to even
    EXPECT_EQ(TweenMath::SpringLerp(10.0f, 0.0f), 0.0f);
}

TEST(TweenMathTest, DampenFollowsTheFormulaAndStaysFiniteAtTheEnds) {
    eng::Vector2 v(10.0f, 0.0f);
    // Strength 100 keeps 0.9 of the speed per millisecond. After 16 steps about 0.185 of it is
    // left, and the distance moved is about 4.64.
    const float k = 1.0f - 100.0f * 0.001f;
    const float total = std::pow(k, 16.0f);
    const eng::Vector2 moved = TweenMath::SpringDampen(v, 100.0f, 0.016f);
    EXPECT_FLOAT_EQ(moved.x, 10.0f * ((total - 1.0f) / std::log(k)) * 0.06f);
    // SpringDampen changes the velocity it is given and returns the movement. Callers must pass
    // the same vector again on the next step.
    EXPECT_FLOAT_EQ(v.x, 10.0f * total);

    eng::Vector3 still(1.0f, 2.0f, 0.0f);  // no strength: undamped, not NaN
    const eng::Vector3 m0 = TweenMath::SpringDampen(still, 0.0f, 0.016f);
    // With k = 1 the formula would divide zero by log(1) = 0. The sum over 16 undamped steps is
    // used: 2 * 16 * 0.06 = 1.92.
    EXPECT_FLOAT_EQ(m0.y, 2.0f * 16.0f * 0.06f);
    EXPECT_EQ(still, eng::Vector3(1.0f, 2.0f, 0.0f));

    eng::Vector3 hard(1.0f, 0.0f, 0.0f);  // strength 1000 or more stops at once
    // From strength 1000 on, k is zero or negative and has no usable logarithm. Movement and
    // velocity both become zero.
    EXPECT_EQ(TweenMath::SpringDampen(hard, 2000.0f, 0.016f), eng::Vector3(0.0f));
    EXPECT_EQ(hard, eng::Vector3(0.0f));
}

TEST_F(TweenerTest, SpringPositionSnapsNotifiesOnceAndStops) {
    auto* go = Make("Spring");
    int done = 0;
    auto* sp = SpringPosition::Begin(go, eng::Vector3(100.0f, 0.0f, 0.0f), 10.0f);
    sp->worldSpace = true;
    sp->onFinished = [&] { ++done; };
    // A spring only creeps closer to its target, so the test waits for it to switch itself off,
    // for at most 2000 frames.
    engine.RunUntil([&] { return !sp->enabled(); }, 2000);
    EXPECT_EQ(done, 1);
    // The comparison is exact, which holds because the last step puts the object on the target.
    EXPECT_EQ(go->transform()->position(), eng::Vector3(100.0f, 0.0f, 0.0f));
    engine.RunFrames(5);
    EXPECT_EQ(done, 1);
}

}  // namespace
