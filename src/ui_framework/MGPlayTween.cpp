/*
 * Starts a set of tweeners together and counts them back in as they finish. Play registers a
 * listener on each tweener and raises mActive; OnFinished removes that listener, lowers the count
 * and raises the event at zero. Separately, Update watches the tweeners' own state and hides the
 * target once they have all stopped after running forward.
 */
#include "ui_framework/MGPlayTween.h"

#include "engine/core/Reflection.h"
#include "ui_framework/UITweener.h"

namespace MGGUI {

MGPlayTween* MGPlayTween::current = nullptr;

namespace {
// Together with the component pointer this identifies the listener, so adding and removing must
// use the same key.
constexpr const char* kKey = "MGPlayTween.OnFinished";
}

void MGPlayTween::Start() {
    if (!tweenTarget) tweenTarget = gameObject();
}

void MGPlayTween::Trigger(CustomEventTriggerType forwardOn, CustomEventTriggerType backwardOn) {
    // Must come first: the click handler passes Manual as its backward trigger, so without this
    // return a click would play a Manual component backward.
    if (triggerCondition == CustomEventTriggerType::Manual) return;
    if (triggerCondition == forwardOn)
        Play(true);
    else if (triggerCondition == backwardOn)
        Play(false);
}

void MGPlayTween::Play(bool forward) {
    mActive = 0;
    // Play may be called before Start has filled in tweenTarget, hence the same fallback here.
    eng::SceneObject* target = tweenTarget ? tweenTarget : gameObject();
    if (!target->activeInHierarchy()) {
        // A target that is inactive, itself or through a parent, cancels the run unless the
        // component is set to enable it first.
        if (ifTargetDisabledOnPlay != EnableCondition::EnableThenPlay) return;
        target->SetActive(true);
    }
    if (tweenGroups.empty()) {
        if (whenFinished == DisableCondition::DisableAfterForward && tweenTarget) tweenTarget->SetActive(false);
        return;
    }
    bool activatedHere = false;
    for (UITweener* tw : tweenGroups) {
        // Empty slots are not counted, since nothing would ever report back for them.
        if (!tw) continue;
        if (!activatedHere && !target->activeSelf()) {
            target->SetActive(true);
            activatedHere = true;
        }
        ++mActive;
        auto listener = [this](UITweener* t) { OnFinished(t); };
        if (playDirection != AnimationOrTween::Direction::Toggle) {
            bool dir = forward;
            // Reverse flips the request: Play(false) then runs the tweener forward. Toggle uses
            // neither `forward` nor onActivation.
            if (playDirection == AnimationOrTween::Direction::Reverse) dir = !dir;
            // RestartIfNotPlaying rewinds a tweener that is idle but lets a running one carry on
            // from where it is.
            if (onActivation == ResetOnPlay::RestartTween ||
                (onActivation == ResetOnPlay::RestartIfNotPlaying && !tw->enabled())) {
                tw->Play(dir);
                tw->ResetToBeginning();
            }
            // Registered after the rewind and before the real start, so the listener is in place
            // when the run begins.
            tw->AddOnFinished(this, kKey, listener);
            tw->Play(dir);
        } else {
            tw->AddOnFinished(this, kKey, listener);
            tw->Toggle();
        }
    }
}

void MGPlayTween::OnFinished(UITweener* tweener) {
    if (tweener) tweener->RemoveOnFinished(this, kKey);  // one report per tweener and run
    // With three tweeners the count goes 3, 2, 1, 0 and the event is raised on the last report.
    // `current` is shared by all instances and is set just for the duration of the call, so a run
    // that completes inside another's onFinished does not raise its own event.
    if (--mActive == 0 && current == nullptr) {
        current = this;
        onFinished.Invoke();
        current = nullptr;
    }
}

void MGPlayTween::Update() {
    if (whenFinished == DisableCondition::DoNotDisable) return;
    // One tweener still enabled is enough to keep the target shown; directions are looked at after
    // all have stopped.
    for (UITweener* tw : tweenGroups)
        if (tw && tw->enabled()) return;
    // A tweener that last ran backward keeps the target active.
    for (UITweener* tw : tweenGroups)
        if (tw && tw->direction() != AnimationOrTween::Direction::Forward) return;
    if (tweenTarget) tweenTarget->SetActive(false);
}

ENG_REFLECT {
    using P = MGPlayTween;
    eng::Reflection::Enum<P::CustomEventTriggerType>(
        "MGPlayTween.CustomEventTriggerType", rttr::value("Manual", P::CustomEventTriggerType::Manual),
        rttr::value("OnClick", P::CustomEventTriggerType::OnClick),
        rttr::value("OnHoverEnter", P::CustomEventTriggerType::OnHoverEnter),
        rttr::value("OnHoverExit", P::CustomEventTriggerType::OnHoverExit),
        rttr::value("OnPress", P::CustomEventTriggerType::OnPress),
        rttr::value("OnRelease", P::CustomEventTriggerType::OnRelease),
        rttr::value("OnSelect", P::CustomEventTriggerType::OnSelect),
        rttr::value("OnDeselect", P::CustomEventTriggerType::OnDeselect),
        rttr::value("OnDrag", P::CustomEventTriggerType::OnDrag), rttr::value("OnDrop", P::CustomEventTriggerType::OnDrop));
    eng::Reflection::Enum<P::ResetOnPlay>("MGPlayTween.ResetOnPlay",
                                          rttr::value("ContinueFromCurrent", P::ResetOnPlay::ContinueFromCurrent),
                                          rttr::value("RestartTween", P::ResetOnPlay::RestartTween),
                                          rttr::value("RestartIfNotPlaying", P::ResetOnPlay::RestartIfNotPlaying));
    eng::Reflect<P>("MGPlayTween")
        .Field("tweenTarget", &P::tweenTarget)
        .Field("tweenGroups", &P::tweenGroups)
        .Field("triggerCondition", &P::triggerCondition)
        .Field("playDirection", &P::playDirection)
        .Field("ifTargetDisabledOnPlay", &P::ifTargetDisabledOnPlay)
        .Field("onActivation", &P::onActivation)
        .Field("whenFinished", &P::whenFinished)
        .Method("PlayForward", &P::PlayForward);
}

}  // namespace MGGUI
