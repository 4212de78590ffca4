#pragma once
// Routes pointer, touch and key input to UI objects: raycasts in drawing order, hover, press,
// click, drag and drop, scroll, and the current selection with move, submit and cancel.

#include <map>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/EventData.h"

namespace eng {

// A source of hits outside the canvases (objects of the 3D world under the pointer). Its hits
// come after every canvas hit: the interface always lies over the world.
class IWorldRaycaster {
public:
    virtual ~IWorldRaycaster() = default;
    virtual void RaycastWorld(const PointerEventData& data, std::vector<RaycastResult>& out) = 0;
};

class EventSystem : public Component {
public:
    static void AddWorldRaycaster(IWorldRaycaster* r);
    static void RemoveWorldRaycaster(IWorldRaycaster* r);

    EventSystem();
    ~EventSystem() override;
    // The first enabled event system, or null.
    static EventSystem* current();

    Ref<SceneObject> firstSelectedGameObject;
    bool sendNavigationEvents = true;
    // Pixels a pointer must travel before a drag begins.
    int pixelDragThreshold = 10;
    // Time within which a second press counts as a double click.
    float doubleClickTime = 0.3f;

    SceneObject* currentSelectedGameObject() const { return selected_.Get(); }
    void SetSelectedGameObject(SceneObject* o);
    void SetSelectedGameObject(SceneObject* o, BaseEventData& data);
    bool alreadySelecting() const { return selecting_; }
    // Threshold for a physical distance at the screen's dpi, rounded toward zero.
    static int DragThresholdForDistance(float centimetres, float dpi);
    void SetDragThresholdFromDpi(float centimetres);

    // Every hit under the pointer over all canvases, topmost first.
    void RaycastAll(const PointerEventData& data, std::vector<RaycastResult>& out);
    // Whether a pointer (mouse -1 by default, or a finger id) is over a UI object.
    bool IsPointerOverGameObject(int pointerId = -1) const;
    // Sets the current raycast of a pointer at a position (for tests and code that fakes input).
    RaycastResult RaycastAt(Vector2 screenPosition);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    // Processes this frame's input; the UI system calls it once per frame.
    void Process();

private:
    PointerEventData& GetPointer(int id, bool& created);
    void ProcessTouches();
    void ProcessMouse();
    void ProcessPress(PointerEventData& e, bool pressed, bool released);
    void ProcessMove(PointerEventData& e);
    void ProcessDrag(PointerEventData& e);
    void HandlePointerExitAndEnter(PointerEventData& e, SceneObject* newEnter);
    void DeselectIfSelectionChanged(SceneObject* current, BaseEventData& data);
    void ProcessNavigation();
    void ReleaseAll();

    Ref<SceneObject> selected_;
    bool selecting_ = false;
    std::map<int, std::unique_ptr<PointerEventData>> pointers_;
    float lastMoveTime_ = -1.0f;
    static inline std::vector<EventSystem*> systems_;
    static inline std::vector<IWorldRaycaster*> worldRaycasters_;
};

}  // namespace eng
