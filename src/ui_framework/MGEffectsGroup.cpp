/*
 * Runs a group's effects from trigger to finish. Start and the event handlers compare
 * triggerCondition and call Play, which prepares the tween fabs if needed, deals with an inactive
 * target and starts each element or arms its delay. Update then ticks the elements and raises
 * onFinished when all have ended. Between plays Update sleeps, and Play has to wake it. OnDisable
 * can also end a play.
 */
#include "ui_framework/MGEffectsGroup.h"

#include <random>

#include <fmt/format.h>

#include "engine/core/Reflection.h"
#include "ui_framework/MGTweenFab.h"

namespace MGGUI {

bool MGEffectsGroup::SelectIsAlsoHover = false;

std::unordered_map<const eng::SceneObject*, std::map<std::string, eng::Ref<MGTweenFab>>>&
MGEffectsGroup::tweenFabInstances() {
    // Built on the first call, so the map is ready even if another static object's constructor
    // asks for it.
    static std::unordered_map<const eng::SceneObject*, std::map<std::string, eng::Ref<MGTweenFab>>> instances;
    return instances;
}

namespace {
// Spreads 128 random bits over groups of 8, 4, 4, 4 and 12 hex digits: the first three come from a
// (32, 16 and 16 bits), the last two from b (16 and 48 bits). No bits are fixed to mark a version.
std::string NewGuid() {
    static std::mt19937_64 rng{std::random_device{}()};
    const uint64_t a = rng(), b = rng();
    return fmt::format("{:08x}-{:04x}-{:04x}-{:04x}-{:012x}", static_cast<uint32_t>(a >> 32),
                       static_cast<uint32_t>((a >> 16) & 0xffff), static_cast<uint32_t>(a & 0xffff),
                       static_cast<uint32_t>(b >> 48), b & 0xffffffffffffULL);
}
}  // namespace

MGEffectsGroup::MGEffectsGroup() : editorGuid(NewGuid()) { SetFrameCallbacks(eng::kUpdate); }

// Visits the lists in a fixed order, tweens first and customs last. The casts give fn one
// parameter type for all of them, so a plain lambda on MGPlayableObject is enough.
template <typename F>
void MGEffectsGroup::ForEachElement(F&& fn) {
    for (auto& e : tweens) fn(static_cast<MGPlayableObject&>(e));
    for (auto& e : audios) fn(static_cast<MGPlayableObject&>(e));
    for (auto& e : animations) fn(static_cast<MGPlayableObject&>(e));
    for (auto& e : particleSystems) fn(static_cast<MGPlayableObject&>(e));
    for (auto& e : customs) fn(e);
}

// Links each tween element to a fab instance, once per group. If two groups animate the same
// target with a template named "Fade", the first registers its instance under that name and the
// second is handed the same one. Elements added to tweens after this has run are not linked by a
// later call.
void MGEffectsGroup::Init() {
    if (isInitialized_) return;
    if (!tweenTarget) tweenTarget = gameObject();
    // A reference into the shared map, so that registering a name below is seen by other groups
    // with this target. References to unordered_map values stay valid when other targets are
    // added.
    auto& names = tweenFabInstances()[tweenTarget];
    for (auto& element : tweens) {
        // An element without a template has no name to share its instance under; it stays idle.
        if (!element.tweenFab) continue;
        const std::string name = element.TweenFabName();
        auto it = names.find(name);
        // A registered instance that has since been destroyed counts as none.
        MGTweenFab* found = it != names.end() ? it->second.Get() : nullptr;
        MGTweenFab* made = element.InitTweenFab(this, found);
        // Registers a new instance, or replaces an entry whose instance has been destroyed.
        if (!found && made) names[name] = made;
    }
    isInitialized_ = true;
}

void MGEffectsGroup::RaiseFinished() { onFinished.Invoke(); }

void MGEffectsGroup::Play(bool forward) {
    if (!isInitialized_) Init();
    if (tweenTarget && !tweenTarget->activeInHierarchy()) {
        // Reached only when the target is inactive. The last two cases start nothing but still
        // raise onFinished, so that a caller waiting for the end is not left hanging; the playing
        // flags keep their values.
        switch (ifTargetDisabledOnPlay) {
            case EnableCondition::EnableThenPlay:
                tweenTarget->SetActive(true);
                break;
            case EnableCondition::PlayAnyway:
                break;
            case EnableCondition::DoNothing:
            case EnableCondition::IgnoreDisabledState:
                RaiseFinished();
                return;
        }
    }
    if (!tweens.empty())
        activated_ = false;
    else if (whenFinished == DisableCondition::DisableAfterForward && tweenTarget)
        tweenTarget->SetActive(false);

    // Clearing didTriggerFinished_ arms onFinished for this play. If Play is called again while
    // elements are still running, the two plays share one onFinished at the end.
    isPlaying_ = true;
    SetUpdateAsleep(false);
    didTriggerFinished_ = false;

    // Element counts are fixed before starting: a start must not grow the lists under us.
    const size_t nTweens = tweens.size(), nAudios = audios.size(), nAnims = animations.size(),
                 nParticles = particleSystems.size(), nCustoms = customs.size();
    // A delayed element is only armed here: with a startDelay of 0.5, timeToPlay becomes 0.5, the
    // direction is remembered and PlayInternal is not called yet. Playing again sets the full
    // delay anew.
    auto start = [forward](MGPlayableObject& e) {
        if (e.startDelay != 0.0f) {
            e.timeToPlay = e.startDelay;
            e.cachedPlayDirection = forward;
            e.playAfterTime = true;
        } else {
            e.PlayInternal(forward);
        }
    };
    // The second test in each loop covers a start that shortens the list, where the count taken
    // above would run past the end.
    for (size_t i = 0; i < nTweens && i < tweens.size(); ++i) start(tweens[i]);
    for (size_t i = 0; i < nAudios && i < audios.size(); ++i) start(audios[i]);
    for (size_t i = 0; i < nAnims && i < animations.size(); ++i) start(animations[i]);
    for (size_t i = 0; i < nParticles && i < particleSystems.size(); ++i) start(particleSystems[i]);
    for (size_t i = 0; i < nCustoms && i < customs.size(); ++i) start(customs[i]);
}

void MGEffectsGroup::Update() {
    // Idle until the next play: most of a screen's groups are, most frames.
    if (!isPlaying_) {
        // Play wakes the updates again; without that call a new play would never be ticked.
        SetUpdateAsleep(true);
        return;
    }

    if (whenFinished == DisableCondition::DisableAfterForward) {
        // A fab component stays enabled after its tweeners end, so it runs while one of them does; a
        // start still waiting on its delay counts as running.
        bool anyEnabled = false;
        // Only tweens keep the target shown; a sound or particle system that is still running does
        // not hold it back. With no tweens the target counts as ready to be hidden.
        for (auto& e : tweens) {
            MGTweenFab* fab = e.tweenFabInstance();
            if (e.playAfterTime || (fab && fab->enabled() && fab->IsRunning())) {
                anyEnabled = true;
                break;
            }
        }
        if (!anyEnabled) {
            // Every tween must have played forward. After a reverse play the target stays active,
            // and one element with another direction is enough for that.
            bool allForward = true;
            for (auto& e : tweens)
                if (e.playDirection != AnimationOrTween::Direction::Forward) allForward = false;
            if (allForward && tweenTarget) tweenTarget->SetActive(false);
        }
    }
    // Deactivating our own object above disables us and ends the play through OnDisable.
    if (!isPlaying_ || !gameObject()->activeInHierarchy()) return;

    // Ticking comes before the finish test so that the test sees this frame's state.
    ForEachElement([](MGPlayableObject& e) { e.Tick(); });

    // A tick may have led to this object being disabled, in which case OnDisable can already have
    // raised onFinished.
    if (didTriggerFinished_) return;

    bool allFinished = true;
    // An element whose delayed start is still pending has not run yet, so it is not finished.
    auto check = [&allFinished](MGPlayableObject& e) {
        if (allFinished && (e.playAfterTime || !e.IsFinished())) allFinished = false;
    };
    // With no elements in any list the flag stays true, so an empty group finishes on its first
    // update after Play.
    ForEachElement(check);
    if (allFinished) {
        // Both flags are set before the event is raised. A listener may call Play from onFinished,
        // and setting them afterwards would wipe out the new play's state.
        isPlaying_ = false;
        didTriggerFinished_ = true;
        RaiseFinished();
    }
}

// With raiseOnFinishedOnDisable set, this ends the play and raises onFinished, whether or not a
// play was running. Without it the flags stay untouched, so an interrupted play carries on once
// updates resume.
void MGEffectsGroup::OnDisable() {
    if (!raiseOnFinishedOnDisable) return;
    isPlaying_ = false;
    didTriggerFinished_ = true;
    RaiseFinished();
}

void MGEffectsGroup::Start() {
    // Links the fabs before the first trigger arrives; if Play came earlier, this has been done
    // already.
    if (!isInitialized_) Init();
    if (triggerCondition == CustomEventTriggerType::PlayOnStart) Play(true);
}

void MGEffectsGroup::ResetTweensManual() {
    // The elements need their fab instances linked before they can be reset, and this may be
    // called before Start.
    if (!isInitialized_) Init();
    for (auto& e : tweens) e.ResetTweensManual();
}

// Numbering restarts at 0 in each list, so the first tween and the first sound both get index 0.
void MGEffectsGroup::UpdateNames() {
    for (size_t i = 0; i < tweens.size(); ++i) tweens[i].UpdateName(static_cast<int>(i));
    for (size_t i = 0; i < audios.size(); ++i) audios[i].UpdateName(static_cast<int>(i));
    for (size_t i = 0; i < animations.size(); ++i) animations[i].UpdateName(static_cast<int>(i));
    for (size_t i = 0; i < particleSystems.size(); ++i) particleSystems[i].UpdateName(static_cast<int>(i));
    for (size_t i = 0; i < customs.size(); ++i) customs[i].UpdateName(static_cast<int>(i));
}

// Trigger handlers -------------------------------------------------------------------------------

bool MGEffectsGroup::SelectLike() const {
    // SelectIsAlsoHover makes selection stand in for hovering: groups set to OnHoverEnter then
    // play on select and play back on deselect, as they would for a pointer.
    return triggerCondition == CustomEventTriggerType::OnSelect ||
           (triggerCondition == CustomEventTriggerType::OnHoverEnter && SelectIsAlsoHover);
}

using T = MGEffectsGroup::CustomEventTriggerType;

void MGEffectsGroup::OnPointerClick(eng::PointerEventData&) {
    if (triggerCondition == T::OnClick) Play(true);
}

// Enter and exit are opposites: a group set to one plays forward on it and, with alsoPlayReverse,
// backward on the other. Press and release below follow the same scheme.
void MGEffectsGroup::OnPointerEnter(eng::PointerEventData&) {
    if (triggerCondition == T::OnHoverEnter)
        Play(true);
    else if (triggerCondition == T::OnHoverExit && alsoPlayReverse)
        Play(false);
}

void MGEffectsGroup::OnPointerExit(eng::PointerEventData&) {
    if (triggerCondition == T::OnHoverExit)
        Play(true);
    else if (triggerCondition == T::OnHoverEnter && alsoPlayReverse)
        Play(false);
}

void MGEffectsGroup::OnPointerDown(eng::PointerEventData&) {
    if (triggerCondition == T::OnPress)
        Play(true);
    else if (triggerCondition == T::OnRelease && alsoPlayReverse)
        Play(false);
}

void MGEffectsGroup::OnPointerUp(eng::PointerEventData&) {
    if (triggerCondition == T::OnRelease)
        Play(true);
    else if (triggerCondition == T::OnPress && alsoPlayReverse)
        Play(false);
}

void MGEffectsGroup::OnBeginDrag(eng::PointerEventData&) {
    if (triggerCondition == T::OnDrag)
        Play(true);
    else if (triggerCondition == T::OnDrop && alsoPlayReverse)
        Play(false);
}

// A group set to OnDrag plays back on a drop whatever alsoPlayReverse says; the flag matters only
// for OnDrop groups, which play back when a drag begins.
void MGEffectsGroup::OnDrop(eng::PointerEventData&) {
    if (triggerCondition == T::OnDrag)
        Play(false);
    else if (triggerCondition == T::OnDrop && alsoPlayReverse)
        Play(true);
}

void MGEffectsGroup::OnSelect(eng::BaseEventData&) {
    if (SelectLike())
        Play(true);
    else if (triggerCondition == T::OnDeselect && alsoPlayReverse)
        Play(false);
}

// Select groups play back here without asking alsoPlayReverse, so each selection is undone when it
// ends.
void MGEffectsGroup::OnDeselect(eng::BaseEventData&) {
    if (SelectLike())
        Play(false);
    else if (triggerCondition == T::OnDeselect && alsoPlayReverse)
        Play(true);
}

// Makes the enums, settings and element lists known by name. The guid and the private state flags
// have no entry, so reflection does not reach them.
ENG_REFLECT {
    using G = MGEffectsGroup;
    eng::Reflection::Enum<G::CustomEventTriggerType>(
        "MGEffectsGroup.CustomEventTriggerType", rttr::value("Manual", T::Manual), rttr::value("OnClick", T::OnClick),
        rttr::value("OnHoverEnter", T::OnHoverEnter), rttr::value("OnHoverExit", T::OnHoverExit),
        rttr::value("OnPress", T::OnPress), rttr::value("OnRelease", T::OnRelease),
        rttr::value("OnSelect", T::OnSelect), rttr::value("OnDeselect", T::OnDeselect),
        rttr::value("OnDrag", T::OnDrag), rttr::value("OnDrop", T::OnDrop),
        rttr::value("PlayOnStart", T::PlayOnStart));
    eng::Reflection::Enum<G::ResetOnPlay>("MGEffectsGroup.ResetOnPlay",
                                          rttr::value("ContinueFromCurrent", G::ResetOnPlay::ContinueFromCurrent),
                                          rttr::value("RestartTween", G::ResetOnPlay::RestartTween),
                                          rttr::value("RestartIfNotPlaying", G::ResetOnPlay::RestartIfNotPlaying));
    eng::Reflection::Enum<EnableCondition>("EnableCondition", rttr::value("DoNothing", EnableCondition::DoNothing),
                                           rttr::value("EnableThenPlay", EnableCondition::EnableThenPlay),
                                           rttr::value("IgnoreDisabledState", EnableCondition::IgnoreDisabledState),
                                           rttr::value("PlayAnyway", EnableCondition::PlayAnyway));
    eng::Reflection::Enum<DisableCondition>("DisableCondition",
                                            rttr::value("DoNotDisable", DisableCondition::DoNotDisable),
                                            rttr::value("DisableAfterForward", DisableCondition::DisableAfterForward));
    eng::Reflect<G>("MGEffectsGroup")
        .Field("groupName", &G::groupName)
        .Field("tweenTarget", &G::tweenTarget)
        .Field("triggerCondition", &G::triggerCondition)
        .Field("alsoPlayReverse", &G::alsoPlayReverse)
        .Field("ifTargetDisabledOnPlay", &G::ifTargetDisabledOnPlay)
        .Field("onActivation", &G::onActivation)
        .Field("raiseOnFinishedOnDisable", &G::raiseOnFinishedOnDisable)
        .Field("whenFinished", &G::whenFinished)
        .Field("tweens", &G::tweens)
        .Field("audios", &G::audios)
        .Field("animations", &G::animations)
        .Field("particleSystems", &G::particleSystems)
        .Field("customs", &G::customs)
        .Method("PlayForward", &G::PlayForward)
        .Method("PlayReverse", &G::PlayReverse)
        .Method("ResetTweensManual", &G::ResetTweensManual);
}

}  // namespace MGGUI
