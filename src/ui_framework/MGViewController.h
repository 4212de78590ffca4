#pragma once
// Base of every screen and popup: shows and hides itself through effects groups or a 0.2 s fade.

#include <string>
#include <vector>

#include "engine/core/Routine.h"
#include "ui_framework/MGBaseViewController.h"

namespace eng {
class CanvasGroup;
class SceneObject;
}  // namespace eng

namespace MGGUI {

class MGEffectsGroup;

// Marks a screen class with a designer-facing description.
struct ViewControllerDescriptor {
    std::string viewControllerDescriptor;
    ViewControllerDescriptor() = default;
    explicit ViewControllerDescriptor(std::string d) : viewControllerDescriptor(std::move(d)) {}
};

class MGViewController : public MGBaseViewController {
public:
    static constexpr float kFallbackFadeDuration = 0.2f;

    std::vector<MGEffectsGroup*> transitionInTween;
    bool playTransitionInTweenForward = true;
    std::vector<MGEffectsGroup*> transitionOutTween;
    bool playTransitionOutTweenForward = true;
    bool playFallbackTransitionUnscaled = true;
    bool DisableInput = false;
    eng::SceneObject* DefaultSelected = nullptr;

    // Empty handle when not animated (or when the screen's object is gone).
    eng::RoutineHandle StartTransitionIn(bool animated);
    eng::RoutineHandle StartTransitionOut(bool animated);

    virtual void HandleInput();
    virtual void ViewWillAppear(bool animated) { (void)animated; }
    virtual void ViewDidAppear(bool animated);
    virtual void ViewWillDisappear(bool animated) { (void)animated; }
    virtual void ViewDidDisappear(bool animated) { (void)animated; }
    virtual void SetDefaultSelected(eng::SceneObject* o) { DefaultSelected = o; }
    virtual eng::SceneObject* GetDefaultSelected() { return DefaultSelected; }
    virtual eng::Routine WaitForTransitionInRoutine();
    virtual eng::Routine WaitForTransitionOutRoutine();

    eng::CanvasGroup* ViewControllerPanel();
    void OnDestroy() override;
    // Listener added to each group of the running transition; a group counts once per transition.
    void OnTransitionFinished(MGEffectsGroup* group);

    // Test access.
    int finishedTransitionsCounter() const { return finishedTransitionsCounter_; }
    bool isTransitionFinished() const { return isTransitionFinished_; }

protected:
    eng::Routine FadeRoutine(float goal);
    eng::Routine WaitForTransitionRoutine(bool in);

private:
    int RequiredFinishes(bool in) const;

    eng::Ref<eng::CanvasGroup> viewControllerPanel_;
    int finishedTransitionsCounter_ = 0;
    bool isTransitioningIn_ = false;
    bool isTransitionFinished_ = false;
    unsigned transitionSerial_ = 0;
    std::vector<MGEffectsGroup*> finishedGroups_;
    // Groups of the running transition that hold a listener of this screen.
    std::vector<eng::Ref<MGEffectsGroup>> listenedGroups_;
};

}  // namespace MGGUI
