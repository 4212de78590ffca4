/*
 * Maps UI events onto forward and backward playback of the tweeners in tweenGroups. Each event
 * handler passes Trigger two conditions, its own and its opposite, and the component's
 * triggerCondition decides which of them, if either, starts a run. Code can bypass the triggers by
 * calling Play or PlayForward directly.
 */
#pragma once
// Plays a list of loose tweeners on a target from code or a pointer/selection event; raises onFinished
// once the last of them has finished.

#include <vector>

#include "engine/core/Event.h"
#include "engine/ui/EventHandlers.h"
#include "ui_framework/AnimationOrTween.h"
#include "ui_framework/MGEffectsGroup.h"

namespace MGGUI {

class UITweener;

class MGPlayTween : public eng::Component,
                    public eng::IPointerClickHandler,
                    public eng::IPointerEnterHandler,
                    public eng::IPointerExitHandler,
                    public eng::IPointerDownHandler,
                    public eng::IPointerUpHandler,
                    public eng::IBeginDragHandler,
                    public eng::IDropHandler,
                    public eng::ISelectHandler,
                    public eng::IDeselectHandler {
public:
    // Apart from Manual and OnClick the values form opposite pairs. With OnHoverEnter chosen,
    // entering plays forward and leaving plays backward; with OnHoverExit it is the other way
    // round.
    enum class CustomEventTriggerType : int {
        Manual = 0, OnClick = 1, OnHoverEnter = 2, OnHoverExit = 3, OnPress = 4, OnRelease = 5,
        OnSelect = 6, OnDeselect = 7, OnDrag = 8, OnDrop = 9,
    };
    enum class ResetOnPlay : int { ContinueFromCurrent = 0, RestartTween = 1, RestartIfNotPlaying = 2 };

    // The component whose onFinished is being raised, so a listener can tell who called it; null
    // at other times.
    static MGPlayTween* current;

    MGPlayTween() { SetFrameCallbacks(eng::kUpdate); }

    // Start replaces null with the component's own object.
    eng::SceneObject* tweenTarget = nullptr;
    // Raw pointers that this class does not delete; null entries are skipped.
    std::vector<UITweener*> tweenGroups;
    CustomEventTriggerType triggerCondition = CustomEventTriggerType::Manual;
    AnimationOrTween::Direction playDirection = AnimationOrTween::Direction::Forward;
    EnableCondition ifTargetDisabledOnPlay = EnableCondition::DoNothing;
    // Applies to Forward and Reverse playback, not to Toggle.
    ResetOnPlay onActivation = ResetOnPlay::ContinueFromCurrent;
    DisableCondition whenFinished = DisableCondition::DoNotDisable;
    eng::Event<> onFinished;

    void Play(bool forward);
    void PlayForward() { Play(true); }
    void OnFinished(UITweener* tweener);
    // Tweeners started by the latest Play that have not reported back yet.
    int active() const { return mActive; }

    void Start() override;
    void Update() override;
    // A click has no opposite event, so Manual fills the backward slot and no backward run
    // results.
    void OnPointerClick(eng::PointerEventData&) override { Trigger(CustomEventTriggerType::OnClick, CustomEventTriggerType::Manual); }
    void OnPointerEnter(eng::PointerEventData&) override { Trigger(CustomEventTriggerType::OnHoverEnter, CustomEventTriggerType::OnHoverExit); }
    void OnPointerExit(eng::PointerEventData&) override { Trigger(CustomEventTriggerType::OnHoverExit, CustomEventTriggerType::OnHoverEnter); }
    void OnPointerDown(eng::PointerEventData&) override { Trigger(CustomEventTriggerType::OnPress, CustomEventTriggerType::OnRelease); }
    void OnPointerUp(eng::PointerEventData&) override { Trigger(CustomEventTriggerType::OnRelease, CustomEventTriggerType::OnPress); }
    void OnBeginDrag(eng::PointerEventData&) override { Trigger(CustomEventTriggerType::OnDrag, CustomEventTriggerType::OnDrop); }
    void OnDrop(eng::PointerEventData&) override { Trigger(CustomEventTriggerType::OnDrop, CustomEventTriggerType::OnDrag); }
    void OnSelect(eng::BaseEventData&) override { Trigger(CustomEventTriggerType::OnSelect, CustomEventTriggerType::OnDeselect); }
    void OnDeselect(eng::BaseEventData&) override { Trigger(CustomEventTriggerType::OnDeselect, CustomEventTriggerType::OnSelect); }

private:
    // Plays forward for `forwardOn`, backward for `backwardOn` (Manual: never).
    void Trigger(CustomEventTriggerType forwardOn, CustomEventTriggerType backwardOn);
    // Set back to 0 at the start of each Play, even one that then returns early.
    int mActive = 0;
};

}  // namespace MGGUI
