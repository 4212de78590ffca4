/*
 * Shows and hides a screen, and passes its back press to the navigation controller it belongs to.
 * StartTransitionIn and StartTransitionOut either set the end state at once or start a routine:
 * WaitForTransitionRoutine when effects groups are listed, FadeRoutine otherwise. The wait routine
 * resets the shared counters, subscribes OnTransitionFinished to each group, plays the groups and
 * then sleeps until the finished flag is set, either by that listener or by its own check for
 * destroyed groups. OnDestroy removes listeners that the routine can no longer remove itself.
 */
#include "ui_framework/MGViewController.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "ui_framework/MGBackPressHandler.h"
#include "ui_framework/MGEffectsGroup.h"
#include "ui_framework/MGGUIDebug.h"
#include "ui_framework/MGGUIUtil.h"
#include "ui_framework/MGNavigationController.h"

namespace MGGUI {

MGNavigationController* MGBaseViewController::NavigationController() const {
    // The cast is unchecked and relies on the field holding nothing but a navigation controller,
    // which is what SetNavigationController stores.
    return static_cast<MGNavigationController*>(navigationController_.Get());
}

void MGBaseViewController::SetNavigationController(MGNavigationController* nc) { navigationController_ = nc; }

void MGBaseViewController::OnDestroy() {
    // Every navigation controller is told, not just the current one, so none keeps a pointer to a
    // destroyed screen. A navigation controller that is itself being destroyed skips itself.
    if (eng::Engine* e = eng::Engine::Get())
        for (MGNavigationController* nc : e->FindObjectsOfType<MGNavigationController>(true))
            if (nc != this) nc->Forget(this);
}

void MGBaseViewController::Back() {
    if (MGNavigationController* nc = NavigationController()) {
        nc->PopViewController(true);
        return;
    }
    MGGUIDebug::Log("Back pressed on " + name() + " without a navigation controller", gameObject());
}

eng::CanvasGroup* MGViewController::ViewControllerPanel() {
    // Looked up on first use and then kept. While no panel is found the search repeats on each
    // call, and callers must cope with null.
    if (!viewControllerPanel_ && gameObject()) viewControllerPanel_ = gameObject()->GetComponent<eng::CanvasGroup>();
    return viewControllerPanel_.Get();
}

eng::RoutineHandle MGViewController::StartTransitionIn(bool animated) {
    eng::SceneObject* go = gameObject();
    if (!go || go->IsDestroyPending()) return {};
    // The object is switched on before the routine is started on it.
    if (!go->activeSelf()) go->SetActive(true);
    if (animated) {
        // The list only has to be non-empty to win over the fade. If it holds nothing but null
        // entries, the wait routine ends after its first frame and no fade is played.
        if (!transitionInTween.empty()) return StartRoutine(WaitForTransitionInRoutine());
        return StartRoutine(FadeRoutine(1.0f));
    }
    if (eng::CanvasGroup* panel = ViewControllerPanel()) panel->SetAlpha(1.0f);
    return {};
}

eng::RoutineHandle MGViewController::StartTransitionOut(bool animated) {
    eng::SceneObject* go = gameObject();
    if (!go || go->IsDestroyPending()) return {};
    if (animated) {
        // A hidden screen is switched on so that its way out can play. Neither FadeRoutine nor the
        // wait routine switches the object off afterwards; only the unanimated path below does
        // that.
        if (!go->activeSelf()) go->SetActive(true);
        if (!transitionOutTween.empty()) return StartRoutine(WaitForTransitionOutRoutine());
        return StartRoutine(FadeRoutine(0.0f));
    }
    if (eng::CanvasGroup* panel = ViewControllerPanel()) panel->SetAlpha(0.0f);
    if (go->activeSelf()) go->SetActive(false);
    return {};
}

eng::Routine MGViewController::WaitForTransitionInRoutine() { return WaitForTransitionRoutine(true); }
eng::Routine MGViewController::WaitForTransitionOutRoutine() { return WaitForTransitionRoutine(false); }

int MGViewController::RequiredFinishes(bool in) const {
    // Empty entries can never finish, and a group listed twice finishes once: count distinct groups.
    const auto& list = in ? transitionInTween : transitionOutTween;
    // For example, a list of A, null, A, B needs two finishes.
    std::vector<MGEffectsGroup*> distinct;
    for (MGEffectsGroup* g : list)
        if (g && std::find(distinct.begin(), distinct.end(), g) == distinct.end()) distinct.push_back(g);
    return static_cast<int>(distinct.size());
}

eng::Routine MGViewController::WaitForTransitionRoutine(bool in) {
    // The state is reset only after this frame, so until then isTransitionFinished() still answers
    // for the previous transition.
    co_await eng::NextFrame{};

    // Each transition counts its own finishes: a new wait starts from zero.
    ++transitionSerial_;
    finishedTransitionsCounter_ = 0;
    finishedGroups_.clear();
    isTransitionFinished_ = false;
    isTransitioningIn_ = in;

    // Refs rather than raw pointers, because a group may be destroyed while this routine is
    // suspended and must then read as null.
    std::vector<eng::Ref<MGEffectsGroup>> groups;
    for (MGEffectsGroup* g : in ? transitionInTween : transitionOutTween)
        if (g) groups.emplace_back(g);
    if (groups.empty()) isTransitionFinished_ = true;

    const bool forward = in ? playTransitionInTweenForward : playTransitionOutTweenForward;
    for (auto& ref : groups) {
        MGEffectsGroup* g = ref.Get();
        if (!g) continue;
        // Dropping our own listener first leaves a single one on a group that is listed twice or
        // still subscribed from an interrupted transition.
        g->onFinished.UnsubscribeOwner(this);
        // Subscribed before Play, so a finish raised inside Play itself is still counted.
        g->onFinished.Subscribe([this, g] { OnTransitionFinished(g); }, this);
        g->Play(forward);
    }
    // OnDestroy cannot reach this routine's local list, so a copy is kept in the member.
    listenedGroups_ = groups;

    // A group destroyed mid-transition can never report; it no longer holds the screen.
    while (!isTransitionFinished_) {
        co_await eng::EndOfFrame{};
        int alive = 0;
        for (auto& ref : groups)
            if (ref) ++alive;
        // Say A and B play, A has finished and B is destroyed: alive is 1, the counter is 1, and
        // the wait ends. If both are destroyed before reporting, 0 >= 0 ends it too.
        if (alive < static_cast<int>(groups.size()) && finishedTransitionsCounter_ >= alive) {
            finishedTransitionsCounter_ = 0;
            isTransitionFinished_ = true;
        }
    }

    for (auto& ref : groups)
        if (MGEffectsGroup* g = ref.Get()) g->onFinished.UnsubscribeOwner(this);
    listenedGroups_.clear();
}

void MGViewController::OnDestroy() {
    // The wait routine dies with the screen; its listeners on groups that live on must go too.
    for (auto& ref : listenedGroups_)
        if (MGEffectsGroup* g = ref.Get()) g->onFinished.UnsubscribeOwner(this);
    listenedGroups_.clear();
    // The base part must still run, since it makes the navigation controllers forget this screen.
    MGBaseViewController::OnDestroy();
}

void MGViewController::OnTransitionFinished(MGEffectsGroup* group) {
    // Reports after completion, and repeated reports from one group, are ignored.
    if (isTransitionFinished_) return;
    if (std::find(finishedGroups_.begin(), finishedGroups_.end(), group) != finishedGroups_.end()) return;
    finishedGroups_.push_back(group);
    ++finishedTransitionsCounter_;
    // With two distinct groups the first report gives 1 >= 2 and waits on; the second completes
    // the transition. The counter then returns to zero, so completion has to be read from the
    // flag.
    if (finishedTransitionsCounter_ >= RequiredFinishes(isTransitioningIn_)) {
        finishedTransitionsCounter_ = 0;
        isTransitionFinished_ = true;
    }
}

eng::Routine MGViewController::FadeRoutine(float goal) {
    eng::CanvasGroup* panel = ViewControllerPanel();
    // Without a panel there is nothing to fade, yet the routine still lasts its full duration.
    const float start = panel ? panel->GetAlpha() : goal;
    const float duration = kFallbackFadeDuration;
    float elapsed = 0.0f;
    while (elapsed < duration) {
        elapsed += playFallbackTransitionUnscaled ? eng::Time::unscaledDeltaTime() : eng::Time::deltaTime();
        float progress = elapsed / duration;
        // Squaring makes the fade start slowly: halfway through, at 0.1 s of 0.2 s, progress is
        // 0.25. The clamp below catches the last frame, where 0.25 s would give 1.56.
        progress *= progress;
        progress = progress < 0.0f ? 0.0f : (progress > 1.0f ? 1.0f : progress);
        // The panel is fetched anew on each pass because it may have gone while the routine was
        // suspended.
        if ((panel = ViewControllerPanel())) panel->SetAlpha(start + (goal - start) * progress);
        co_await eng::EndOfFrame{};
    }
    if ((panel = ViewControllerPanel())) panel->SetAlpha(goal);
}

void MGViewController::HandleInput() {
    // DisableInput is tested first, so a screen with input disabled does not even ask for the back
    // press.
    if (!DisableInput && MGBackPressHandler::DidPressBack()) Back();
}

void MGViewController::ViewDidAppear(bool) {
    // Without a default the current selection is left alone.
    if (DefaultSelected) UGUIUtil::SetSelectedGameObject(DefaultSelected);
}

ENG_REFLECT {
    eng::Reflect<MGBaseViewController>("MGBaseViewController").Method("Back", &MGBaseViewController::Back);
    eng::Reflect<MGViewController>("MGViewController")
        .Base<MGBaseViewController>()
        .Field("transitionInTween", &MGViewController::transitionInTween)
        .Field("playTransitionInTweenForward", &MGViewController::playTransitionInTweenForward)
        .Field("transitionOutTween", &MGViewController::transitionOutTween)
        .Field("playTransitionOutTweenForward", &MGViewController::playTransitionOutTweenForward)
        .Field("playFallbackTransitionUnscaled", &MGViewController::playFallbackTransitionUnscaled)
        .Field("DisableInput", &MGViewController::DisableInput)
        .Field("DefaultSelected", &MGViewController::DefaultSelected);
}

}  // namespace MGGUI
