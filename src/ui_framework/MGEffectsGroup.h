/*
 * Declares a group of playable elements in five lists that start together and finish as one. A
 * single trigger condition decides which of the many event handlers act, and all of them lead to
 * Play. Code that needs to know the end subscribes to onFinished, which also fires when Play
 * declines an inactive target. Tween fabs are shared between groups with the same target, so
 * groups can affect one another.
 */
#pragma once
// Plays tween fabs, sounds, animations and particles together on one target, forward or backward.

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/EventHandlers.h"
#include "ui_framework/MGPlayableObject.h"

namespace MGGUI {

// Decides what Play does when the target is inactive: only EnableThenPlay activates it, and
// PlayAnyway starts the elements with the target left inactive.
enum class EnableCondition : int { DoNothing = 0, EnableThenPlay = 1, IgnoreDisabledState = 2, PlayAnyway = 3 };
enum class DisableCondition : int { DoNotDisable = 0, DisableAfterForward = 1 };

class MGEffectsGroup : public eng::Component,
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
    enum class CustomEventTriggerType : int {
        Manual = 0,
        OnClick = 1,
        OnHoverEnter = 2,
        OnHoverExit = 3,
        OnPress = 4,
        OnRelease = 5,
        OnSelect = 6,
        OnDeselect = 7,
        OnDrag = 8,
        OnDrop = 9,
        PlayOnStart = 10,
    };
    enum class ResetOnPlay : int { ContinueFromCurrent = 0, RestartTween = 1, RestartIfNotPlaying = 2 };

    static bool SelectIsAlsoHover;
    // Fab instances per target and template name, shared by every group animating that target.
    static std::unordered_map<const eng::SceneObject*, std::map<std::string, eng::Ref<MGTweenFab>>>&
    tweenFabInstances();

    MGEffectsGroup();

    std::string groupName;
    // Left null, it becomes the group's own object in Init. Set it before that, because Init looks
    // up the shared fabs by this target and does not run twice.
    eng::SceneObject* tweenTarget = nullptr;
    CustomEventTriggerType triggerCondition = CustomEventTriggerType::Manual;
    // Adds a backward play on the opposite event: with OnPress, releasing the pointer plays back.
    // OnClick has no opposite, so the flag does nothing there.
    bool alsoPlayReverse = false;
    EnableCondition ifTargetDisabledOnPlay = EnableCondition::DoNothing;
    ResetOnPlay onActivation = ResetOnPlay::RestartTween;
    bool raiseOnFinishedOnDisable = true;
    // DisableAfterForward hides the target once its tweens have ended, without waiting for the
    // other lists.
    DisableCondition whenFinished = DisableCondition::DoNotDisable;
    std::vector<MGPlayableTweenObject> tweens;
    std::vector<MGPlayableAudioObject> audios;
    std::vector<MGPlayableAnimationObject> animations;
    std::vector<MGPlayableParticleSystemObject> particleSystems;
    std::vector<MGPlayableObject> customs;
    eng::Event<> onFinished;
    std::string editorGuid;

    bool activated() const { return activated_; }
    void SetActivated(bool a) { activated_ = a; }
    bool isPlaying() const { return isPlaying_; }
    bool didTriggerFinished() const { return didTriggerFinished_; }
    bool isInitialized() const { return isInitialized_; }

    // May be called before Start, since it runs Init when needed.
    void Play(bool forward);
    void PlayForward() { Play(true); }
    void PlayReverse() { Play(false); }
    void Init();
    void ResetTweensManual();
    // Editor naming of every element.
    void UpdateNames();

    void Start() override;
    void Update() override;
    void OnDisable() override;

    void OnPointerClick(eng::PointerEventData& e) override;
    void OnPointerEnter(eng::PointerEventData& e) override;
    void OnPointerExit(eng::PointerEventData& e) override;
    void OnPointerDown(eng::PointerEventData& e) override;
    void OnPointerUp(eng::PointerEventData& e) override;
    void OnBeginDrag(eng::PointerEventData& e) override;
    void OnDrop(eng::PointerEventData& e) override;
    void OnSelect(eng::BaseEventData& e) override;
    void OnDeselect(eng::BaseEventData& e) override;

private:
    bool SelectLike() const;
    void RaiseFinished();
    template <typename F>
    void ForEachElement(F&& fn);

    // True from Play until all elements have finished or OnDisable ends the play; while it is
    // false, Update goes to sleep.
    bool isPlaying_ = false;
    // Keeps Update from raising onFinished twice for one play; Play clears it.
    bool didTriggerFinished_ = false;
    bool isInitialized_ = false;
    // Play clears this when the group has tweens; within this class only SetActivated can set it.
    bool activated_ = false;
};

}  // namespace MGGUI
