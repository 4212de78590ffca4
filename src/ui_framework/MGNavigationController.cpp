/*
 * Runs each stack change as a coroutine: hide the visible screen, change the stack, show the next
 * screen, clear the transition flag, start the next queued request. Six of the seven requests
 * enter through Begin; PushNavigationController does its own checks. The stack and queue hold raw
 * pointers, so routines keep weak references across a co_await and test them before touching a
 * screen again. An outermost controller keeps its root off the stack as a fallback, while a nested
 * one has its root as first entry; the size checks depend on this difference.
 */
#include "ui_framework/MGNavigationController.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "ui_framework/MGGUIDebug.h"
#include "ui_framework/MGViewController.h"

namespace MGGUI {

namespace {

// Controllers that share a canvas share its hit tester: it is switched off while any of them is in
// transition and gets back the state it had before the first of them began.
struct RaycasterHold {
    int holders = 0;
    bool before = true;
};
// An entry lives only while its holder count is above zero. The count and the saved state must
// therefore be changed together with holdsRaycaster_ of the controller concerned.
std::unordered_map<const eng::GraphicRaycaster*, RaycasterHold>& Holds() {
    static std::unordered_map<const eng::GraphicRaycaster*, RaycasterHold> holds;
    return holds;
}

// Hiding is split in two so that the calling routine can await the returned handle before EndHide.
// Without animation the caller goes straight on.
eng::RoutineHandle BeginHide(MGViewController* v, bool animated) {
    v->ViewWillDisappear(animated);
    return v->StartTransitionOut(animated);
}

// The callback comes before the object is switched off, so ViewDidDisappear can still work on an
// object that this function has not yet deactivated. Call it only after checking that the screen
// survived the wait.
void EndHide(MGViewController* v, bool animated) {
    v->ViewDidDisappear(animated);
    if (v->gameObject() && v->gameObject()->activeSelf()) v->gameObject()->SetActive(false);
}

// A null screen gives an empty handle, which callers skip, so a pop that leaves nothing to show
// still reaches its end.
eng::RoutineHandle BeginShow(MGViewController* v, bool animated) {
    if (!v) return {};
    v->ViewWillAppear(animated);
    return v->StartTransitionIn(animated);
}

}  // namespace

const char* MGNavigationController::TypeName(TransitionType t) {
    switch (t) {
        case TransitionType::Push: return "Push";
        case TransitionType::Pop: return "Pop";
        case TransitionType::PopToRoot: return "PopToRoot";
        case TransitionType::PopAndPush: return "PopAndPush";
        case TransitionType::PopToVC: return "PopToVC";
        case TransitionType::PushNavigation: return "PushNavigation";
        case TransitionType::PopNavigation: return "PopNavigation";
    }
    return "Unknown";
}

MGNavigationController::MGNavigationController() { SetFrameCallbacks(eng::kUpdate); }

// The root is linked to this controller but not put on the stack; TopViewController falls back to
// it when the stack yields no screen.
void MGNavigationController::Awake() {
    if (rootViewController) rootViewController->SetNavigationController(this);
}

void MGNavigationController::OnDestroy() {
    // A controller destroyed mid-transition must not keep a shared canvas from taking touches.
    if (holdsRaycaster_ && GraphicRayCaster()) {
        SetIsInTransition(false);
    } else if (holdsRaycaster_) {
        // The tester went first (same scene): only our share of the hold is dropped.
        auto& holds = Holds();
        // The saved address serves only to find the map entry, as the object behind it may no
        // longer exist.
        auto it = holds.find(static_cast<const eng::GraphicRaycaster*>(heldRaycaster_));
        if (it != holds.end() && --it->second.holders <= 0) holds.erase(it);
        holdsRaycaster_ = false;
    }
    MGBaseViewController::OnDestroy();
}

// The early return matters for the queue: queued Pop, PopToRoot and PopNavigation commands carry a
// null controller, so a null argument would match and erase them all. The pointer is only compared
// here, never dereferenced.
void MGNavigationController::Forget(const MGBaseViewController* vc) {
    if (!vc) return;
    RemoveFromStack(vc);
    std::erase_if(transitionQueue, [vc](const TransitionCommand& c) { return c.baseViewController == vc; });
    if (rootViewController == vc) rootViewController = nullptr;
}

void MGNavigationController::Update() {
    if (MGViewController* top = TopViewController()) top->HandleInput();
}

// An assigned canvas wins over the cache. Otherwise the first canvas found is kept by weak
// reference, so the search runs again if that canvas is destroyed or none was found.
eng::Canvas* MGNavigationController::Canvas() {
    if (canvas) return canvas;
    if (!canvasCache_) {
        if (eng::Engine* e = eng::Engine::Get()) canvasCache_ = e->FindObjectOfType<eng::Canvas>();
        MGGUIDebug::Log("MGNavigationController " + name() + " has no canvas set; using the first one found",
                        gameObject());
    }
    return canvasCache_.Get();
}

eng::GraphicRaycaster* MGNavigationController::GraphicRayCaster() {
    if (!graphicRayCaster_) {
        if (eng::Canvas* c = Canvas()) graphicRayCaster_ = c->GetComponent<eng::GraphicRaycaster>();
    }
    return graphicRayCaster_.Get();
}

// Two controllers on one enabled tester: the first saves before = true and makes holders 1, the
// second makes it 2. When one ends, holders drops to 1 and the tester stays off; when the other
// ends, it reaches 0, the tester is enabled again and the entry goes. holdsRaycaster_ keeps
// repeated calls with true from counting one controller twice.
void MGNavigationController::SetIsInTransition(bool value) {
    if (eng::GraphicRaycaster* rc = GraphicRayCaster()) {
        auto& holds = Holds();
        if (value) {
            previousRaycasterState = rc->enabled();
            if (!holdsRaycaster_) {
                RaycasterHold& h = holds[rc];
                if (h.holders == 0) h.before = rc->enabled();
                ++h.holders;
                holdsRaycaster_ = true;
                heldRaycaster_ = rc;
            }
            rc->SetEnabled(false);
        } else if (holdsRaycaster_) {
            holdsRaycaster_ = false;
            auto it = holds.find(rc);
            if (it != holds.end() && --it->second.holders <= 0) {
                rc->SetEnabled(it->second.before);
                holds.erase(it);
            }
        } else if (!holds.count(rc)) {
            if (!previousRaycasterState || *previousRaycasterState) rc->SetEnabled(true);
        }
    }
    // The flag is set even if there is no hit tester, since queueing depends on it alone.
    isInTransition = value;
}

bool MGNavigationController::OnStack(const MGBaseViewController* vc) const {
    return std::find(navigationStack.begin(), navigationStack.end(), vc) != navigationStack.end();
}

void MGNavigationController::RemoveFromStack(const MGBaseViewController* vc) {
    auto it = std::find(navigationStack.begin(), navigationStack.end(), vc);
    if (it != navigationStack.end()) navigationStack.erase(it);
}

// Searches from the newest entry down and enters nested controllers, so the result may belong to
// another controller. With a stack of A and a nested N whose top is R, the answer is R, not A.
MGViewController* MGNavigationController::TopViewController() const {
    for (auto it = navigationStack.rbegin(); it != navigationStack.rend(); ++it) {
        if (auto* vc = dynamic_cast<MGViewController*>(*it)) return vc;
        if (auto* nc = dynamic_cast<MGNavigationController*>(*it))
            if (MGViewController* top = nc->TopViewController()) return top;
    }
    return rootViewController;
}

// Nested controllers are skipped, so the result is a screen of this controller itself. The group
// hide relies on that to take one screen per controller without getting the same one through its
// parent.
MGViewController* MGNavigationController::LocalTopViewController() const {
    for (auto it = navigationStack.rbegin(); it != navigationStack.rend(); ++it)
        if (auto* vc = dynamic_cast<MGViewController*>(*it)) return vc;
    return rootViewController;
}

// Starting, queueing, ending ------------------------------------------------------------------

template <typename F>
eng::RoutineHandle MGNavigationController::Begin(TransitionType type, MGBaseViewController* arg, bool animated,
                                                 F&& start) {
    // The flag goes up before the routine starts, so a request made from one of its callbacks is
    // queued instead of running alongside it. `start` is called at once or not at all, which is
    // why the callers' lambdas may capture by reference. A queued or refused request returns an
    // empty handle, so its caller has nothing to await.
    if (!IsInTransition()) {
        SetIsInTransition(true);
        return StartRoutine(start());
    }
    if (allowTransitionQueueing) {
        transitionQueue.push_back({type, arg, animated});
        if (type != TransitionType::Pop && type != TransitionType::PopNavigation)
            MGGUIDebug::Log(std::string("Adding ") + TypeName(type) + " to queue", gameObject());
        return {};
    }
    MGGUIDebug::Log(std::string("MGNavigationController refused ") + TypeName(type) +
                        ": a transition is running and queueing is off",
                    gameObject(), true);
    return {};
}

// Called from inside a routine that gives up. Clearing the flag and moving on to the queue keeps
// one failed request from blocking those behind it.
void MGNavigationController::EndRefused(const char* why) {
    MGGUIDebug::Log(std::string("MGNavigationController: ") + why, gameObject());
    SetIsInTransition(false);
    HandleNextQueueItem();
}

// The order counts: the flag is cleared first, so ViewDidAppear may start a transition of its own.
// HandleNextQueueItem then sees that transition running and leaves the queue alone until it ends.
// A null screen just skips the callback.
void MGNavigationController::Finish(MGViewController* shown, bool animated) {
    SetIsInTransition(false);
    if (shown) shown->ViewDidAppear(animated);
    HandleNextQueueItem();
}

eng::RoutineHandle MGNavigationController::PushViewController(MGViewController* n, bool animated) {
    return Begin(TransitionType::Push, n, animated, [&] { return PushRoutine(n, animated); });
}
eng::RoutineHandle MGNavigationController::PopViewController(bool animated) {
    return Begin(TransitionType::Pop, nullptr, animated, [&] { return PopRoutine(animated); });
}
eng::RoutineHandle MGNavigationController::PopToRootViewController(bool animated) {
    return Begin(TransitionType::PopToRoot, nullptr, animated, [&] { return PopToRootRoutine(animated); });
}
eng::RoutineHandle MGNavigationController::PopAndPushViewController(MGViewController* n, bool animated) {
    return Begin(TransitionType::PopAndPush, n, animated, [&] { return PopAndPushRoutine(n, animated); });
}
eng::RoutineHandle MGNavigationController::PopToViewController(MGViewController* t, bool animated) {
    return Begin(TransitionType::PopToVC, t, animated, [&] { return PopToVCRoutine(t, animated); });
}
eng::RoutineHandle MGNavigationController::PopNavigationController(bool animated) {
    return Begin(TransitionType::PopNavigation, nullptr, animated, [&] { return PopNavigationRoutine(animated); });
}

eng::RoutineHandle MGNavigationController::PushNavigationController(MGNavigationController* c,
                                                                    bool transitionOutCurrent, bool animated) {
    if (IsInTransition()) {
        if (allowTransitionQueueing) {
            // The queue keeps one flag: it carries transitionOutCurrent; the replay animates.
            transitionQueue.push_back({TransitionType::PushNavigation, c, transitionOutCurrent});
            MGGUIDebug::Log(std::string("Adding ") + TypeName(TransitionType::PushNavigation) + " to queue",
                            gameObject());
        } else {
            MGGUIDebug::Log("MGNavigationController refused PushNavigation: a transition is running and queueing is off",
                            gameObject(), true);
        }
        return {};
    }
    // A refusal here returns before any routine exists, so neither the flag nor the queue is
    // touched. A nested controller without a root gets past this test and is refused by the
    // routine.
    if (!c || OnStack(c) || (c->NavigationController() && c->NavigationController() != this)) {
        MGGUIDebug::Log("MGNavigationController refused PushNavigation: controller missing, already on the stack "
                        "or owned elsewhere",
                        gameObject());
        return {};
    }
    return StartRoutine(PushNavigationRoutine(c, transitionOutCurrent, animated));
}

// Starts one command per call. With Push B and Pop waiting, Push B raises the flag and Pop stays
// queued until Finish or EndRefused calls here again.
void MGNavigationController::HandleNextQueueItem() {
    if (IsInTransition() || transitionQueue.empty()) return;
    TransitionCommand cmd = transitionQueue.front();
    // Removed before it is started, because a refused command can come back into this function and
    // would otherwise find itself at the front again.
    transitionQueue.erase(transitionQueue.begin());
    auto* vc = dynamic_cast<MGViewController*>(cmd.baseViewController);
    auto* nc = dynamic_cast<MGNavigationController*>(cmd.baseViewController);
    switch (cmd.transitionType) {
        case TransitionType::Push:
            // A Push command can hold either kind of controller. For a navigation controller the
            // stored flag is passed as transitionOutCurrent, as with PushNavigation.
            if (vc)
                PushViewController(vc, cmd.animated);
            else if (nc)
                PushNavigationController(nc, cmd.animated, true);
            break;
        case TransitionType::Pop: PopViewController(cmd.animated); break;
        case TransitionType::PopToRoot: PopToRootViewController(cmd.animated); break;
        case TransitionType::PopAndPush: PopAndPushViewController(vc, cmd.animated); break;
        case TransitionType::PopToVC: PopToViewController(vc, cmd.animated); break;
        case TransitionType::PushNavigation: PushNavigationController(nc, cmd.animated, true); break;
        case TransitionType::PopNavigation: PopNavigationController(cmd.animated); break;
    }
}

// Routines -------------------------------------------------------------------------------------

eng::Routine MGNavigationController::PushRoutine(MGViewController* n, bool animated) {
    // Checked when the routine runs, not when the request was made, since a queued screen may have
    // been pushed or claimed in the meantime. A screen already linked to this controller but not
    // stacked is accepted.
    if (!n || OnStack(n) || (n->NavigationController() && n->NavigationController() != this)) {
        EndRefused("Push refused: screen missing, already on the stack or owned by another controller");
        co_return;
    }
    eng::Ref<MGViewController> shownRef(n);
    if (MGViewController* v = TopViewController()) {
        eng::Ref<MGViewController> vr(v);
        auto h = BeginHide(v, animated);
        if (animated && h) co_await h;
        if (vr) EndHide(v, animated);
    }
    // The hide may have taken several frames, so the new screen is tested again before its raw
    // pointer goes on the stack.
    if (!shownRef) {
        EndRefused("Push: the new screen was destroyed during the transition");
        co_return;
    }
    // The hidden screen keeps its place below: pushing B on a stack of A gives A, B, and a later
    // pop brings A back.
    navigationStack.push_back(n);
    n->SetNavigationController(this);
    auto h = BeginShow(n, animated);
    if (animated && h) co_await h;
    Finish(shownRef.Get(), animated);
}

eng::Routine MGNavigationController::PopRoutine(bool animated) {
    // An outermost controller with root R and stack A may pop A, because R can take its place;
    // without R the pop is refused. A nested controller with an empty stack passes this test,
    // since its parent can still show something.
    if ((navigationStack.empty() && !Parent()) || (navigationStack.size() == 1 && !rootViewController)) {
        EndRefused("Pop refused: nothing to pop");
        co_return;
    }
    if (!navigationStack.empty() && dynamic_cast<MGNavigationController*>(navigationStack.back())) {
        // The visible screen belongs to the nested controller; it is taken away through that one.
        EndRefused("Pop refused: the top entry is a nested navigation controller");
        co_return;
    }
    MGViewController* v = TopViewController();
    if (!v) {
        EndRefused("Pop refused: no visible screen");
        co_return;
    }
    v->SetNavigationController(nullptr);
    {
        eng::Ref<MGViewController> vr(v);
        auto h = BeginHide(v, animated);
        if (animated && h) co_await h;
        if (vr) EndHide(v, animated);
    }
    // Only the address is compared, so this works even if the screen was destroyed while hiding.
    RemoveFromStack(v);
    MGNavigationController* parent = Parent();
    if (!parent || !navigationStack.empty()) {
        // With no parent and an empty stack the root comes back. With entries left, the new top is
        // shown.
        MGViewController* next = navigationStack.empty() ? rootViewController : TopViewController();
        eng::Ref<MGViewController> nextRef(next);
        auto h = BeginShow(next, animated);
        if (animated && h) co_await h;
        Finish(nextRef.Get(), animated);
        co_return;
    }
    // The last screen of a nested controller is gone, so the controller itself leaves its parent.
    // This must come before the parent is asked for its top, or the search would enter this
    // emptied controller and return its root again.
    parent->RemoveFromStack(this);
    MGViewController* next = parent->TopViewController();
    eng::Ref<MGViewController> nextRef(next);
    auto h = BeginShow(next, animated);
    if (animated && h) co_await h;
    SetNavigationController(nullptr);
    Finish(nextRef.Get(), animated);
}

eng::Routine MGNavigationController::PopToRootRoutine(bool animated) {
    // A nested controller has its root on the stack, so one entry means it is already there. An
    // outermost one is at its root only when the stack is empty.
    if (navigationStack.empty() || (Parent() && navigationStack.size() == 1) || !rootViewController) {
        EndRefused("PopToRoot refused: already at the root or no root");
        co_return;
    }
    {
        eng::Routine out = TransitionOutNavigationControllerRoutine(this, animated);
        co_await std::move(out);
    }
    navigationStack.clear();
    // Clearing also removed a nested controller's root, which has to be its first entry again; an
    // outermost controller keeps the stack empty.
    if (Parent() && rootViewController) navigationStack.push_back(rootViewController);
    eng::Ref<MGViewController> shownRef(rootViewController);
    auto h = BeginShow(rootViewController, animated);
    if (animated && h) co_await h;
    Finish(shownRef.Get(), animated);
}

eng::Routine MGNavigationController::PopAndPushRoutine(MGViewController* n, bool animated) {
    // The current top may replace itself, which hides and shows it again. A screen deeper down may
    // not: with A, B on the stack, B is accepted and A is refused, as it would end up stacked
    // twice.
    const bool badTop = n && OnStack(n) && navigationStack.back() != n;
    if (navigationStack.empty() || (Parent() && navigationStack.size() == 1) || !n || badTop ||
        (n->NavigationController() && n->NavigationController() != this)) {
        EndRefused("PopAndPush refused: empty stack, nested root, or screen missing or owned elsewhere");
        co_return;
    }
    if (dynamic_cast<MGNavigationController*>(navigationStack.back())) {
        EndRefused("PopAndPush refused: the top entry is a nested navigation controller");
        co_return;
    }
    MGViewController* v = TopViewController();
    v->SetNavigationController(nullptr);
    eng::Ref<MGViewController> newRef(n);
    {
        eng::Ref<MGViewController> vr(v);
        auto h = BeginHide(v, animated);
        if (animated && h) co_await h;
        if (vr) EndHide(v, animated);
    }
    // Removal comes before the push: if the screen replaces itself, the old entry must go first or
    // the new one would be a duplicate.
    RemoveFromStack(v);
    if (!newRef) {
        EndRefused("PopAndPush: the new screen was destroyed during the transition");
        co_return;
    }
    navigationStack.push_back(n);
    n->SetNavigationController(this);
    MGViewController* next = TopViewController();
    eng::Ref<MGViewController> shownRef(next);
    auto h = BeginShow(next, animated);
    if (animated && h) co_await h;
    Finish(shownRef.Get(), animated);
}

eng::Routine MGNavigationController::PopToVCRoutine(MGViewController* t, bool animated) {
    if (!t || !OnStack(t)) {
        EndRefused("PopToVC refused: the screen is not on the stack");
        co_return;
    }
    eng::Ref<MGViewController> targetRef(t);
    if (MGViewController* v = TopViewController()) {
        eng::Ref<MGViewController> vr(v);
        auto h = BeginHide(v, animated);
        if (animated && h) co_await h;
        if (vr) EndHide(v, animated);
    }
    if (!targetRef) {
        EndRefused("PopToVC: the screen was destroyed during the transition");
        co_return;
    }
    // Only the visible screen had a transition; the entries between are dropped silently. With A,
    // B, C, D and target B, D is hidden, then D and C are popped, leaving A, B. If the target is
    // already on top, nothing is popped.
    while (!navigationStack.empty() && navigationStack.back() != t) {
        MGBaseViewController* e = navigationStack.back();
        e->SetNavigationController(nullptr);
        if (auto* nc = dynamic_cast<MGNavigationController*>(e)) nc->PopAllFromStack();
        navigationStack.pop_back();
    }
    eng::Ref<MGViewController> shownRef(t);
    auto h = BeginShow(t, animated);
    if (animated && h) co_await h;
    Finish(shownRef.Get(), animated);
}

eng::Routine MGNavigationController::PushNavigationRoutine(MGNavigationController* c, bool transitionOutCurrent,
                                                           bool animated) {
    MGViewController* r = c ? c->rootViewController : nullptr;
    if (!c || OnStack(c) || (c->NavigationController() && c->NavigationController() != this) || !r) {
        EndRefused("PushNavigation refused: controller missing, on the stack, owned elsewhere or without root");
        co_return;
    }
    eng::Ref<MGNavigationController> nestedRef(c);
    eng::Ref<MGViewController> rootRef(r);
    if (MGViewController* v = TopViewController(); v && transitionOutCurrent) {
        eng::Ref<MGViewController> vr(v);
        auto h = BeginHide(v, animated);
        if (animated && h) co_await h;
        if (vr) EndHide(v, animated);
    }
    if (!nestedRef || !rootRef) {
        EndRefused("PushNavigation: the nested controller or its root was destroyed during the transition");
        co_return;
    }
    navigationStack.push_back(c);
    c->SetNavigationController(this);
    c->SetIsInTransition(true);
    // The qualified call runs the base version directly instead of a virtual override.
    r->MGBaseViewController::SetIsInTransition(true);
    // The nested root becomes the first entry of its own stack. Pushing N with root R on a stack
    // of A gives A, N outside and R inside N.
    c->navigationStack.push_back(r);
    r->SetNavigationController(c);
    auto h = BeginShow(r, animated);
    if (animated && h) co_await h;
    if (rootRef) rootRef->MGBaseViewController::SetIsInTransition(false);
    if (nestedRef) nestedRef->SetIsInTransition(false);
    // All three flags are down before ViewDidAppear, so that callback may ask for a new
    // transition.
    SetIsInTransition(false);
    if (rootRef) rootRef->ViewDidAppear(animated);
    HandleNextQueueItem();
}

eng::Routine MGNavigationController::PopNavigationRoutine(bool animated) {
    MGNavigationController* p = Parent();
    if (!p) {
        EndRefused("PopNavigation refused: not a nested controller");
        co_return;
    }
    // The parent was read before the wait and may be destroyed during it, hence the weak
    // reference.
    eng::Ref<MGNavigationController> parentRef(p);
    {
        eng::Routine out = TransitionOutNavigationControllerRoutine(this, animated);
        co_await std::move(out);
    }
    while (!navigationStack.empty()) {
        MGBaseViewController* e = navigationStack.back();
        e->SetNavigationController(nullptr);
        if (auto* nc = dynamic_cast<MGNavigationController*>(e)) nc->PopAllFromStack();
        navigationStack.pop_back();
    }
    MGViewController* next = nullptr;
    if (parentRef) {
        // The parent must drop this controller before looking for its top; otherwise it would
        // search here, find the stack empty and get the root that was just hidden.
        p->RemoveFromStack(this);
        next = p->TopViewController();
    }
    eng::Ref<MGViewController> nextRef(next);
    auto h = BeginShow(next, animated);
    if (animated && h) co_await h;
    SetIsInTransition(false);
    if (parentRef) parentRef->SetIsInTransition(false);
    SetNavigationController(nullptr);
    if (nextRef) nextRef->ViewDidAppear(animated);
    HandleNextQueueItem();
}

// Goes from the top entry down and lists a controller before those nested in it. For a stack of
// N1, N2, with N3 inside N2, the order is N2, N3, N1.
void MGNavigationController::GetAllNavigationControllersRecursive(MGNavigationController* owner,
                                                                  std::vector<MGNavigationController*>& list) {
    if (!owner) return;
    for (auto it = owner->navigationStack.rbegin(); it != owner->navigationStack.rend(); ++it) {
        if (auto* nc = dynamic_cast<MGNavigationController*>(*it)) {
            list.push_back(nc);
            GetAllNavigationControllersRecursive(nc, list);
        }
    }
}

std::vector<MGNavigationController*> MGNavigationController::GetAllNavigationControllersInside(
    MGNavigationController* owner) {
    std::vector<MGNavigationController*> list;
    GetAllNavigationControllersRecursive(owner, list);
    if (owner) list.push_back(owner);
    return list;
}

eng::Routine MGNavigationController::TransitionOutNavigationControllerRoutine(MGNavigationController* owner,
                                                                              bool animated) {
    // Weak handles: a controller or screen may be destroyed while the transitions run.
    std::vector<eng::Ref<MGNavigationController>> all;
    for (MGNavigationController* nc : GetAllNavigationControllersInside(owner)) all.emplace_back(nc);
    std::vector<eng::Ref<MGViewController>> tops;
    std::vector<eng::RoutineHandle> handles;
    for (auto& ref : all) {
        MGViewController* top = ref ? ref->LocalTopViewController() : nullptr;
        tops.emplace_back(top);
        if (top) {
            top->ViewWillDisappear(animated);
            auto h = top->StartTransitionOut(animated);
            if (animated) handles.push_back(h);
        }
    }
    // The transitions were all started in the loop above, so they overlap, and waiting for them in
    // turn ends when the last one is done.
    if (animated)
        for (auto& h : handles)
            if (h) co_await h;
    for (size_t i = 0; i < all.size(); ++i) {
        if (MGViewController* top = tops[i].Get()) {
            top->ViewDidDisappear(animated);
            if (top->gameObject() && top->gameObject()->activeSelf()) top->gameObject()->SetActive(false);
        }
        MGNavigationController* nc = all[i].Get();
        // Nested controllers are unlinked and emptied here. The owner is left out because the
        // calling routine still has to rebuild or unwind its stack.
        if (nc && nc != owner) {
            nc->SetNavigationController(nullptr);
            nc->navigationStack.clear();
        }
    }
}

// Unlinks and drops entries from the top down, nested stacks included, without callbacks or
// animation and without deactivating anything. Screens that need a proper exit must be hidden
// beforehand.
void MGNavigationController::PopAllFromStack() {
    while (!navigationStack.empty()) {
        MGBaseViewController* e = navigationStack.back();
        e->SetNavigationController(nullptr);
        if (auto* nc = dynamic_cast<MGNavigationController*>(e)) nc->PopAllFromStack();
        navigationStack.pop_back();
    }
}

// The registered names lack the Animated suffix: "PopViewController" reaches
// PopViewControllerAnimated, which passes true and returns nothing.
ENG_REFLECT {
    using N = MGNavigationController;
    eng::Reflect<N>("MGNavigationController")
        .Base<MGBaseViewController>()
        .Field("rootViewController", &N::rootViewController)
        .Field("allowTransitionQueueing", &N::allowTransitionQueueing)
        .Field("canvas", &N::canvas)
        .Method("PopViewController", &N::PopViewControllerAnimated)
        .Method("PopToRootViewController", &N::PopToRootAnimated)
        .Method("PushViewController", &N::PushViewControllerAnimated);
}

}  // namespace MGGUI
