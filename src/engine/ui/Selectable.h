/*
 * Holds the state and settings shared by interactive widgets. Event handlers feed three private
 * flags, pointer inside, pointer down and selected, from which EvaluateAndTransition derives a
 * single SelectionState. Derived widgets extend the handlers and call the base version, so that
 * flags and registration stay correct. Enabled widgets are listed in one static vector, which
 * navigation uses to find neighbours.
 */
#pragma once
// Base of interactive widgets: interactable state, colour-tint or sprite-swap transitions,
// selection and key/controller navigation between widgets.

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Sprite.h"

namespace eng {

class Graphic;
class Image;

// The tint for each state, multiplied by colorMultiplier before use. fadeDuration is the length of
// a non-instant change; the instant ones use zero.
struct ColorBlock {
    Color normalColor{1.0f};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color selectedColor{0.96f, 0.96f, 0.96f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1.0f;
    float fadeDuration = 0.1f;
};

// Override sprites for the SpriteSwap transition. There is none for Normal, which shows the
// image's own sprite, and a null entry has the same effect for its state.
struct SpriteState {
    std::shared_ptr<Sprite> highlightedSprite;
    std::shared_ptr<Sprite> pressedSprite;
    std::shared_ptr<Sprite> selectedSprite;
    std::shared_ptr<Sprite> disabledSprite;
};

// Declared early because Navigation holds references to Selectable and is itself a member of it.
class Selectable;

struct Navigation {
    enum class Mode { None = 0, Horizontal = 1, Vertical = 2, Automatic = 3, Explicit = 4 };
    Mode mode = Mode::Automatic;
    // Read only in Explicit mode; the other modes search by position or do not navigate.
    Ref<Selectable> selectOnUp, selectOnDown, selectOnLeft, selectOnRight;
};

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler,
                   public IMoveHandler {
public:
    enum class Transition { None = 0, ColorTint = 1, SpriteSwap = 2, Animation = 3 };
    enum class SelectionState { Normal = 0, Highlighted = 1, Pressed = 2, Selected = 3, Disabled = 4 };

    Selectable();
    ~Selectable() override;

    bool interactable() const { return interactable_; }
    void SetInteractable(bool v);
    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    SpriteState spriteState;
    Ref<Graphic> targetGraphic;
    Navigation navigation;
    Navigation::Mode navigationMode() const { return navigation.mode; }
    void SetNavigationMode(Navigation::Mode m) { navigation.mode = m; }

    // Interactable itself and allowed by every canvas group above it.
    bool IsInteractable() const;
    // The result of the last evaluation, not computed on call, so a canvas group change shows up
    // only after RefreshAllStates.
    SelectionState currentSelectionState() const { return state_; }
    void Select();
    bool isPointerInside() const { return pointerInside_; }
    bool isPointerDown() const { return pointerDown_; }

    // dir need not have unit length; it is normalised before the search.
    Selectable* FindSelectable(Vector2 dir);
    Selectable* FindSelectableOnLeft();
    Selectable* FindSelectableOnRight();
    Selectable* FindSelectableOnUp();
    Selectable* FindSelectableOnDown();

    // In order of registration, and changed by enabling or disabling widgets, so do not hold
    // iterators across such calls.
    static const std::vector<Selectable*>& allSelectables() { return all_; }
    // Re-evaluates every widget's state (canvas groups may have changed); the UI system calls it.
    static void RefreshAllStates();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;
    void OnSelect(BaseEventData& e) override;
    void OnDeselect(BaseEventData& e) override;
    void OnMove(AxisEventData& e) override;

protected:
    void EvaluateAndTransition(bool instant = false);
    // The hook for a different look; it is called after state_ is updated, and also with Normal
    // from OnDisable.
    virtual void DoStateTransition(SelectionState state, bool instant);
    Image* targetImage() const;

private:
    void Navigate(AxisEventData& e, Selectable* target);
    bool interactable_ = true;
    bool pointerInside_ = false, pointerDown_ = false, hasSelection_ = false;
    SelectionState state_ = SelectionState::Normal;
    // False until a state has been evaluated since construction or the last OnDisable; it forces
    // the first evaluation through even when the result equals state_.
    bool stateApplied_ = false;
    // Non-owning pointers; OnDisable and the destructor remove them.
    static inline std::vector<Selectable*> all_;
};

}  // namespace eng
