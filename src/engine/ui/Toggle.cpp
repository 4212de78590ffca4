/*
 * Holds an on/off state and keeps the toggles of a group exclusive. Every state change runs
 * through Toggle::Set(), which lets the group switch the others off; that calls Set() on each of
 * them in turn. Toggles are registered with their group only while enabled, and registeredWith_
 * remembers where, since the public group field can be reassigned directly.
 */
#include "engine/ui/Toggle.h"

#include <algorithm>

#include "engine/core/Reflection.h"
#include "engine/ui/Graphic.h"

namespace eng {

void Toggle::SetGroup(ToggleGroup* g) {
    if (registeredWith_.Get() != g)
        if (ToggleGroup* old = registeredWith_.Get()) old->UnregisterToggle(this);
    group = Ref<ToggleGroup>(g);
    registeredWith_.Reset();
    // An inactive toggle only stores the group; OnEnable() registers it later.
    if (g && isActiveAndEnabled()) {
        g->RegisterToggle(this);
        registeredWith_ = Ref<ToggleGroup>(g);
        // A toggle that joins while on wins over those already on.
        if (isOn_) g->NotifyToggleOn(this);
    }
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    if (ToggleGroup* g = group.Get()) {
        g->RegisterToggle(this);
        registeredWith_ = group;
    }
    PlayEffect(true);
}

void Toggle::Start() {
    // Settles the initial state without sending callbacks.
    if (ToggleGroup* g = group.Get(); g && isOn_) g->NotifyToggleOn(this, false);
}

void Toggle::OnDisable() {
    if (ToggleGroup* g = registeredWith_.Get()) g->UnregisterToggle(this);
    registeredWith_.Reset();
    Selectable::OnDisable();
}

void Toggle::Set(bool on, bool notify) {
    // Also ends the recursion through the group: toggles already off return at once.
    if (isOn_ == on) return;
    // Set before the group is asked, because AnyTogglesOn() and the other toggles' Set() calls
    // must see the new state.
    isOn_ = on;
    ToggleGroup* g = group.Get();
    if (g && isActiveAndEnabled()) {
        // Switching off the only toggle that is on is refused: isOn_ goes false, AnyTogglesOn()
        // finds none, and isOn_ is put back to true.
        if (isOn_ || (!g->AnyTogglesOn() && !g->allowSwitchOff)) {
            isOn_ = true;
            g->NotifyToggleOn(this, notify);
        }
    }
    PlayEffect(toggleTransition == ToggleTransition::None);
    // Sends the resulting state rather than the requested one, as the group may have overruled it.
    if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::PlayEffect(bool instant) {
    if (Graphic* g = graphic.Get()) g->CrossFadeAlpha(isOn_ ? 1.0f : 0.0f, instant ? 0.0f : 0.1f, true);
}

void Toggle::InternalToggle() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!isOn_);
}

void Toggle::OnPointerClick(PointerEventData& e) {
    if (e.button == PointerButton::Left) InternalToggle();
}

void Toggle::OnSubmit(BaseEventData&) { InternalToggle(); }

void ToggleGroup::RegisterToggle(Toggle* t) {
    // Duplicates are skipped, and registration order is kept; it decides which toggle counts as
    // first.
    for (auto& r : toggles_)
        if (r.Get() == t) return;
    toggles_.emplace_back(t);
}

void ToggleGroup::UnregisterToggle(Toggle* t) {
    std::erase_if(toggles_, [t](const Ref<Toggle>& r) { return !r || r.Get() == t; });
}

void ToggleGroup::NotifyToggleOn(Toggle* t, bool sendCallback) {
    // Walks a copy, since callbacks may register or unregister toggles and invalidate the
    // iterators.
    auto list = toggles_;
    for (auto& r : list) {
        Toggle* o = r.Get();
        if (!o || o == t) continue;
        if (sendCallback) o->SetIsOn(false);
        else o->SetIsOnWithoutNotify(false);
    }
}

bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(toggles_.begin(), toggles_.end(), [](const Ref<Toggle>& r) { return r && r->isOn(); });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (auto& r : toggles_)
        if (r && r->isOn()) out.push_back(r.Get());
    return out;
}

Toggle* ToggleGroup::GetFirstActiveToggle() const {
    auto a = ActiveToggles();
    return a.empty() ? nullptr : a.front();
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
    bool saved = allowSwitchOff;
    // Without this, Set() would refuse to switch the last toggle off.
    allowSwitchOff = true;
    auto list = toggles_;
    for (auto& r : list) {
        if (!r) continue;
        if (sendCallback) r->SetIsOn(false);
        else r->SetIsOnWithoutNotify(false);
    }
    allowSwitchOff = saved;
}

void ToggleGroup::EnsureValidState() {
    if (!allowSwitchOff && !AnyTogglesOn() && !toggles_.empty() && toggles_.front()) toggles_.front()->SetIsOn(true);
    // More than one on: keep the first.
    auto on = ActiveToggles();
    // The others are switched off with callbacks, so their listeners hear of it.
    if (on.size() > 1) NotifyToggleOn(on.front(), true);
}

// isOn is set through SetIsOn(), so a changed value runs the group logic and callbacks; group is
// written directly, leaving registration to OnEnable().
ENG_REFLECT {
    Reflection::Enum<Toggle::ToggleTransition>("Toggle.ToggleTransition",
                                               rttr::value("None", Toggle::ToggleTransition::None),
                                               rttr::value("Fade", Toggle::ToggleTransition::Fade));
    Reflect<Toggle>("Toggle")
        .Base<Selectable>()
        .Property("isOn", &Toggle::isOn, &Toggle::SetIsOn)
        .Field("toggleTransition", &Toggle::toggleTransition)
        .Field("graphic", &Toggle::graphic)
        .Field("group", &Toggle::group);
    Reflect<ToggleGroup>("ToggleGroup").Field("allowSwitchOff", &ToggleGroup::allowSwitchOff);
}

}  // namespace eng
