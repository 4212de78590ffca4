/*
 * Turns pointer, selection and move events into one visual state per widget and moves selection
 * between widgets. The handlers only update flags and then call EvaluateAndTransition, which picks
 * the state and, when it has changed, hands it to DoStateTransition to tint the graphic or swap
 * its sprite. Widgets enter the shared list all_ in OnEnable and leave it in OnDisable;
 * FindSelectable searches that list for neighbours and RefreshAllStates walks it.
 */
#include "engine/ui/Selectable.h"

#include <algorithm>
#include <limits>

#include "engine/core/Reflection.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace eng {

Selectable::Selectable() = default;
// Erasing again is harmless if OnDisable already removed the entry, and it ensures the raw pointer
// in all_ never outlives the widget.
Selectable::~Selectable() { std::erase(all_, this); }

void Selectable::Awake() {
    // A graphic that was assigned beforehand wins; otherwise the one on this same object is used,
    // if there is one.
    if (!targetGraphic) targetGraphic = Ref<Graphic>(GetComponent<Graphic>());
}

void Selectable::OnEnable() {
    // The search keeps each widget in the list once, however often it is enabled.
    if (std::find(all_.begin(), all_.end(), this) == all_.end()) all_.push_back(this);
    // OnDisable cleared hasSelection_, so it is restored here when the event system already holds
    // this object as its selection.
    if (EventSystem* es = EventSystem::current(); es && es->currentSelectedGameObject() == gameObject())
        hasSelection_ = true;
    // Instant, so a widget that appears does not fade in from an older tint.
    EvaluateAndTransition(true);
}

void Selectable::OnDisable() {
    std::erase(all_, this);
    pointerInside_ = pointerDown_ = hasSelection_ = false;
    // Makes the next evaluation apply its result even if it equals the old state_, since the
    // graphic is reset to Normal below without state_ being updated.
    stateApplied_ = false;
    // Leave the graphic as a normal, non-selected widget would show it.
    DoStateTransition(SelectionState::Normal, true);
}

void Selectable::SetInteractable(bool v) {
    if (interactable_ == v) return;
    interactable_ = v;
    // A widget that can no longer be used must not keep the selection, or key input would go on
    // being aimed at it.
    if (!v)
        if (EventSystem* es = EventSystem::current(); es && es->currentSelectedGameObject() == gameObject())
            es->SetSelectedGameObject(nullptr);
    EvaluateAndTransition();
}

bool Selectable::IsInteractable() const {
    // The widget's own flag is tested first, so the canvas groups are consulted only when it is
    // set.
    return interactable_ && CanvasGroup::AllowsInteraction(gameObject());
}

void Selectable::RefreshAllStates() {
    // A copy is walked because DoStateTransition is virtual: an override that enables or disables
    // a widget would change all_ and invalidate the loop's iterators.
    auto list = all_;
    for (Selectable* s : list) s->EvaluateAndTransition();
}

// Derives the state afresh from the flags, in order of precedence: Disabled, Pressed, Selected,
// Highlighted, Normal. For example, a selected widget with the pointer over it shows Selected, and
// holding the button down on it shows Pressed until release.
void Selectable::EvaluateAndTransition(bool instant) {
    SelectionState s = SelectionState::Normal;
    if (!IsInteractable()) s = SelectionState::Disabled;
    else if (pointerDown_) s = SelectionState::Pressed;
    else if (hasSelection_) s = SelectionState::Selected;
    else if (pointerInside_) s = SelectionState::Highlighted;
    // Repeated events and RefreshAllStates calls stop here when nothing changed, so a running fade
    // is not restarted.
    if (s == state_ && stateApplied_) return;
    state_ = s;
    stateApplied_ = true;
    if (gameObject()->activeInHierarchy()) DoStateTransition(s, instant);
}

// Null when there is no target graphic or when it is not an Image; sprite swapping then does
// nothing.
Image* Selectable::targetImage() const { return dynamic_cast<Image*>(targetGraphic.Get()); }

void Selectable::DoStateTransition(SelectionState state, bool instant) {
    // Normal keeps these starting values: the normal colour and a null sprite, which clears any
    // override.
    Color tint = colors.normalColor;
    std::shared_ptr<Sprite> sprite;
    switch (state) {
        case SelectionState::Normal: break;
        case SelectionState::Highlighted: tint = colors.highlightedColor; sprite = spriteState.highlightedSprite; break;
        case SelectionState::Pressed: tint = colors.pressedColor; sprite = spriteState.pressedSprite; break;
        case SelectionState::Selected: tint = colors.selectedColor; sprite = spriteState.selectedSprite; break;
        case SelectionState::Disabled: tint = colors.disabledColor; sprite = spriteState.disabledSprite; break;
    }
    if (transition == Transition::ColorTint) {
        if (Graphic* g = targetGraphic.Get())
            g->CrossFadeColor(tint * colors.colorMultiplier, instant ? 0.0f : colors.fadeDuration, true, true);
    } else if (transition == Transition::SpriteSwap) {
        // Normal shows the image's own sprite again (no override).
        if (Image* img = targetImage()) img->SetOverrideSprite(sprite);
    }
}

void Selectable::Select() {
    EventSystem* es = EventSystem::current();
    // The alreadySelecting check keeps a selection callback from starting another selection change
    // inside the one in progress.
    if (!es || es->alreadySelecting()) return;
    es->SetSelectedGameObject(gameObject());
}

void Selectable::OnPointerDown(PointerEventData& e) {
    if (e.button != PointerButton::Left) return;
    // A click moves selection here only if the widget takes part in navigation; with mode None it
    // still shows Pressed but leaves the current selection alone.
    if (IsInteractable() && navigation.mode != Navigation::Mode::None)
        if (EventSystem* es = EventSystem::current()) es->SetSelectedGameObject(gameObject(), e);
    // Recorded even when not interactable; Disabled outranks it in the evaluation, so no pressed
    // look appears.
    pointerDown_ = true;
    EvaluateAndTransition();
}

void Selectable::OnPointerUp(PointerEventData& e) {
    if (e.button != PointerButton::Left) return;
    // With the press gone, the state falls back to Selected, Highlighted or Normal according to
    // the remaining flags.
    pointerDown_ = false;
    EvaluateAndTransition();
}

void Selectable::OnPointerEnter(PointerEventData&) {
    pointerInside_ = true;
    EvaluateAndTransition();
}

void Selectable::OnPointerExit(PointerEventData&) {
    pointerInside_ = false;
    EvaluateAndTransition();
}

void Selectable::OnSelect(BaseEventData&) {
    hasSelection_ = true;
    EvaluateAndTransition();
}

void Selectable::OnDeselect(BaseEventData&) {
    hasSelection_ = false;
    EvaluateAndTransition();
}

void Selectable::Navigate(AxisEventData& e, Selectable* target) {
    // The event is used up only when there is somewhere to go; with a null or inactive target it
    // stays unused and the selection does not change.
    if (target && target->isActiveAndEnabled()) {
        e.Use();
        if (EventSystem* es = EventSystem::current()) es->SetSelectedGameObject(target->gameObject(), e);
    }
}

void Selectable::OnMove(AxisEventData& e) {
    switch (e.moveDir) {
        case MoveDirection::Left: Navigate(e, FindSelectableOnLeft()); break;
        case MoveDirection::Right: Navigate(e, FindSelectableOnRight()); break;
        case MoveDirection::Up: Navigate(e, FindSelectableOnUp()); break;
        case MoveDirection::Down: Navigate(e, FindSelectableOnDown()); break;
        case MoveDirection::None: break;
    }
}

// Finds the best neighbour in a direction by scoring each candidate as dot / distance², which
// favours near widgets and those straight ahead. Moving right, a centre at offset (100, 0) scores
// 100 / 10000 = 0.01, while one at (100, 100) scores 100 / 20000 = 0.005 and loses. Returns null
// when nothing lies that way.
Selectable* Selectable::FindSelectable(Vector2 dir) {
    dir = Vec::Normalize(Vector3(dir, 0.0f));
    auto* rt = dynamic_cast<RectTransform*>(transform());
    if (!rt) return nullptr;
    Rect me = rt->worldRect();
    // Start from the edge of this widget facing the direction.
    Vector2 from = me.center() + Vector2(dir.x * me.width * 0.5f, dir.y * me.height * 0.5f);
    float best = -std::numeric_limits<float>::infinity();
    Selectable* bestSel = nullptr;
    for (Selectable* s : all_) {
        // Skips this widget, those that cannot be used, and those that opted out of navigation.
        if (s == this || !s->IsInteractable() || s->navigation.mode == Navigation::Mode::None) continue;
        auto* srt = dynamic_cast<RectTransform*>(s->transform());
        if (!srt) continue;
        Vector2 v = srt->worldRect().center() - from;
        float dot = v.x * dir.x + v.y * dir.y;
        // Drops centres behind or level with the starting edge; it also rules out a zero offset,
        // which would divide by zero below.
        if (dot <= 0.0f) continue;
        float score = dot / (v.x * v.x + v.y * v.y);
        // Strictly greater, so on a tie the widget registered earlier in all_ is kept.
        if (score > best) {
            best = score;
            bestSel = s;
        }
    }
    return bestSel;
}

Selectable* Selectable::FindSelectableOnLeft() {
    // Explicit mode returns the assigned neighbour as it is, possibly null, with no geometric
    // search and no fallback; Navigate then checks that it is active.
    if (navigation.mode == Navigation::Mode::Explicit) return navigation.selectOnLeft.Get();
    if (navigation.mode == Navigation::Mode::Horizontal || navigation.mode == Navigation::Mode::Automatic)
        return FindSelectable(Vector2(-1, 0));
    return nullptr;
}
Selectable* Selectable::FindSelectableOnRight() {
    if (navigation.mode == Navigation::Mode::Explicit) return navigation.selectOnRight.Get();
    if (navigation.mode == Navigation::Mode::Horizontal || navigation.mode == Navigation::Mode::Automatic)
        return FindSelectable(Vector2(1, 0));
    return nullptr;
}
Selectable* Selectable::FindSelectableOnUp() {
    if (navigation.mode == Navigation::Mode::Explicit) return navigation.selectOnUp.Get();
    // Up and down search only in Vertical and Automatic modes, so a Horizontal widget returns null
    // here and the move event is left unused.
    if (navigation.mode == Navigation::Mode::Vertical || navigation.mode == Navigation::Mode::Automatic)
        return FindSelectable(Vector2(0, 1));
    return nullptr;
}
Selectable* Selectable::FindSelectableOnDown() {
    if (navigation.mode == Navigation::Mode::Explicit) return navigation.selectOnDown.Get();
    if (navigation.mode == Navigation::Mode::Vertical || navigation.mode == Navigation::Mode::Automatic)
        return FindSelectable(Vector2(0, -1));
    return nullptr;
}

// The interactable property is written through SetInteractable, so setting it by reflection also
// drops the selection and updates the look. The others are bound as plain fields, with no such
// step attached.
ENG_REFLECT {
    Reflect<ColorBlock>("ColorBlock")
        .Field("normalColor", &ColorBlock::normalColor)
        .Field("highlightedColor", &ColorBlock::highlightedColor)
        .Field("pressedColor", &ColorBlock::pressedColor)
        .Field("selectedColor", &ColorBlock::selectedColor)
        .Field("disabledColor", &ColorBlock::disabledColor)
        .Field("colorMultiplier", &ColorBlock::colorMultiplier)
        .Field("fadeDuration", &ColorBlock::fadeDuration);
    Reflect<SpriteState>("SpriteState")
        .Field("highlightedSprite", &SpriteState::highlightedSprite)
        .Field("pressedSprite", &SpriteState::pressedSprite)
        .Field("selectedSprite", &SpriteState::selectedSprite)
        .Field("disabledSprite", &SpriteState::disabledSprite);
    Reflection::Enum<Navigation::Mode>("Navigation.Mode", rttr::value("None", Navigation::Mode::None),
                                       rttr::value("Horizontal", Navigation::Mode::Horizontal),
                                       rttr::value("Vertical", Navigation::Mode::Vertical),
                                       rttr::value("Automatic", Navigation::Mode::Automatic),
                                       rttr::value("Explicit", Navigation::Mode::Explicit));
    Reflect<Navigation>("Navigation")
        .Field("mode", &Navigation::mode)
        .Field("selectOnUp", &Navigation::selectOnUp)
        .Field("selectOnDown", &Navigation::selectOnDown)
        .Field("selectOnLeft", &Navigation::selectOnLeft)
        .Field("selectOnRight", &Navigation::selectOnRight);
    Reflection::Enum<Selectable::Transition>(
        "Selectable.Transition", rttr::value("None", Selectable::Transition::None),
        rttr::value("ColorTint", Selectable::Transition::ColorTint),
        rttr::value("SpriteSwap", Selectable::Transition::SpriteSwap),
        rttr::value("Animation", Selectable::Transition::Animation));
    Reflect<Selectable>("Selectable")
        .Property("interactable", &Selectable::interactable, &Selectable::SetInteractable)
        .Field("transition", &Selectable::transition)
        .Field("colors", &Selectable::colors)
        .Field("spriteState", &Selectable::spriteState)
        .Field("targetGraphic", &Selectable::targetGraphic)
        .Field("navigation", &Selectable::navigation)
        .Method("Select", &Selectable::Select);
}

}  // namespace eng
