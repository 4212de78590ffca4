#pragma once
// Interfaces a component implements to receive UI events, and the dispatch that finds receivers.
// Only active and enabled components receive; ExecuteHierarchy bubbles to the first ancestor
// (the object itself first) that has a receiver.

#include "engine/core/SceneObject.h"
#include "engine/ui/EventData.h"
#include "engine/ui/UiCast.h"

namespace eng {

class IEventHandler {
public:
    virtual ~IEventHandler() = default;
};
class IPointerEnterHandler : public virtual IEventHandler {
public:
    virtual void OnPointerEnter(PointerEventData& e) = 0;
};
class IPointerExitHandler : public virtual IEventHandler {
public:
    virtual void OnPointerExit(PointerEventData& e) = 0;
};
class IPointerDownHandler : public virtual IEventHandler {
public:
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler : public virtual IEventHandler {
public:
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler : public virtual IEventHandler {
public:
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IInitializePotentialDragHandler : public virtual IEventHandler {
public:
    virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
class IBeginDragHandler : public virtual IEventHandler {
public:
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler : public virtual IEventHandler {
public:
    virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler : public virtual IEventHandler {
public:
    virtual void OnEndDrag(PointerEventData& e) = 0;
};
class IDropHandler : public virtual IEventHandler {
public:
    virtual void OnDrop(PointerEventData& e) = 0;
};
class IScrollHandler : public virtual IEventHandler {
public:
    virtual void OnScroll(PointerEventData& e) = 0;
};
class IUpdateSelectedHandler : public virtual IEventHandler {
public:
    virtual void OnUpdateSelected(BaseEventData& e) = 0;
};
class ISelectHandler : public virtual IEventHandler {
public:
    virtual void OnSelect(BaseEventData& e) = 0;
};
class IDeselectHandler : public virtual IEventHandler {
public:
    virtual void OnDeselect(BaseEventData& e) = 0;
};
class IMoveHandler : public virtual IEventHandler {
public:
    virtual void OnMove(AxisEventData& e) = 0;
};
class ISubmitHandler : public virtual IEventHandler {
public:
    virtual void OnSubmit(BaseEventData& e) = 0;
};
class ICancelHandler : public virtual IEventHandler {
public:
    virtual void OnCancel(BaseEventData& e) = 0;
};

namespace ExecuteEvents {

template <typename H>
bool Receives(const SceneObject* o) {
    if (!o || !o->activeInHierarchy()) return false;
    for (auto& c : o->components())
        if (uicast::As<H>(c.get()) && c->enabled()) return true;
    return false;
}

// Calls fn on every receiver on the object; true when there was one.
template <typename H, typename E>
bool Execute(SceneObject* o, E& data, void (H::*fn)(E&)) {
    if (!o || !o->activeInHierarchy()) return false;
    Ref<SceneObject> keep(o);
    // Copy first: a handler may add or remove components.
    std::vector<Ref<Component>> receivers;
    for (auto& c : o->components())
        if (uicast::As<H>(c.get())) receivers.emplace_back(c.get());
    bool any = false;
    for (auto& r : receivers) {
        Component* c = r.Get();
        if (!c || !keep || !c->isActiveAndEnabled()) continue;
        (uicast::As<H>(c)->*fn)(data);
        any = true;
    }
    return any;
}

// The object itself or its first ancestor that receives H.
template <typename H>
SceneObject* GetEventHandler(SceneObject* o) {
    for (Transform* t = o ? o->transform() : nullptr; t; t = t->parent())
        if (Receives<H>(t->gameObject())) return t->gameObject();
    return nullptr;
}

// Sends to the first receiver up the hierarchy; returns the object that received it.
template <typename H, typename E>
SceneObject* ExecuteHierarchy(SceneObject* o, E& data, void (H::*fn)(E&)) {
    SceneObject* target = GetEventHandler<H>(o);
    if (target) Execute<H>(target, data, fn);
    return target;
}

}  // namespace ExecuteEvents

}  // namespace eng
