/*
 * Covers the playing of effect groups, which start sounds and tweens after optional delays, and
 * the tween templates and tween players they work with. A group copies its template under the
 * target as an instance, plays that and reports the end once its elements are done. Tests reach
 * playback through Play, through event handlers or through the first start, then step frames by
 * hand to see what has begun and what has ended. Sounds go to a static hook that the fixture fills
 * and clears, and a shared counter records finish events.
 */
#include <string>
#include <vector>

#include "UIFrameworkFixture.h"
#include "engine/ui/EventData.h"
#include "ui_framework/MGEffectsGroup.h"
#include "ui_framework/MGTweenFab.h"
#include "ui_framework/TweenTransforms.h"

using namespace MGGUI;
using Trigger = MGEffectsGroup::CustomEventTriggerType;

namespace {

class EffectsGroupTest : public UIFrameworkTest {
protected:
    // The handler is static and holds this fixture's address, so the destructor has to clear it
    // before the played list goes away.
    EffectsGroupTest() {
        MGPlayableAudioObject::onPlayAudio = [this](const std::string& n) { played.push_back(n); };
    }
    ~EffectsGroupTest() override { MGPlayableAudioObject::onPlayAudio = nullptr; }

    // Groups made here all add to the same finished counter, so tests that use several, or that
    // run a frame first, reset it before the part they measure. A null target is allowed.
    MGEffectsGroup* MakeGroup(const std::string& name, eng::SceneObject* target = nullptr) {
        auto* g = Make(name)->AddComponent<MGEffectsGroup>();
        g->tweenTarget = target;
        g->onFinished.Subscribe([this] { ++finished; });
        return g;
    }
    // A dormant template "Pop" scaling its parent from 1 to 2 over `duration`.
    MGTweenFab* MakeTemplate(const std::string& name = "Pop", float duration = 0.5f) {
        auto* go = Make(name);
        auto* fab = go->AddComponent<MGTweenFab>();
        auto* s = go->AddComponent<TweenScale>();
        s->from = eng::Vector3(1.0f);
        s->to = eng::Vector3(2.0f);
        s->duration = duration;
        MGTweenFab::TweenObject entry;
        entry.tween = s;
        fab->tweeners.push_back(entry);
        // Switched off last, once the tween is fully set up. A template is only a source for
        // copies and must not animate its own parent.
        go->SetActive(false);
        return fab;
    }
    // With no delay the sound is played inside Play itself, so tests can check the list without
    // running a frame.
    void AddSound(MGEffectsGroup* g, const std::string& n, float delay = 0.0f) {
        MGPlayableAudioObject a;
        a.audioName = n;
        a.startDelay = delay;
        g->audios.push_back(a);
    }

    int finished = 0;
    std::vector<std::string> played;
};

TEST_F(EffectsGroupTest, EmptyGroupFinishesOnceAtItsNextStep) {
    auto* g = MakeGroup("Empty");
    engine.RunFrames(1);
    // Forgets anything raised during start-up, so the count covers this Play alone.
    finished = 0;
    g->Play(true);
    // Even with nothing to play, the end comes with the next frame and not inside Play, which
    // leaves the caller time to subscribe or wait.
    EXPECT_TRUE(g->isPlaying());
    EXPECT_EQ(finished, 0);
    engine.RunFrames(1);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(g->isPlaying());
    engine.RunFrames(3);
    EXPECT_EQ(finished, 1);
}

TEST_F(EffectsGroupTest, InactiveTargetRules) {
    struct Case {
        EnableCondition rule;
        bool finishesAtOnce;
        bool targetActiveAfter;
        bool plays;
    };
    // The first two rules refuse to play but still report the end at once, so nobody waits for a
    // group that never started. EnableThenPlay switches the target on first. PlayAnyway leaves it
    // off, which works here because a sound needs no active target.
    const Case cases[] = {
        {EnableCondition::DoNothing, true, false, false},
        {EnableCondition::IgnoreDisabledState, true, false, false},
        {EnableCondition::EnableThenPlay, false, true, true},
        {EnableCondition::PlayAnyway, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.rule));
        auto* target = Make("Target");
        target->SetActive(false);
        auto* g = MakeGroup("Group", target);
        g->ifTargetDisabledOnPlay = c.rule;
        AddSound(g, "sfx_test");
        finished = 0;
        played.clear();
        g->Play(true);
        EXPECT_EQ(finished, c.finishesAtOnce ? 1 : 0);
        EXPECT_EQ(target->activeSelf(), c.targetActiveAfter);
        EXPECT_EQ(played.size(), c.plays ? 1u : 0u);
    }
}

TEST_F(EffectsGroupTest, DelayedElementStartsWhenRemainingDelayDropsBelowZero) {
    auto* g = MakeGroup("Delayed");
    AddSound(g, "sfx_late", 0.5f);
    // A frame of zero length lets the group start without using up any of the delay.
    engine.Frame(0.0);
    g->Play(true);
    EXPECT_TRUE(played.empty());
    engine.Frame(0.25);  // 0.25 left
    engine.Frame(0.25);  // exactly 0: waits one more frame
    EXPECT_TRUE(played.empty());
    // The 0.5 delay is now at -0.25, below zero, so the sound plays. Halves and quarters are exact
    // in binary, which is why the frame before could land on exactly 0.
    engine.Frame(0.25);
    EXPECT_EQ(played.size(), 1u);
}

TEST_F(EffectsGroupTest, UnscaledDelayRunsOutWhilePausedScaledDoesNot) {
    auto* scaled = MakeGroup("Scaled");
    AddSound(scaled, "scaled", 0.1f);
    auto* unscaled = MakeGroup("Unscaled");
    AddSound(unscaled, "unscaled", 0.1f);
    // Set on the group's own entry, since the list holds a copy of what AddSound built.
    unscaled->audios[0].unscaledTime = true;
    eng::Time::SetTimeScale(0.0f);
    scaled->Play(true);
    unscaled->Play(true);
    engine.RunFrames(20);
    EXPECT_EQ(played, std::vector<std::string>{"unscaled"});
    // The time scale is global; left at 0 it would freeze scaled time for the tests that follow.
    eng::Time::SetTimeScale(1.0f);
}

TEST_F(EffectsGroupTest, GroupsShareOneFabInstancePerTargetAndTemplateName) {
    MGTweenFab* templ = MakeTemplate();
    auto* target = Make("Target");
    auto* a = MakeGroup("A", target);
    auto* b = MakeGroup("B", target);
    for (auto* g : {a, b}) {
        MGPlayableTweenObject t;
        t.tweenFab = templ;
        g->tweens.push_back(t);
        // Init creates the instance straight away, so the checks below need no frame.
        g->Init();
    }
    // The second group finds the instance made by the first under the same target and reuses it.
    // Two copies would both drive the target's scale and fight over it.
    ASSERT_EQ(target->transform()->childCount(), 1);
    MGTweenFab* instance = a->tweens[0].tweenFabInstance();
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(b->tweens[0].tweenFabInstance(), instance);
    // Ownership stays with the group that came first; sharing does not move it.
    EXPECT_EQ(instance->owner, a);
    // The instance must point at its own copied tween. If it still held the template's, playing
    // would drive the dormant template and not the target.
    EXPECT_NE(instance->tweeners[0].tween, templ->tweeners[0].tween);

    a->Play(true);
    engine.RunFrames(5);
    EXPECT_GT(target->transform()->localScale().x, 1.0f);
    // Group b never played, yet its reset brings the target back to 1, because both groups act on
    // the one shared instance.
    b->ResetTweensManual();
    EXPECT_EQ(target->transform()->localScale().x, 1.0f);
    EXPECT_FALSE(instance->IsFinished());
}

TEST_F(EffectsGroupTest, TweenGroupFinishesWhenItsFabHas) {
    MGTweenFab* templ = MakeTemplate("Pop", 0.25f);
    auto* target = Make("Target");
    auto* g = MakeGroup("G", target);
    MGPlayableTweenObject t;
    t.tweenFab = templ;
    g->tweens.push_back(t);
    engine.RunFrames(1);
    finished = 0;
    g->Play(true);
    engine.RunUntil([&] { return finished > 0; }, 120);
    EXPECT_EQ(finished, 1);
    EXPECT_FLOAT_EQ(target->transform()->localScale().x, 2.0f);
    EXPECT_TRUE(g->tweens[0].tweenFabInstance()->IsFinished());
}

TEST_F(EffectsGroupTest, MissingTemplateIsSkippedAndCountsAsFinished) {
    auto* g = MakeGroup("NoTemplate");
    // A default entry has no template, so there is nothing to copy or play.
    g->tweens.push_back(MGPlayableTweenObject{});
    g->Play(true);
    engine.RunFrames(1);
    EXPECT_EQ(finished, 1);
}

TEST_F(EffectsGroupTest, DisableRaisesFinishedOnlyWhenAsked) {
    auto* g = MakeGroup("Idle");
    engine.RunFrames(1);
    finished = 0;
    // An idle group still reports an end when it is disabled, as the flag is on by default; a
    // listener waiting for it is released.
    g->SetEnabled(false);
    EXPECT_EQ(finished, 1);

    auto* h = MakeGroup("Quiet");
    h->raiseOnFinishedOnDisable = false;
    // The ten-second delay keeps the group busy, so it is disabled in the middle of playing.
    AddSound(h, "x", 10.0f);
    h->Play(true);
    finished = 0;
    h->SetEnabled(false);
    EXPECT_EQ(finished, 0);
    // With the flag off, disabling neither reports nor ends the run.
    EXPECT_TRUE(h->isPlaying());
}

TEST_F(EffectsGroupTest, DisableAfterForwardWithoutTweensDeactivatesAtOnce) {
    auto* target = Make("Target");
    auto* g = MakeGroup("G", target);
    g->whenFinished = DisableCondition::DisableAfterForward;
    // No tween has to be waited for, so the target goes off inside Play, before any frame.
    g->Play(true);
    EXPECT_FALSE(target->activeSelf());
}

// The group lives beside its target, as a fading overlay's out-group does: the target stays on while
// the fade runs and switches off once it has ended.
TEST_F(EffectsGroupTest, DisableAfterForwardSwitchesTheTargetOffWhenItsTweenEnds) {
    MGTweenFab* templ = MakeTemplate("Fade", 0.25f);
    auto* target = Make("Target");
    auto* g = MakeGroup("G");
    g->tweenTarget = target;
    g->whenFinished = DisableCondition::DisableAfterForward;
    MGPlayableTweenObject t;
    t.tweenFab = templ;
    g->tweens.push_back(t);
    engine.RunFrames(1);
    g->Play(true);
    engine.RunFrames(5);  // well inside the quarter second
    EXPECT_TRUE(target->activeSelf()) << "switched off before the fade ran";
    // The scale has left 1, so the tween is really running and the target is not merely still on.
    EXPECT_GT(target->transform()->localScale().x, 1.0f);
    EXPECT_TRUE(engine.RunUntil([&] { return !target->activeSelf(); }, 120)) << "the fade ended, the target stayed on";
}

TEST_F(EffectsGroupTest, TriggerTable) {
    enum class Ev { Click, Enter, Exit, Down, Up, BeginDrag, Drop, Select, Deselect };
    enum class Want { None, Forward, Backward };
    struct Case {
        Ev ev;
        Trigger trigger;
        bool reverse;
        bool selectIsHover;
        Want want;
    };
    // An event matching its trigger plays forward, and with reverse set the opposite event plays
    // backward. Drag and select differ: Drop and Deselect undo OnDrag and OnSelect without the
    // flag, while the OnDrop and OnDeselect triggers need it to play forward. Select counts as a
    // hover only when the static switch is on.
    const Case cases[] = {
        {Ev::Click, Trigger::OnClick, false, false, Want::Forward},
        {Ev::Click, Trigger::OnPress, true, false, Want::None},
        {Ev::Enter, Trigger::OnHoverEnter, false, false, Want::Forward},
        {Ev::Enter, Trigger::OnHoverExit, true, false, Want::Backward},
        {Ev::Enter, Trigger::OnHoverExit, false, false, Want::None},
        {Ev::Exit, Trigger::OnHoverExit, false, false, Want::Forward},
        {Ev::Exit, Trigger::OnHoverEnter, true, false, Want::Backward},
        {Ev::Down, Trigger::OnPress, false, false, Want::Forward},
        {Ev::Down, Trigger::OnRelease, false, false, Want::None},
        {Ev::Down, Trigger::OnRelease, true, false, Want::Backward},
        {Ev::Up, Trigger::OnRelease, false, false, Want::Forward},
        {Ev::Up, Trigger::OnPress, true, false, Want::Backward},
        {Ev::BeginDrag, Trigger::OnDrag, false, false, Want::Forward},
        {Ev::BeginDrag, Trigger::OnDrop, true, false, Want::Backward},
        {Ev::Drop, Trigger::OnDrag, false, false, Want::Backward},
        {Ev::Drop, Trigger::OnDrop, true, false, Want::Forward},
        {Ev::Drop, Trigger::OnDrop, false, false, Want::None},
        {Ev::Select, Trigger::OnSelect, false, false, Want::Forward},
        {Ev::Select, Trigger::OnHoverEnter, false, true, Want::Forward},
        {Ev::Select, Trigger::OnHoverEnter, false, false, Want::None},
        {Ev::Select, Trigger::OnDeselect, true, false, Want::Backward},
        {Ev::Deselect, Trigger::OnSelect, false, false, Want::Backward},
        {Ev::Deselect, Trigger::OnDeselect, true, false, Want::Forward},
        {Ev::Deselect, Trigger::OnDeselect, false, false, Want::None},
        {Ev::Click, Trigger::Manual, true, false, Want::None},
    };
    int i = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "case " << i++);
        // The switch is static and so applies to all groups. It is set for every case and turned
        // off after the loop.
        MGEffectsGroup::SelectIsAlsoHover = c.selectIsHover;
        auto* g = MakeGroup("Trigger");
        g->triggerCondition = c.trigger;
        g->alsoPlayReverse = c.reverse;
        AddSound(g, "fwd");  // sounds play forward only
        // Cleared per case, because the direction is read from this list.
        played.clear();
        eng::PointerEventData p;
        eng::BaseEventData b;
        switch (c.ev) {
            case Ev::Click: g->OnPointerClick(p); break;
            case Ev::Enter: g->OnPointerEnter(p); break;
            case Ev::Exit: g->OnPointerExit(p); break;
            case Ev::Down: g->OnPointerDown(p); break;
            case Ev::Up: g->OnPointerUp(p); break;
            case Ev::BeginDrag: g->OnBeginDrag(p); break;
            case Ev::Drop: g->OnDrop(p); break;
            case Ev::Select: g->OnSelect(b); break;
            case Ev::Deselect: g->OnDeselect(b); break;
        }
        // Works out the direction from two signs. Not playing means no reaction; playing with a
        // sound recorded means forward; playing in silence means backward. Drop with OnDrag, for
        // example, is playing with an empty list, so Backward. This relies on no frame running in
        // the loop, as an empty backward run would end at the next one.
        const Want got = !g->isPlaying() ? Want::None : (played.empty() ? Want::Backward : Want::Forward);
        EXPECT_EQ(static_cast<int>(got), static_cast<int>(c.want));
    }
    MGEffectsGroup::SelectIsAlsoHover = false;
}

TEST_F(EffectsGroupTest, PlayOnStartPlaysForwardWhenItFirstStarts) {
    auto* g = MakeGroup("Auto");
    g->triggerCondition = Trigger::PlayOnStart;
    // Added before the first frame, since the group plays as soon as it starts.
    AddSound(g, "hello");
    engine.RunFrames(1);
    EXPECT_EQ(played, std::vector<std::string>{"hello"});
}

// Tween fab playback -------------------------------------------------------------------------------

class TweenFabTest : public EffectsGroupTest {
protected:
    // An instance under a target, owned by a group; returns the tweener inside it.
    UITweener* Setup(AnimationOrTween::Direction dir, TweenAction action = TweenAction::Play) {
        templ = MakeTemplate("Fab", 1.0f);
        target = Make("Target");
        group = MakeGroup("G", target);
        MGPlayableTweenObject t;
        t.tweenFab = templ;
        t.playDirection = dir;
        t.tweenAction = action;
        group->tweens.push_back(t);
        // The tween entry was copied into the group, so the instance has to be fetched from the
        // group's list and not from the local variable.
        group->Init();
        fab = group->tweens[0].tweenFabInstance();
        // Lets the new components start while no time passes, so the tween still stands at its
        // beginning.
        engine.Frame(0.0);
        return fab->tweeners[0].tween;
    }
    MGTweenFab* templ = nullptr;
    MGTweenFab* fab = nullptr;
    eng::SceneObject* target = nullptr;
    MGEffectsGroup* group = nullptr;
};

TEST_F(TweenFabTest, DirectionsAndActions) {
    struct Case {
        AnimationOrTween::Direction dir;
        TweenAction action;
        bool forward;
        AnimationOrTween::Direction want;
    };
    using D = AnimationOrTween::Direction;
    // The entry's direction is combined with the argument of Play: a false argument turns Forward
    // into Reverse, and a true one leaves Reverse as it is. The None action still plays. Toggle
    // goes by the tweener's own state and so ignores the false.
    const Case cases[] = {
        {D::Forward, TweenAction::Play, true, D::Forward},
        {D::Forward, TweenAction::Play, false, D::Reverse},
        {D::Reverse, TweenAction::Play, true, D::Reverse},
        {D::Forward, TweenAction::None, true, D::Forward},
        {D::Toggle, TweenAction::Play, false, D::Forward},  // a fresh tweener toggles forward
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << static_cast<int>(c.dir) << "/" << static_cast<int>(c.action));
        // Setup makes a new target for each case, and instances belong to a target, so the tweener
        // carries no state over from the case before.
        UITweener* tw = Setup(c.dir, c.action);
        EXPECT_FALSE(fab->IsFinished());  // a fresh, reset instance is not finished
        group->Play(c.forward);
        EXPECT_TRUE(tw->enabled());
        EXPECT_EQ(tw->direction(), c.want);
        EXPECT_TRUE(fab->tweeners[0].isPlaying);
    }
}

TEST_F(TweenFabTest, PlayingTwiceSubscribesOnceAndStopKeepsUnfinished) {
    UITweener* tw = Setup(AnimationOrTween::Direction::Forward);
    group->Play(true);
    group->Play(true);
    // The second Play must not count the tween again. A counter of 2 would never return to zero
    // after a single end event, and the fab would never be finished.
    EXPECT_EQ(fab->playingTweensCounter, 1);
    EXPECT_EQ(tw->onFinished->Count(), 1u);
    fab->PlayInternal(TweenAction::Stop, true);
    EXPECT_FALSE(tw->enabled());
    // Stopping is not finishing: however many frames go by, the fab must stay unfinished until it
    // is played to its end.
    engine.RunFrames(100);
    EXPECT_FALSE(fab->IsFinished());
    group->Play(true);
    engine.RunUntil([&] { return fab->IsFinished(); }, 200);
    EXPECT_TRUE(fab->IsFinished());
    // The end event brings the counter back to zero and drops the subscription, which leaves the
    // fab ready for another play.
    EXPECT_EQ(fab->playingTweensCounter, 0);
    EXPECT_EQ(tw->onFinished->Count(), 0u);
}

TEST_F(TweenFabTest, PlayBringsUpAnInactiveTargetOnce) {
    Setup(AnimationOrTween::Direction::Forward);
    target->SetActive(false);
    // This rule alone leaves the target off, as the table of target rules shows for a group with
    // just a sound. Here a tween is played, and that switches the target on and marks the group as
    // activated.
    group->ifTargetDisabledOnPlay = EnableCondition::PlayAnyway;
    group->Play(true);
    EXPECT_TRUE(target->activeSelf());
    EXPECT_TRUE(group->activated());
}

}  // namespace

#include "ui_framework/MGPlayTween.h"

namespace {

TEST_F(EffectsGroupTest, PlayTweenFinishesOnceWithTheSlowestTweenerEveryPlay) {
    auto* go = Make("Looser");
    auto* fast = go->AddComponent<TweenScale>();
    fast->duration = 0.2f;
    auto* slow = go->AddComponent<TweenScale>();
    slow->duration = 0.5f;
    auto* play = go->AddComponent<MGPlayTween>();
    // Both tweeners sit on one object and end at different times, 0.2 and 0.5 seconds. Counting
    // each end would give two events per run instead of one.
    play->tweenGroups = {fast, slow};
    play->onActivation = MGPlayTween::ResetOnPlay::RestartTween;
    int done = 0;
    play->onFinished.Subscribe([&] { ++done; });
    engine.RunFrames(1);
    for (int run = 1; run <= 3; ++run) {
        play->Play(true);
        // Sixty frames have to outlast the half-second tweener. The next run then meets tweeners
        // that have already ended, and it must still report exactly one more finish.
        engine.RunFrames(60);
        EXPECT_EQ(done, run);
    }
}

TEST_F(EffectsGroupTest, PlayTweenOnAnInactiveTargetDoesNothing) {
    auto* target = Make("Off");
    target->SetActive(false);
    auto* play = Make("Player")->AddComponent<MGPlayTween>();
    play->tweenTarget = target;
    play->tweenGroups = {Make("T")->AddComponent<TweenScale>()};
    int done = 0;
    play->onFinished.Subscribe([&] { ++done; });
    play->Play(true);
    engine.RunFrames(90);
    EXPECT_EQ(done, 0);
    // The player itself is active and only its target is off. Nothing was started, so no tweener
    // is counted as running and no finish can follow.
    EXPECT_EQ(play->active(), 0);
}

}  // namespace
