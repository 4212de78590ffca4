/*
 * Keeps an ordered stack of screens and nested controllers and shows the one on top, with a root
 * screen as fallback. Each request returns a routine handle; while a transition runs, it is stored
 * as a TransitionCommand or refused, depending on allowTransitionQueueing. Nesting works through
 * the base class link, which Parent() reads, so a pop of the last nested screen can continue in
 * the controller outside. Stack, root and queue hold plain pointers, so a controller or screen
 * that is destroyed must be passed to Forget.
 */
#pragma once
// Stack navigator of screens and nested navigation controllers; requests made during a transition queue.

#include <optional>
#include <vector>

#include "engine/core/Routine.h"
#include "ui_framework/MGBaseViewController.h"

namespace eng {
class Canvas;
class GraphicRaycaster;
}  // namespace eng

namespace MGGUI {

class MGViewController;

class MGNavigationController : public MGBaseViewController {
public:
    // Commands are replayed oldest first. baseViewController is null for Pop, PopToRoot and
    // PopNavigation, which need no target.
    struct TransitionCommand {
        enum class TransitionType : int {
            Push = 0,
            Pop = 1,
            PopToRoot = 2,
            PopAndPush = 3,
            PopToVC = 4,
            PushNavigation = 5,
            PopNavigation = 6,
        };
        TransitionType transitionType = TransitionType::Push;
        MGBaseViewController* baseViewController = nullptr;
        bool animated = true;
    };
    using TransitionType = TransitionCommand::TransitionType;
    static const char* TypeName(TransitionType t);

    MGNavigationController();

    std::vector<TransitionCommand> transitionQueue;
    // Set this before the controller is pushed onto another one, as a nested controller without a
    // root is refused.
    MGViewController* rootViewController = nullptr;
    bool allowTransitionQueueing = true;
    eng::Canvas* canvas = nullptr;

    // An empty handle means that the request was queued or refused, so awaiting code must test it
    // first. The same holds for the other requests below.
    eng::RoutineHandle PushViewController(MGViewController* newViewcontroller, bool animated = true);
    eng::RoutineHandle PopViewController(bool animated = true);
    eng::RoutineHandle PopToRootViewController(bool animated = true);
    eng::RoutineHandle PopAndPushViewController(MGViewController* newViewcontroller, bool animated = true);
    eng::RoutineHandle PopToViewController(MGViewController* viewController, bool animated = true);
    eng::RoutineHandle PushNavigationController(MGNavigationController* newNavigationController,
                                                bool transitionOutCurrent = true, bool animated = true);
    // Call this on the nested controller that should go away, not on its parent; without a parent
    // it is refused.
    eng::RoutineHandle PopNavigationController(bool animated = true);

    MGViewController* TopViewController() const;
    MGViewController* LocalTopViewController() const;
    const std::vector<MGBaseViewController*>& NavigationStack() const { return navigationStack; }
    eng::Canvas* Canvas();
    eng::GraphicRaycaster* GraphicRayCaster();

    void SetIsInTransition(bool value) override;
    void HandleNextQueueItem();
    void PopAllFromStack();
    // The owner comes last, after everything nested in it; a null owner gives an empty list.
    static std::vector<MGNavigationController*> GetAllNavigationControllersInside(MGNavigationController* owner);
    static void GetAllNavigationControllersRecursive(MGNavigationController* owner,
                                                     std::vector<MGNavigationController*>& list);
    eng::Routine TransitionOutNavigationControllerRoutine(MGNavigationController* owner, bool animated);

    // Methods for button wiring from scene files.
    void PopViewControllerAnimated() { PopViewController(true); }
    void PopToRootAnimated() { PopToRootViewController(true); }
    void PushViewControllerAnimated(MGViewController* vc) { PushViewController(vc, true); }

    void Awake() override;
    void OnDestroy() override;
    // Drops a destroyed screen or controller from the stack, the root and the queue.
    void Forget(const MGBaseViewController* vc);
    void Update() override;

    // Tester state at the latest SetIsInTransition(true), empty before the first. It is consulted
    // only if no controller holds the tester when a transition ends.
    std::optional<bool> previousRaycasterState;

protected:
    // The back is the top. Entries are not owned: popping unlinks them but deletes nothing.
    std::vector<MGBaseViewController*> navigationStack;

private:
    // Starts an operation or queues/refuses it; `start` makes the routine.
    template <typename F>
    eng::RoutineHandle Begin(TransitionType type, MGBaseViewController* arg, bool animated, F&& start);
    void EndRefused(const char* why);
    void Finish(MGViewController* shown, bool animated);
    bool OnStack(const MGBaseViewController* vc) const;
    void RemoveFromStack(const MGBaseViewController* vc);
    MGNavigationController* Parent() const { return NavigationController(); }

    eng::Routine PushRoutine(MGViewController* n, bool animated);
    eng::Routine PopRoutine(bool animated);
    eng::Routine PopToRootRoutine(bool animated);
    eng::Routine PopAndPushRoutine(MGViewController* n, bool animated);
    eng::Routine PopToVCRoutine(MGViewController* t, bool animated);
    eng::Routine PushNavigationRoutine(MGNavigationController* c, bool transitionOutCurrent, bool animated);
    eng::Routine PopNavigationRoutine(bool animated);

    eng::Ref<eng::GraphicRaycaster> graphicRayCaster_;
    eng::Ref<eng::Canvas> canvasCache_;
    // True while this controller is counted once in the shared hold; OnDestroy uses it to give
    // that share back.
    bool holdsRaycaster_ = false;
    const void* heldRaycaster_ = nullptr;  // map key only, never dereferenced
};

}  // namespace MGGUI
