/*
 * Turns input into UI events. Process first updates the selected object, then runs either the
 * touches or the mouse, then keyboard navigation. Each pointer is raycast, and its front hit
 * drives press, hover and drag handling in that order, with the state between frames kept in
 * pointers_ under the pointer's id. Enabled systems share the static list systems_, whose first
 * entry is the current one. Handlers run synchronously and may change the selection or the
 * objects, so the code looks its references up again between events.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/UiSystem.h"

namespace eng {

// Asks the current event system at the time of the call, so the answer can change while one event
// is being handled. Null when no system is enabled.
SceneObject* BaseEventData::selectedObject() const {
    EventSystem* es = EventSystem::current();
    return es ? es->currentSelectedGameObject() : nullptr;
}

EventSystem::EventSystem() = default;
// Leaves no dangling pointer in the shared list, even if OnDisable did not run.
EventSystem::~EventSystem() { std::erase(systems_, this); }

EventSystem* EventSystem::current() { return systems_.empty() ? nullptr : systems_.front(); }

void EventSystem::Awake() { UiSystem::Ensure(); }

void EventSystem::OnEnable() {
    // The search keeps one entry per system, so a single erase in OnDisable takes it out of the
    // running.
    if (std::find(systems_.begin(), systems_.end(), this) == systems_.end()) systems_.push_back(this);
}

void EventSystem::OnDisable() {
    // Drags and hovers end while this system is still listed, so their handlers can still reach
    // it.
    ReleaseAll();
    std::erase(systems_, this);
}

void EventSystem::Start() {
    // A selection made before Start wins over the configured first one.
    if (firstSelectedGameObject && !selected_) SetSelectedGameObject(firstSelectedGameObject.Get());
}

// Centimetres to pixels through 2.54 cm per inch, rounded down: 0.5 cm at 96 dpi is 18.9, giving
// 18.
int EventSystem::DragThresholdForDistance(float cm, float dpi) { return static_cast<int>(cm * dpi / 2.54f); }

void EventSystem::SetDragThresholdFromDpi(float cm) { pixelDragThreshold = DragThresholdForDistance(cm, Screen::dpi()); }

void EventSystem::SetSelectedGameObject(SceneObject* o) {
    BaseEventData data;
    SetSelectedGameObject(o, data);
}

void EventSystem::SetSelectedGameObject(SceneObject* o, BaseEventData& data) {
    // OnDeselect and OnSelect run inside this call. A nested change from either would leave the
    // two events out of step, so it is logged and refused.
    if (selecting_) {
        Log::Errorf("EventSystem", "SetSelectedGameObject('{}') called while selecting", o ? o->name() : "null");
        return;
    }
    if (o == selected_.Get()) return;
    selecting_ = true;
    // The old object is told while selected_ still names it; the new one is told after selected_
    // has moved on.
    if (SceneObject* old = selected_.Get()) ExecuteEvents::Execute<IDeselectHandler>(old, data, &IDeselectHandler::OnDeselect);
    selected_ = Ref<SceneObject>(o);
    if (o) ExecuteEvents::Execute<ISelectHandler>(o, data, &ISelectHandler::OnSelect);
    selecting_ = false;
}

// Fills out with every hit, the front one first, so callers take out.front() as the target. Hits
// come from the canvases' own raycasters and are sorted, then those of the world raycasters
// follow.
void EventSystem::RaycastAll(const PointerEventData& data, std::vector<RaycastResult>& out) {
    out.clear();
    for (Canvas* c : Canvas::all()) {
        if (!c->isActiveAndEnabled()) continue;
        auto* rc = c->GetComponent<GraphicRaycaster>();
        if (!rc || !rc->isActiveAndEnabled()) continue;
        rc->Raycast(data, out);
    }
    // Overlay canvases lie over camera and world canvases; then higher sorting order; then the nearer
    // canvas (by its nearest hit) among those the camera sees; then canvas order; then drawing order.
    std::unordered_map<const GraphicRaycaster*, std::pair<float, int>> moduleKey;  // nearest distance, ordinal
    for (const auto& r : out) {
        // The ordinal is the map's size before the insertion, so raycasters are numbered in the
        // order their first hits appear. Hits from A at 5, B at 3 and A at 2 give A the key (2, 0)
        // and B the key (3, 1).
        auto [it, added] = moduleKey.try_emplace(r.module, r.distance, static_cast<int>(moduleKey.size()));
        if (!added) it->second.first = std::min(it->second.first, r.distance);
    }
    auto overlay = [](const RaycastResult& r) {
        Canvas* c = r.graphic ? r.graphic->canvas() : nullptr;
        return c && c->rootCanvas()->renderMode == RenderMode::ScreenSpaceOverlay ? 1 : 0;
    };
    std::stable_sort(out.begin(), out.end(), [&](const RaycastResult& a, const RaycastResult& b) {
        int ma = overlay(a), mb = overlay(b);
        if (ma != mb) return ma > mb;
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
        const auto& ka = moduleKey[a.module];
        const auto& kb = moduleKey[b.module];
        // Both hits are overlay or neither is by now. Distance means nothing between overlays, so
        // it counts as 0 and the canvas order decides.
        float da = ma ? 0.0f : ka.first, db = mb ? 0.0f : kb.first;
        if (da != db) return da < db;
        if (ka.second != kb.second) return ka.second < kb.second;
        // Reached only by hits of the same raycaster: the greater depth comes first.
        return a.depth > b.depth;
    });
    // World hits are sorted apart and appended, so a UI hit stays in front of them however near
    // they are.
    if (!worldRaycasters_.empty()) {
        std::vector<RaycastResult> world;
        // Copied: a raycaster may go away while it is asked.
        std::vector<IWorldRaycaster*> sources = worldRaycasters_;
        for (IWorldRaycaster* r : sources) r->RaycastWorld(data, world);
        std::stable_sort(world.begin(), world.end(),
                         [](const RaycastResult& a, const RaycastResult& b) { return a.distance < b.distance; });
        out.insert(out.end(), world.begin(), world.end());
    }
    // Numbered last, once the order is final.
    for (size_t i = 0; i < out.size(); ++i) out[i].index = static_cast<int>(i);
}

// The list holds plain pointers and does not own them, so a raycaster must be removed before it is
// destroyed. Null and repeated additions are ignored.
void EventSystem::AddWorldRaycaster(IWorldRaycaster* r) {
    if (r && std::find(worldRaycasters_.begin(), worldRaycasters_.end(), r) == worldRaycasters_.end())
        worldRaycasters_.push_back(r);
}

void EventSystem::RemoveWorldRaycaster(IWorldRaycaster* r) {
    worldRaycasters_.erase(std::remove(worldRaycasters_.begin(), worldRaycasters_.end(), r), worldRaycasters_.end());
}

// Brings the canvases up to date before asking, and uses a throwaway event, so the tracked
// pointers and their hover state are left alone.
RaycastResult EventSystem::RaycastAt(Vector2 p) {
    UiSystem::Ensure().UpdateCanvases(false);
    PointerEventData d;
    d.position = p;
    std::vector<RaycastResult> hits;
    RaycastAll(d, hits);
    return hits.empty() ? RaycastResult{} : hits.front();
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    auto it = pointers_.find(pointerId);
    // A pointer counts as over an object from the enter to the exit; an id that is not tracked
    // gives false.
    return it != pointers_.end() && it->second->pointerEnter;
}

// Finds or makes the data for an id. The caller needs created because a new pointer has no earlier
// position to take a delta from. The data is held through a pointer, so the reference survives
// other entries being added, but not its own erasure.
PointerEventData& EventSystem::GetPointer(int id, bool& created) {
    auto& p = pointers_[id];
    created = !p;
    if (!p) {
        p = std::make_unique<PointerEventData>();
        p->pointerId = id;
    }
    return *p;
}

void EventSystem::Process() {
    if (!isActiveAndEnabled()) return;
    // A selected widget that uses its update (a focused text field) takes the keys this frame.
    bool keysTaken = false;
    if (SceneObject* sel = selected_.Get()) {
        BaseEventData d;
        ExecuteEvents::Execute<IUpdateSelectedHandler>(sel, d, &IUpdateSelectedHandler::OnUpdateSelected);
        keysTaken = d.used();
    }
    bool realTouches = false;
    for (const Touch& t : Input::touches())
        if (t.type != TouchType::Mouse) realTouches = true;
    // Touches and mouse are exclusive within a frame. A leftover pointer 0 keeps the touch path
    // going after the last touch, so that a finger lost without an end phase reaches the release
    // loop there.
    if (realTouches || pointers_.count(0)) ProcessTouches();
    else ProcessMouse();
    if (sendNavigationEvents && !keysTaken) ProcessNavigation();
}

void EventSystem::ProcessTouches() {
    std::vector<int> seen;
    for (const Touch& t : Input::touches()) {
        if (t.type == TouchType::Mouse) continue;
        bool created = false;
        PointerEventData& e = GetPointer(t.fingerId, created);
        seen.push_back(t.fingerId);
        Vector2 prev = e.position;
        e.position = t.position;
        // A finger that has just landed has not moved, even if its id was used elsewhere before.
        e.delta = (created || t.phase == TouchPhase::Began) ? Vector2(0.0f) : t.position - prev;
        e.button = PointerButton::Left;
        std::vector<RaycastResult> hits;
        RaycastAll(e, hits);
        e.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
        bool pressed = t.phase == TouchPhase::Began;
        bool released = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        ProcessPress(e, pressed, released);
        if (!released) {
            ProcessMove(e);
            ProcessDrag(e);
        } else {
            // A lifted finger hovers over nothing, so everything it entered is left before its
            // data goes.
            HandlePointerExitAndEnter(e, nullptr);
            pointers_.erase(t.fingerId);
        }
    }
    // Pointers whose touch vanished without an end (reset input): release them.
    for (auto it = pointers_.begin(); it != pointers_.end();) {
        // Mouse pointers have negative ids and are never in seen, so the sign test keeps them from
        // being released here.
        if (it->first >= 0 && std::find(seen.begin(), seen.end(), it->first) == seen.end()) {
            PointerEventData& e = *it->second;
            ProcessPress(e, false, true);
            HandlePointerExitAndEnter(e, nullptr);
            it = pointers_.erase(it);
        } else {
            ++it;
        }
    }
}

void EventSystem::ProcessMouse() {
    if (!Input::mousePresent()) return;
    Vector2 pos(Input::mousePosition());
    std::vector<RaycastResult> hits;
    RaycastResult top;
    bool first = true;
    // Each button has its own pointer, with ids -1, -2 and -3, but all share one position, so a
    // single raycast serves the three.
    for (int b = 0; b < 3; ++b) {
        bool created = false;
        PointerEventData& e = GetPointer(-1 - b, created);
        e.button = static_cast<PointerButton>(b);
        e.delta = created ? Vector2(0.0f) : pos - e.position;
        e.position = pos;
        if (first) {
            RaycastAll(e, hits);
            top = hits.empty() ? RaycastResult{} : hits.front();
            first = false;
        }
        e.pointerCurrentRaycast = top;
        if (b == 0) e.scrollDelta = Input::mouseScrollDelta();
        ProcessPress(e, Input::GetMouseButtonDown(b), Input::GetMouseButtonUp(b));
        // The per-frame hover update runs on the left pointer alone, so that moving the mouse does
        // not repeat it for each button.
        if (b == 0) ProcessMove(e);
        if (Input::GetMouseButton(b)) ProcessDrag(e);
        if (b == 0 && e.IsScrolling()) {
            SceneObject* target = ExecuteEvents::GetEventHandler<IScrollHandler>(top.gameObject.Get());
            if (target) ExecuteEvents::Execute<IScrollHandler>(target, e, &IScrollHandler::OnScroll);
        }
    }
}

// Clears the selection when the press lands outside the selected object. A press on a child of it
// still resolves to it and keeps it. The newly pressed object is not selected here.
void EventSystem::DeselectIfSelectionChanged(SceneObject* current, BaseEventData& data) {
    SceneObject* selectable = ExecuteEvents::GetEventHandler<ISelectHandler>(current);
    if (selectable != selected_.Get()) SetSelectedGameObject(nullptr, data);
}

// Handles the press and release edges of one pointer. Both can be true in the same frame, and the
// press then runs first so that the release finds its state.
void EventSystem::ProcessPress(PointerEventData& e, bool pressed, bool released) {
    SceneObject* current = e.pointerCurrentRaycast.gameObject.Get();
    if (pressed) {
        e.eligibleForClick = true;
        e.delta = Vector2(0.0f);
        e.dragging = false;
        e.useDragThreshold = true;
        e.pressPosition = e.position;
        e.pointerPressRaycast = e.pointerCurrentRaycast;
        DeselectIfSelectionChanged(current, e);
        if (e.pointerEnter.Get() != current) HandlePointerExitAndEnter(e, current);
        SceneObject* press = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(current, e, &IPointerDownHandler::OnPointerDown);
        // With no receiver for the press itself, the click handler becomes the pressed object, so
        // a widget that handles only clicks still works.
        if (!press) press = ExecuteEvents::GetEventHandler<IPointerClickHandler>(current);
        float now = Time::unscaledTime();
        // The time runs from the previous press, not the first. With doubleClickTime at 0.3,
        // presses on one object at 10.0 and 10.2 count 1 and 2, and another at 10.6 starts again
        // at 1.
        if (press && press == e.lastPress.Get() && now - e.clickTime < doubleClickTime) ++e.clickCount;
        else e.clickCount = 1;
        e.clickTime = now;
        e.pointerPress = Ref<SceneObject>(press);
        e.rawPointerPress = Ref<SceneObject>(current);
        e.lastPress = Ref<SceneObject>(press);
        // Chosen once at the press, so the drag stays with this object wherever the pointer goes.
        e.pointerDrag = Ref<SceneObject>(ExecuteEvents::GetEventHandler<IDragHandler>(current));
        if (SceneObject* d = e.pointerDrag.Get())
            ExecuteEvents::Execute<IInitializePotentialDragHandler>(d, e, &IInitializePotentialDragHandler::OnInitializePotentialDrag);
    }
    if (released) {
        if (SceneObject* p = e.pointerPress.Get()) ExecuteEvents::Execute<IPointerUpHandler>(p, e, &IPointerUpHandler::OnPointerUp);
        // A click needs the handler under the release point to be the object that took the press.
        // Pressing a button's label and releasing on its icon both lead to the button and so
        // count.
        SceneObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(current);
        SceneObject* press = e.pointerPress.Get();
        if (press && press == clickHandler && e.eligibleForClick) {
            ExecuteEvents::Execute<IPointerClickHandler>(press, e, &IPointerClickHandler::OnPointerClick);
        } else if (e.pointerDrag && e.dragging) {
            // The drop goes out before the drag ends, so the receiver can still read pointerDrag
            // to learn what was dropped.
            ExecuteEvents::ExecuteHierarchy<IDropHandler>(current, e, &IDropHandler::OnDrop);
        }
        e.eligibleForClick = false;
        e.pointerPress.Reset();
        e.rawPointerPress.Reset();
        if (SceneObject* d = e.pointerDrag.Get(); d && e.dragging)
            ExecuteEvents::Execute<IEndDragHandler>(d, e, &IEndDragHandler::OnEndDrag);
        e.dragging = false;
        e.pointerDrag.Reset();
        // Leaves everything and enters afresh, so shared ancestors also get an exit and an enter
        // here.
        if (current != e.pointerEnter.Get()) {
            HandlePointerExitAndEnter(e, nullptr);
            HandlePointerExitAndEnter(e, current);
        }
    }
}

void EventSystem::ProcessMove(PointerEventData& e) {
    SceneObject* target = e.pointerCurrentRaycast.gameObject.Get();
    HandlePointerExitAndEnter(e, target);
}

void EventSystem::ProcessDrag(PointerEventData& e) {
    if (!e.IsPointerMoving() || !e.pointerDrag) return;
    if (!e.dragging) {
        // Measured from the press point, not from the last frame, so slow movement adds up. With a
        // threshold of 10, an offset of 6 by 8 gives 100 against 100 and starts the drag.
        Vector2 d = e.pressPosition - e.position;
        float th = float(pixelDragThreshold);
        if (!e.useDragThreshold || d.x * d.x + d.y * d.y >= th * th) {
            if (SceneObject* dr = e.pointerDrag.Get())
                ExecuteEvents::Execute<IBeginDragHandler>(dr, e, &IBeginDragHandler::OnBeginDrag);
            e.dragging = true;
        }
    }
    if (e.dragging) {
        // A drag taken by another object, such as a parent of the pressed one, calls off the
        // press: the pressed object gets its pointer up now and no click later. If one object has
        // both roles, the press stays eligible for a click.
        if (e.pointerPress.Get() != e.pointerDrag.Get()) {
            if (SceneObject* p = e.pointerPress.Get()) ExecuteEvents::Execute<IPointerUpHandler>(p, e, &IPointerUpHandler::OnPointerUp);
            e.eligibleForClick = false;
            e.pointerPress.Reset();
            e.rawPointerPress.Reset();
        }
        if (SceneObject* dr = e.pointerDrag.Get()) ExecuteEvents::Execute<IDragHandler>(dr, e, &IDragHandler::OnDrag);
    }
}

namespace {
// Finds the nearest object that is an ancestor of both, either one counting as its own ancestor.
// Null when one is missing or they share no root.
SceneObject* CommonRoot(SceneObject* a, SceneObject* b) {
    if (!a || !b) return nullptr;
    for (Transform* t = a->transform(); t; t = t->parent())
        for (Transform* u = b->transform(); u; u = u->parent())
            if (t == u) return t->gameObject();
    return nullptr;
}
}  // namespace

// Moves the hover from pointerEnter to newEnter, telling only the objects whose state changes.
// Going from Panel/Button/Label to Panel/Icon, Label and Button get an exit, Icon gets an enter,
// and Panel hears nothing.
void EventSystem::HandlePointerExitAndEnter(PointerEventData& e, SceneObject* newEnter) {
    // With no new target, or with the old one gone, there is no path between the two to walk, so
    // the hovered list says who is owed an exit.
    if (!newEnter || !e.pointerEnter) {
        // Copied, because a handler gets the event and may change its list during the loop.
        auto hovered = e.hovered;
        for (auto& h : hovered)
            if (SceneObject* o = h.Get()) ExecuteEvents::Execute<IPointerExitHandler>(o, e, &IPointerExitHandler::OnPointerExit);
        e.hovered.clear();
        if (!newEnter) {
            e.pointerEnter.Reset();
            return;
        }
    }
    if (e.pointerEnter.Get() == newEnter && newEnter) return;
    SceneObject* root = CommonRoot(e.pointerEnter.Get(), newEnter);
    if (SceneObject* old = e.pointerEnter.Get()) {
        for (Transform* t = old->transform(); t && t->gameObject() != root; t = t->parent()) {
            ExecuteEvents::Execute<IPointerExitHandler>(t->gameObject(), e, &IPointerExitHandler::OnPointerExit);
            std::erase_if(e.hovered, [&](const Ref<SceneObject>& h) { return h.Get() == t->gameObject(); });
        }
    }
    // Set before the enter events, so their handlers already see the new target.
    e.pointerEnter = Ref<SceneObject>(newEnter);
    // Goes from the target upwards and stops below the common root, which was entered earlier.
    // With no common root it goes to the top.
    for (Transform* t = newEnter->transform(); t && t->gameObject() != root; t = t->parent()) {
        ExecuteEvents::Execute<IPointerEnterHandler>(t->gameObject(), e, &IPointerEnterHandler::OnPointerEnter);
        e.hovered.emplace_back(t->gameObject());
    }
}

void EventSystem::ProcessNavigation() {
    SceneObject* sel = selected_.Get();
    if (!sel) return;
    MoveDirection dir = MoveDirection::None;
    // One direction per frame: with several arrows down, left wins, then right, then up.
    if (Input::GetKeyDown(KeyCode::LeftArrow)) dir = MoveDirection::Left;
    else if (Input::GetKeyDown(KeyCode::RightArrow)) dir = MoveDirection::Right;
    else if (Input::GetKeyDown(KeyCode::UpArrow)) dir = MoveDirection::Up;
    else if (Input::GetKeyDown(KeyCode::DownArrow)) dir = MoveDirection::Down;
    if (dir != MoveDirection::None) {
        AxisEventData a;
        a.moveDir = dir;
        a.moveVector = dir == MoveDirection::Left ? Vector2(-1, 0)
                       : dir == MoveDirection::Right ? Vector2(1, 0)
                       : dir == MoveDirection::Up ? Vector2(0, 1) : Vector2(0, -1);
        ExecuteEvents::Execute<IMoveHandler>(sel, a, &IMoveHandler::OnMove);
    }
    // OnMove may have moved or cleared the selection, so submit and cancel go to whatever is
    // selected now.
    sel = selected_.Get();
    if (!sel) return;
    BaseEventData d;
    if (Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::JoystickButton0))
        ExecuteEvents::Execute<ISubmitHandler>(sel, d, &ISubmitHandler::OnSubmit);
    // Submit and cancel share one event, so a handler that used it for submit also stops the
    // cancel.
    if (!d.used() && Input::GetKeyDown(KeyCode::Escape))
        ExecuteEvents::Execute<ICancelHandler>(sel, d, &ICancelHandler::OnCancel);
}

// Ends drags and hovers and forgets the pointers. No pointer up or click is sent, so an
// interrupted press triggers nothing, and the selection stays.
void EventSystem::ReleaseAll() {
    for (auto& [id, p] : pointers_) {
        PointerEventData& e = *p;
        if (e.dragging)
            if (SceneObject* d = e.pointerDrag.Get()) ExecuteEvents::Execute<IEndDragHandler>(d, e, &IEndDragHandler::OnEndDrag);
        HandlePointerExitAndEnter(e, nullptr);
    }
    pointers_.clear();
}

// The cast picks the one-argument overload of SetSelectedGameObject, whose address would otherwise
// be ambiguous.
ENG_REFLECT {
    Reflect<EventSystem>("EventSystem")
        .Field("firstSelectedGameObject", &EventSystem::firstSelectedGameObject)
        .Field("sendNavigationEvents", &EventSystem::sendNavigationEvents)
        .Field("pixelDragThreshold", &EventSystem::pixelDragThreshold)
        .Method("SetSelectedGameObject", static_cast<void (EventSystem::*)(SceneObject*)>(&EventSystem::SetSelectedGameObject));
}

}  // namespace eng
