/*
 * Carries the state of UI events from the event system to its handlers. A pointer's data outlives
 * a single event: the same object is kept from frame to frame with its press, drag, hover and
 * click state, and handlers get it by mutable reference. Move and submit events use short-lived
 * data instead.
 */
#pragma once
// What the event system tells handlers: the pointer, the raycast hit, the selection, the move.

#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

namespace eng {

class Graphic;
class GraphicRaycaster;
class EventSystem;

struct RaycastResult {
    Ref<SceneObject> gameObject;
    Graphic* graphic = nullptr;
    GraphicRaycaster* module = nullptr;
    float distance = 0.0f;
    int depth = 0;
    int sortingOrder = 0;
    // Place in the final sorted list, filled in by EventSystem::RaycastAll.
    int index = 0;
    Vector2 screenPosition{0.0f};
    // A default or cleared result holds no object, which stands for no hit.
    bool isValid() const { return static_cast<bool>(gameObject); }
    void Clear() { *this = RaycastResult{}; }
};

class BaseEventData {
public:
    virtual ~BaseEventData() = default;
    bool used() const { return used_; }
    void Use() { used_ = true; }
    void Reset() { used_ = false; }
    // The event system's current selection.
    SceneObject* selectedObject() const;

private:
    // Lets a handler tell the sender that the event is taken: EventSystem sends no cancel once
    // submit has used the shared event.
    bool used_ = false;
};

enum class PointerButton { Left = 0, Right = 1, Middle = 2 };
enum class MoveDirection { Left = 0, Up = 1, Right = 2, Down = 3, None = 4 };

class PointerEventData : public BaseEventData {
public:
    // Touches use their finger id; the mouse uses -1 (left), -2 (right), -3 (middle).
    int pointerId = -1;
    PointerButton button = PointerButton::Left;
    Vector2 position{0.0f};
    Vector2 delta{0.0f};
    Vector2 pressPosition{0.0f};
    Vector2 scrollDelta{0.0f};
    float clickTime = 0.0f;
    int clickCount = 0;
    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true;

    Ref<SceneObject> pointerEnter;
    Ref<SceneObject> pointerPress;
    // The object actually hit, while pointerPress is the one at or above it that took the press.
    Ref<SceneObject> rawPointerPress;
    Ref<SceneObject> pointerDrag;
    Ref<SceneObject> lastPress;
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    // Objects entered and not yet left, ancestors included.
    std::vector<Ref<SceneObject>> hovered;

    bool IsPointerMoving() const { return delta.x != 0.0f || delta.y != 0.0f; }
    bool IsScrolling() const { return scrollDelta.x != 0.0f || scrollDelta.y != 0.0f; }
};

class AxisEventData : public BaseEventData {
public:
    Vector2 moveVector{0.0f};
    MoveDirection moveDir = MoveDirection::None;
};

}  // namespace eng
