/*
 * Fills the popup's stat rows and plays its effects. isShowing_ guards both directions:
 * ShowRoutine leaves early when the popup is already shown, and Hide does nothing when it isn't.
 * Unset references are skipped.
 */
#include "economy/offers/BoostView.h"

#include <fmt/format.h>

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"
#include "ui_framework/MGEffectsGroup.h"

namespace {
void PlayAll(const std::vector<eng::Ref<MGGUI::MGEffectsGroup>>& groups) {
    for (const auto& g : groups)
        if (MGGUI::MGEffectsGroup* e = g.Get()) e->PlayForward();
}
}  // namespace

std::string BoostView::StatUpgradeDescription::Format(float value) { return fmt::format("{:.7g}", value); }

void BoostView::StatUpgradeDescription::SetTitle(const std::string& newTitle) {
    if (eng::SceneObject* o = container.Get()) o->SetActive(!newTitle.empty());
    if (eng::Text* t = textTitle.Get()) t->SetText(newTitle);
}

void BoostView::StatUpgradeDescription::SetValues(float currentValue, float addedValue) {
    if (eng::Text* t = textCurrentValue.Get()) t->SetText(Format(currentValue));
    if (eng::Text* t = textAddedValue.Get()) t->SetText(addedValue == 0.0f ? "" : "+" + Format(addedValue));
}

eng::Routine BoostView::ShowRoutine() {
    if (isShowing_) co_return;
    // The in effects start a frame later, and IsShowing() stays false until then.
    co_await eng::NextFrame{};
    isShowing_ = true;
    PlayAll(inEffects);
}

// Plays the out effects but leaves the object active, unlike HideImmediate.
void BoostView::Hide() {
    if (!isShowing_) return;
    isShowing_ = false;
    PlayAll(outEffects);
}

void BoostView::HideImmediate() {
    // Cleared here too, or the next ShowRoutine would return at once.
    isShowing_ = false;
    if (eng::SceneObject* o = gameObject()) o->SetActive(false);
}

ENG_REFLECT {
    using D = BoostView::StatUpgradeDescription;
    eng::Reflect<D>("BoostView.StatUpgradeDescription")
        .Field("container", &D::container)
        .Field("textTitle", &D::textTitle)
        .Field("textCurrentValue", &D::textCurrentValue)
        .Field("textAddedValue", &D::textAddedValue);
    eng::Reflect<BoostView>("BoostView")
        .Field("inEffects", &BoostView::inEffects)
        .Field("outEffects", &BoostView::outEffects)
        .Method("Hide", &BoostView::Hide);
}
