/*
 * Drives screens and navigation controllers frame by frame and checks what is visible, what is on
 * the stack and in which order the appearance hooks fire. Screens built by the fixture write their
 * hooks to a journal reached through a global pointer, and the tests compare it with the expected
 * sequence. They share one canvas and therefore one raycaster, which controllers switch off while
 * they are in transition. Calls that are not animated are checked right after they return;
 * animated ones need frames to run until the controller is idle and its queue has been worked off.
 */
#include <string>
#include <vector>

#include "UIFrameworkFixture.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GraphicRaycaster.h"
#include "ui_framework/MGBackPressHandler.h"
#include "ui_framework/MGEffectsGroup.h"
#include "ui_framework/MGNavigationController.h"
#include "ui_framework/MGViewController.h"

using namespace MGGUI;

namespace {

// AddComponent creates the screens, so they cannot be handed a journal at construction and find it
// here instead. The fixture sets the pointer and clears it again; while it is null, hooks are not
// recorded.
std::vector<std::string>* g_journal = nullptr;

// Writes its hooks to the journal.
class JournalScreen : public MGViewController {
public:
    // The comma operator notes the hook before the base class runs, so entries caused by the base
    // call come later in the journal.
    void ViewWillAppear(bool a) override { Note("WillAppear"), MGViewController::ViewWillAppear(a); }
    void ViewDidAppear(bool a) override {
        Note("DidAppear");
        MGViewController::ViewDidAppear(a);
        // Runs last, after the base class has handled the hook, so a test can issue navigation
        // requests from inside DidAppear.
        if (onDidAppear) onDidAppear();
    }
    void ViewWillDisappear(bool a) override { Note("WillDisappear"), MGViewController::ViewWillDisappear(a); }
    void ViewDidDisappear(bool a) override { Note("DidDisappear"), MGViewController::ViewDidDisappear(a); }
    std::function<void()> onDidAppear;

private:
    void Note(const char* what) {
        if (g_journal) g_journal->push_back(name() + ":" + what);
    }
};

class ViewTest : public UIFrameworkTest {
protected:
    ViewTest() {
        g_journal = &journal;
        // The flag is static and would otherwise carry over from an earlier test.
        MGBackPressHandler::BlockBackFunctionality = false;
        canvasObj = Make("Canvas");
        canvasObj->AddComponent<eng::Canvas>();
        raycaster = canvasObj->AddComponent<eng::GraphicRaycaster>();
    }
    // This body runs before the journal member and the base class are destroyed, so a hook fired
    // during the remaining teardown finds null and not a dead vector.
    ~ViewTest() override { g_journal = nullptr; }

    // Alpha starts at 0 even when the screen is created active. A test that needs a visible screen
    // to fade out has to raise it first.
    JournalScreen* Screen(const std::string& name, bool active = false) {
        auto* go = Make(name, canvasObj);
        go->AddComponent<eng::CanvasGroup>()->SetAlpha(0.0f);
        auto* s = go->AddComponent<JournalScreen>();
        go->SetActive(active);
        return s;
    }
    // Links root and controller in both directions. The root does not go on the stack here, so an
    // empty stack means that the root is the top screen. Tests that push the controller into
    // another one undo the root's link first.
    MGNavigationController* Nav(const std::string& name, MGViewController* root) {
        auto* go = Make(name, canvasObj);
        auto* nc = go->AddComponent<MGNavigationController>();
        nc->rootViewController = root;
        if (root) root->SetNavigationController(nc);
        return nc;
    }
    // The group's length is set by the start delay of its single audio entry, measured in unscaled
    // time. A delay of 0.1 therefore gives a group that finishes about 0.1 s after it starts.
    MGEffectsGroup* Group(const std::string& name, float soundDelay) {
        auto* g = Make(name)->AddComponent<MGEffectsGroup>();
        MGPlayableAudioObject a;
        a.startDelay = soundDelay;
        a.unscaledTime = true;
        g->audios.push_back(a);
        return g;
    }

    std::vector<std::string> journal;
    eng::SceneObject* canvasObj = nullptr;
    eng::GraphicRaycaster* raycaster = nullptr;
};

// Screens ------------------------------------------------------------------------------------------

TEST_F(ViewTest, FallbackFadeIsQuadraticAndEndsExactly) {
    auto* s = Screen("A");
    // Gives the engine a last frame time of 0.05 s, which the first fade step uses as soon as the
    // transition starts.
    engine.Frame(0.05);
    auto* panel = s->ViewControllerPanel();
    auto h = s->StartTransitionIn(true);
    // The first step runs in the call with the last frame's time (0.05 s).
    const float expected[] = {0.0625f, 0.25f, 0.5625f};
    // The fade takes 0.2 s and alpha is the square of the elapsed share: 0.05 / 0.2 = 0.25 gives
    // 0.0625, 0.5 gives 0.25 and 0.75 gives 0.5625.
    EXPECT_FLOAT_EQ(panel->GetAlpha(), expected[0]);
    for (int i = 1; i < 3; ++i) {
        engine.Frame(0.05);
        EXPECT_FLOAT_EQ(panel->GetAlpha(), expected[i]) << i;
    }
    engine.Frame(0.05);  // elapsed reaches 0.2: exactly the goal
    engine.Frame(0.05);
    EXPECT_EQ(panel->GetAlpha(), 1.0f);
    EXPECT_FALSE(h.IsRunning());
}

TEST_F(ViewTest, FallbackFadeRunsOnRealTimeUnlessAskedOtherwise) {
    struct Case {
        bool unscaled;
        bool completes;
    };
    for (Case c : {Case{true, true}, Case{false, false}}) {
        auto* s = Screen(c.unscaled ? "Unscaled" : "Scaled", true);
        s->playFallbackTransitionUnscaled = c.unscaled;
        // A scale of 0 stops scaled time but not real time. Over the 30 frames the unscaled fade
        // finishes while the scaled one makes no progress.
        eng::Time::SetTimeScale(0.0f);
        auto h = s->StartTransitionOut(true);
        engine.RunFrames(30);
        EXPECT_EQ(!h.IsRunning(), c.completes);
        if (c.completes) {
            EXPECT_EQ(s->ViewControllerPanel()->GetAlpha(), 0.0f);
        }
        EXPECT_TRUE(s->gameObject()->activeSelf());  // the fade never deactivates
        // The scale is global, so it must be back at 1 before the next case or test runs.
        eng::Time::SetTimeScale(1.0f);
    }
}

TEST_F(ViewTest, NotAnimatedTransitionsAreImmediate) {
    auto* s = Screen("A");
    // The returned handle is already finished, so the state can be checked without running a
    // frame. Unlike the animated fade, the immediate way out also deactivates the object.
    EXPECT_FALSE(s->StartTransitionIn(false).IsRunning());
    EXPECT_TRUE(s->gameObject()->activeSelf());
    EXPECT_EQ(s->ViewControllerPanel()->GetAlpha(), 1.0f);
    EXPECT_FALSE(s->StartTransitionOut(false).IsRunning());
    EXPECT_FALSE(s->gameObject()->activeSelf());
    EXPECT_EQ(s->ViewControllerPanel()->GetAlpha(), 0.0f);
}

TEST_F(ViewTest, AnimatedOutActivatesAHiddenScreenFirst) {
    auto* s = Screen("A");
    auto h = s->StartTransitionOut(true);
    // Activation happens inside the call, before a frame has run.
    EXPECT_TRUE(s->gameObject()->activeSelf());
    EXPECT_TRUE(h.IsRunning());
}

TEST_F(ViewTest, ThreeGroupsCompleteOnTheThirdFinishNeverInTheFirstFrame) {
    auto* s = Screen("A");
    // The delays are staggered by 0.1 s so that there is a stretch of frames in which exactly two
    // groups have finished.
    s->transitionInTween = {Group("G1", 0.0f), Group("G2", 0.1f), Group("G3", 0.2f)};
    engine.Frame(1.0 / 60);
    auto h = s->StartTransitionIn(true);
    engine.RunFrames(1);
    EXPECT_TRUE(h.IsRunning());
    int frames = 1;
    int sawTwo = 0;
    // The limit of 100 turns a transition that never completes into a failed check below, where
    // the loop would otherwise hang.
    while (h.IsRunning() && frames < 100) {
        if (s->finishedTransitionsCounter() == 2) ++sawTwo;
        engine.RunFrames(1);
        ++frames;
    }
    EXPECT_FALSE(h.IsRunning());
    EXPECT_GT(sawTwo, 0);
    // At 60 frames a second, 0.2 s is 12 frames. Completing earlier would mean that the third
    // group was not waited for. The counter is then back at 0, ready for the next transition.
    EXPECT_GE(frames, 12);  // the slowest group waits 0.2 s
    EXPECT_EQ(s->finishedTransitionsCounter(), 0);
}

TEST_F(ViewTest, GroupsThatFinishAtOnceStillWaitOneFrame) {
    auto* s = Screen("A");
    auto* g = Group("Instant", 0.0f);
    // Keeps Play from activating the disabled target, so the group takes the immediate path and
    // reports its finish within StartTransitionIn. The handle must still be running after that
    // call.
    g->ifTargetDisabledOnPlay = EnableCondition::DoNothing;
    g->gameObject()->SetActive(false);  // plays with an immediate finish
    s->transitionInTween = {g};
    auto h = s->StartTransitionIn(true);
    EXPECT_TRUE(h.IsRunning());
    engine.RunFrames(1);
    EXPECT_FALSE(h.IsRunning());
}

TEST_F(ViewTest, EmptyEntriesAndRepeatedFinishesDoNotBreakTheCount) {
    auto* s = Screen("A");
    auto* fast = Group("Fast", 0.0f);
    auto* slow = Group("Slow", 0.5f);
    // The null entry must not be counted as a group to wait for, or the transition would expect
    // three finishes and get two.
    s->transitionInTween = {fast, nullptr, slow};
    auto h = s->StartTransitionIn(true);
    engine.RunFrames(3);
    // A second report from the same group must not stand in for the slow one.
    fast->onFinished.Invoke();
    engine.RunFrames(1);
    EXPECT_TRUE(h.IsRunning());
    engine.RunFrames(60);
    EXPECT_FALSE(h.IsRunning());
}

TEST_F(ViewTest, BackPressPopsUnlessInputIsOffOrBlocked) {
    struct Case {
        bool disableInput;
        bool blocked;
        bool pops;
    };
    for (Case c : {Case{false, false, true}, Case{true, false, false}, Case{false, true, false}}) {
        auto* root = Screen("Root", true);
        auto* nav = Nav("Nav", root);
        auto* a = Screen("A");
        nav->PushViewController(a, false);
        a->DisableInput = c.disableInput;
        MGBackPressHandler::BlockBackFunctionality = c.blocked;
        // The key is held for one frame so that the screen can see the press. The 30 frames after
        // the release leave time for the animated pop.
        eng::InputSystem::Ensure().PressKey(eng::KeyCode::Escape);
        engine.RunFrames(1);
        eng::InputSystem::Ensure().ReleaseKey(eng::KeyCode::Escape);
        engine.RunFrames(30);
        // The stack held just the one pushed screen, so empty means that the back press popped it.
        EXPECT_EQ(nav->NavigationStack().empty(), c.pops) << c.disableInput << c.blocked;
        MGBackPressHandler::BlockBackFunctionality = false;
        nav->gameObject()->SetActive(false);
    }
}

TEST_F(ViewTest, BackWithoutControllerOnlyLogs) {
    auto* s = Screen("Loose", true);
    s->Back();
    EXPECT_TRUE(log.Contains("without a navigation controller"));
}

// Navigation -------------------------------------------------------------------------------------

TEST_F(ViewTest, NotAnimatedPushAndPopCompleteInsideTheCall) {
    auto* root = Screen("Root", true);
    auto* nav = Nav("Nav", root);
    auto* a = Screen("A");
    // The whole push runs inside the call, so the handle has already stopped. The outgoing screen
    // gets both of its hooks before the incoming one gets its first.
    EXPECT_FALSE(nav->PushViewController(a, false).IsRunning());
    EXPECT_EQ(nav->NavigationStack(), std::vector<MGBaseViewController*>{a});
    EXPECT_EQ(a->NavigationController(), nav);
    EXPECT_FALSE(nav->IsInTransition());
    EXPECT_EQ(journal, (std::vector<std::string>{"Root:WillDisappear", "Root:DidDisappear", "A:WillAppear",
                                                 "A:DidAppear"}));
    EXPECT_FALSE(root->gameObject()->activeSelf());
    journal.clear();
    nav->PopViewController(false);
    EXPECT_TRUE(nav->NavigationStack().empty());
    // Popping also cuts the screen's link to the controller, which leaves it free to be pushed
    // elsewhere.
    EXPECT_EQ(a->NavigationController(), nullptr);
    EXPECT_EQ(journal, (std::vector<std::string>{"A:WillDisappear", "A:DidDisappear", "Root:WillAppear",
                                                 "Root:DidAppear"}));
    EXPECT_TRUE(root->gameObject()->activeSelf());
}

TEST_F(ViewTest, SecondPushInTheSameFrameRunsAfterTheFirstHasAppeared) {
    auto* root = Screen("Root", true);
    auto* nav = Nav("Nav", root);
    auto* a = Screen("A");
    auto* b = Screen("B");
    EXPECT_TRUE(nav->PushViewController(a).IsRunning());
    // A queued request has no transition of its own yet, so its handle is not running. Callers
    // cannot wait on it.
    EXPECT_FALSE(nav->PushViewController(b).IsRunning());
    EXPECT_TRUE(log.Contains("Adding Push to queue"));
    EXPECT_EQ(nav->transitionQueue.size(), 1u);
    // Both conditions are needed: the controller may be idle for a moment between the two pushes,
    // and the second screen may be on the stack before it has appeared.
    engine.RunUntil([&] { return nav->NavigationStack().size() == 2 && !nav->IsInTransition(); }, 200);
    const std::vector<std::string> want = {"Root:WillDisappear", "Root:DidDisappear", "A:WillAppear",
                                           "A:DidAppear",        "A:WillDisappear",   "A:DidDisappear",
                                           "B:WillAppear",       "B:DidAppear"};
    EXPECT_EQ(journal, want);
    EXPECT_EQ(nav->TopViewController(), b);
}

TEST_F(ViewTest, PushFromDidAppearIsNotQueued) {
    auto* root = Screen("Root", true);
    auto* nav = Nav("Nav", root);
    auto* a = Screen("A");
    auto* b = Screen("B");
    a->onDidAppear = [&] {
        // By the time DidAppear fires, the controller takes requests again, so this push runs to
        // its end inside the outer one and b is on top when that returns.
        nav->PushViewController(b, false);
        a->onDidAppear = nullptr;
    };
    nav->PushViewController(a, false);
    EXPECT_TRUE(nav->transitionQueue.empty());
    EXPECT_EQ(nav->TopViewController(), b);
}

TEST_F(ViewTest, RequestsDuringATransitionAreDroppedWhenQueueingIsOff) {
    auto* root = Screen("Root", true);
    auto* nav = Nav("Nav", root);
    nav->allowTransitionQueueing = false;
    nav->PushViewController(Screen("A"));
    // With queueing off, the second request is logged and lost. The 60 frames below confirm that
    // it does not turn up later.
    EXPECT_FALSE(nav->PushViewController(Screen("B")).IsRunning());
    EXPECT_TRUE(nav->transitionQueue.empty());
    EXPECT_TRUE(log.Contains("queueing is off"));
    engine.RunFrames(60);
    EXPECT_EQ(nav->NavigationStack().size(), 1u);
}

TEST_F(ViewTest, RefusedPushStillRunsTheQueue) {
    auto* root = Screen("Root", true);
    auto* nav = Nav("Nav", root);
    auto* a = Screen("A");
    auto* b = Screen("B");
    nav->PushViewController(a, false);
    auto* other = Nav("Other", Screen("OtherRoot", true));
    auto* owned = Screen("Owned");
    other->PushViewController(owned, false);
    // The stack goes from {a} to {a, b}, the two refused pushes leave it alone, and the pop takes
    // it back to {a}. If a refusal stalled the queue, the pop would not run and b would remain.
    nav->PushViewController(b);       // runs
    nav->PushViewController(a);       // queued; refused when run: already on the stack
    nav->PushViewController(owned);   // queued; refused: belongs to another controller
    nav->PopViewController();         // queued; must still run
    engine.RunUntil([&] { return nav->transitionQueue.empty() && !nav->IsInTransition(); }, 400);
    EXPECT_EQ(nav->NavigationStack(), std::vector<MGBaseViewController*>{a});
    EXPECT_EQ(owned->NavigationController(), other);
    EXPECT_TRUE(log.Contains("Push refused"));
}

TEST_F(ViewTest, RaycasterIsOffDuringATransitionAndRestoredAfter) {
    auto* root = Screen("Root", true);
    auto* nav = Nav("Nav", root);
    auto* second = Nav("Second", Screen("Root2", true));
    nav->PushViewController(Screen("A"));
    // The raycaster has to stay off until both transitions are over and then return to its state
    // from before the first. If the second controller saved the state on its own, it would record
    // "off" and put that back.
    second->PushViewController(Screen("B"));  // shares the canvas, overlaps
    EXPECT_FALSE(raycaster->enabled());
    engine.RunUntil([&] { return !nav->IsInTransition() && !second->IsInTransition(); }, 200);
    EXPECT_TRUE(raycaster->enabled());

    raycaster->SetEnabled(false);  // stays off when it was off before
    nav->PushViewController(Screen("C"));
    engine.RunUntil([&] { return !nav->IsInTransition(); }, 200);
    EXPECT_FALSE(raycaster->enabled());
}

TEST_F(ViewTest, NestedControllersTopAndLocalTop) {
    auto* root = Screen("Root", true);
    auto* nav = Nav("Nav", root);
    auto* a = Screen("A");
    nav->PushViewController(a, false);
    auto* rewardRoot = Screen("RewardRoot");
    auto* nested = Nav("Rewards", rewardRoot);
    // Frees the root from the link made by Nav, so that pushing the controller can place it on the
    // nested stack.
    rewardRoot->SetNavigationController(nullptr);
    // The first flag says whether the current screen is transitioned out, the second whether the
    // push is animated.
    nav->PushNavigationController(nested, false, false);
    // TopViewController follows the nested controller down to its top screen, while
    // LocalTopViewController stays with nav's own screens and gives a.
    EXPECT_EQ(nav->TopViewController(), rewardRoot);
    EXPECT_EQ(nav->LocalTopViewController(), a);
    // Unlike the root of an outermost controller, the nested root is an entry on its controller's
    // stack, so it can be popped as well.
    EXPECT_EQ(nested->NavigationStack(), std::vector<MGBaseViewController*>{rewardRoot});
    EXPECT_TRUE(a->gameObject()->activeSelf());  // not transitioned out
    EXPECT_FALSE(nested->IsInTransition());
    EXPECT_FALSE(nav->IsInTransition());

    auto* detail = Screen("Detail");
    nested->PushViewController(detail, false);
    EXPECT_EQ(nav->TopViewController(), detail);
    nested->PopViewController(false);
    // Emptying the nested stack takes the nested controller off its parent's stack and clears its
    // link, so a is the top screen again.
    nested->PopViewController(false);  // the nested root: the controller leaves its parent
    EXPECT_EQ(nav->NavigationStack(), std::vector<MGBaseViewController*>{a});
    EXPECT_EQ(nested->NavigationController(), nullptr);
    EXPECT_EQ(nav->TopViewController(), a);
}

TEST_F(ViewTest, PopNavigationAndPopToRoot) {
    auto* root = Screen("Root", true);
    auto* nav = Nav("Nav", root);
    auto* a = Screen("A");
    nav->PushViewController(a, false);
    auto* rr = Screen("RR");
    auto* nested = Nav("Nested", rr);
    rr->SetNavigationController(nullptr);
    // Here a is transitioned out, so it has to be brought back when the nested controller leaves.
    nav->PushNavigationController(nested, true, false);
    nested->PushViewController(Screen("N1"), false);
    journal.clear();
    // Removes the nested controller with both of its screens, RR and N1, in one step. The
    // transition belongs to nested, so that is the controller to wait for.
    nested->PopNavigationController(true);
    engine.RunUntil([&] { return !nested->IsInTransition(); }, 200);
    EXPECT_EQ(nav->NavigationStack(), std::vector<MGBaseViewController*>{a});
    EXPECT_TRUE(nested->NavigationStack().empty());
    EXPECT_EQ(journal.back(), "A:DidAppear");

    nav->PushViewController(Screen("B"), false);
    // Unwinds {a, B} completely and activates the root, which was hidden under both.
    nav->PopToRootViewController(false);
    EXPECT_TRUE(nav->NavigationStack().empty());
    EXPECT_EQ(nav->TopViewController(), root);
    EXPECT_TRUE(root->gameObject()->activeSelf());
}

TEST_F(ViewTest, PopAndPushAndPopToViewController) {
    auto* root = Screen("Root", true);
    auto* nav = Nav("Nav", root);
    auto* a = Screen("A");
    auto* b = Screen("B");
    auto* c = Screen("C");
    nav->PushViewController(a, false);
    // Replaces the top entry: {a} becomes {b}, and a loses its controller link.
    nav->PopAndPushViewController(b, false);
    EXPECT_EQ(nav->NavigationStack(), std::vector<MGBaseViewController*>{b});
    EXPECT_EQ(a->NavigationController(), nullptr);
    nav->PushViewController(c, false);
    nav->PopAndPushViewController(b, false);  // b is on the stack but not on top: refused
    EXPECT_EQ(nav->NavigationStack(), (std::vector<MGBaseViewController*>{b, c}));
    // Pops what lies above b and keeps b itself, so {b, c} becomes {b}. The removed screen is
    // unlinked and b is shown again.
    nav->PopToViewController(b, false);
    EXPECT_EQ(nav->NavigationStack(), std::vector<MGBaseViewController*>{b});
    EXPECT_EQ(c->NavigationController(), nullptr);
    EXPECT_TRUE(b->gameObject()->activeSelf());
}

TEST_F(ViewTest, DestroyedScreensAndControllersLeaveNothingBehind) {
    auto* root = Screen("Root", true);
    auto* nav = Nav("Nav", root);
    auto* a = Screen("A");
    nav->PushViewController(a, false);
    ASSERT_EQ(nav->NavigationStack().size(), 1u);
    engine.DestroyImmediate(a->gameObject());  // e.g. its scene was unloaded
    // The entry is gone as soon as the destruction returns, with no frame run in between.
    EXPECT_TRUE(nav->NavigationStack().empty());
    EXPECT_EQ(nav->TopViewController(), root);

    // A queued request for a screen that is gone is dropped with it.
    nav->PushViewController(Screen("B"));
    auto* c = Screen("C");
    // B's animated push is still in progress, so this request lands in the queue.
    nav->PushViewController(c);
    ASSERT_EQ(nav->transitionQueue.size(), 1u);
    engine.DestroyImmediate(c->gameObject());
    EXPECT_TRUE(nav->transitionQueue.empty());
    // The controller must be idle before the last part of the test, because its own transition
    // would also hold the shared raycaster off.
    engine.RunUntil([&] { return !nav->IsInTransition(); }, 200);

    // A screen destroyed while it waits for a group that lives on takes its listener with it.
    auto* group = Group("Shared", 0.5f);
    auto* s = Screen("S");
    s->transitionInTween = {group};
    s->StartTransitionIn(true);
    engine.RunFrames(2);
    EXPECT_EQ(group->onFinished.Count(), 1u);
    engine.DestroyImmediate(s->gameObject());
    EXPECT_EQ(group->onFinished.Count(), 0u);
    // Runs past the group's 0.5 s, so that its finish is reported after the screen has gone. A
    // listener left behind would be called on a destroyed object.
    engine.RunFrames(60);

    // A controller destroyed mid-transition gives the shared canvas its touches back.
    auto* other = Nav("Other", Screen("Root2", true));
    other->PushViewController(Screen("D"));
    EXPECT_FALSE(raycaster->enabled());
    engine.DestroyImmediate(other->gameObject());
    EXPECT_TRUE(raycaster->enabled());
    engine.RunFrames(30);
}

TEST_F(ViewTest, ScreensDestroyedMidTransitionNeitherCrashNorHoldTheController) {
    auto* root = Screen("Root", true);
    // Screens start at alpha 0; the root needs full alpha to have a visible fade-out during which
    // the incoming screen can be destroyed.
    root->GetComponent<eng::CanvasGroup>()->SetAlpha(1.0f);
    auto* nav = Nav("Nav", root);

    // The incoming screen goes while the visible one fades out: the push is given up.
    auto* a = Screen("A");
    nav->PushViewController(a);
    engine.RunFrames(2);
    ASSERT_TRUE(nav->IsInTransition());
    engine.DestroyImmediate(a->gameObject());
    engine.RunUntil([&] { return !nav->IsInTransition(); }, 200);
    EXPECT_FALSE(nav->IsInTransition());
    // The incoming screen was destroyed before it got onto the stack, so nothing has to be
    // removed. The raycaster must still be switched back on.
    EXPECT_TRUE(nav->NavigationStack().empty());
    EXPECT_TRUE(raycaster->enabled());

    // The incoming screen goes while it fades in: it leaves the stack and the queue runs on.
    auto* b = Screen("B");
    nav->PushViewController(b);
    auto* c = Screen("C");
    nav->PushViewController(c);  // queued
    // The stack stays empty while the root fades out, so the first entry marks the start of b's
    // fade-in. Two more frames put the destruction in the middle of it.
    engine.RunUntil([&] { return !nav->NavigationStack().empty(); }, 200);
    engine.RunFrames(2);
    engine.DestroyImmediate(b->gameObject());
    // Waiting for an empty queue as well covers c's push, which starts after b's broken transition
    // has been wound up.
    engine.RunUntil([&] { return !nav->IsInTransition() && nav->transitionQueue.empty(); }, 400);
    EXPECT_EQ(nav->TopViewController(), c);

    // The screen being hidden goes: the pop still shows the one below.
    nav->PopViewController();
    // Two frames into the pop, c is still fading out when it is destroyed. The second half of the
    // pop must go on without it and activate the root.
    engine.RunFrames(2);
    engine.DestroyImmediate(c->gameObject());
    engine.RunUntil([&] { return !nav->IsInTransition(); }, 200);
    EXPECT_EQ(nav->TopViewController(), root);
    EXPECT_TRUE(root->gameObject()->activeSelf());
}

}  // namespace
