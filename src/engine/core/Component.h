#pragma once
// Base of behaviour attached to a SceneObject; the engine calls its lifecycle hooks.

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace eng {

class SceneObject;
class Transform;
class Collider;
struct Collision;

// Which per-frame hooks a component wants; a component without any costs nothing per frame.
enum FrameCallbacks : unsigned {
    kNoFrameCallbacks = 0,
    kUpdate = 1u << 0,
    kLateUpdate = 1u << 1,
    kFixedUpdate = 1u << 2,
};

// The collision and trigger hooks, as bits: which of them a component's type overrides.
enum EventHooks : unsigned {
    kTriggerEnterHook = 1u << 0,
    kTriggerStayHook = 1u << 1,
    kTriggerExitHook = 1u << 2,
    kCollisionEnterHook = 1u << 3,
    kCollisionStayHook = 1u << 4,
    kCollisionExitHook = 1u << 5,
    kAllEventHooks = (1u << 6) - 1,
};

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    SceneObject* gameObject() const { return owner_; }
    // Kept beside the owner: asked on nearly every hook, and the owner's transform changes only
    // when it is swapped for another kind (which tells every component).
    Transform* transform() const { return transform_; }
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    template <typename T>
    T* GetComponent() const;

    // Starts a routine owned by this component: it runs at once up to its first wait and ends
    // when this component's object is deactivated or destroyed.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();

    // Lifecycle hooks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool paused) {}
    virtual void OnApplicationFocus(bool focused) {}
    virtual void OnApplicationQuit() {}
    virtual void OnTriggerEnter(Collider* other) {}
    virtual void OnTriggerStay(Collider* other) {}
    virtual void OnTriggerExit(Collider* other) {}
    virtual void OnCollisionEnter(const Collision& c) {}
    virtual void OnCollisionStay(const Collision& c) {}
    virtual void OnCollisionExit(const Collision& c) {}
    // Called when the transform's parent changed (UI layout listens).
    virtual void OnTransformParentChanged() {}
    // Called as the component joins its object, before Awake: a component that needs another
    // kind of transform (a UI rectangle) swaps it in here, so no file or caller has to list it.
    virtual void OnAttached() {}

    unsigned frameCallbacks() const { return callbacks_; }
    // The collision and trigger hooks this component's type overrides (`EventHooks` bits): the
    // physics events skip the others, whose base versions do nothing. All of them when the type
    // it was made as is not known (made elsewhere and attached as a plain component).
    unsigned eventHooks() const { return eventHooks_; }
    // The hooks a type overrides: a hook it inherits from here names this class's member; one
    // overridden anywhere between, or one that cannot be named from here, counts as overridden.
    template <typename T>
    static constexpr unsigned EventHooksOf();
    // The number of the component's concrete type, shared by all its instances and counted from 0:
    // per-type tables (casts, the engine's lists) are indexed by it. Not for use in constructors.
    int typeId() const { return typeId_ >= 0 ? typeId_ : AssignTypeId(); }
    // Name of the registered type (reflection), empty when unregistered.
    virtual std::string TypeName() const;

protected:
    // Call in the constructor: which per-frame hooks to run.
    void SetFrameCallbacks(unsigned flags) { callbacks_ = flags; }
    // While asleep, Update is not called, as if it ran and did nothing: for a component whose Update
    // has nothing to do until something wakes it. It keeps its place in the update order.
    void SetUpdateAsleep(bool asleep);
    bool updateAsleep() const { return updateAsleep_; }

private:
    friend class SceneObject;
    friend class Engine;
    int AssignTypeId() const;
    SceneObject* owner_ = nullptr;
    Transform* transform_ = nullptr;  // the owner's
    mutable int typeId_ = -1;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable ran without a matching OnDisable
    unsigned callbacks_ = kNoFrameCallbacks;
    unsigned char eventHooks_ = kAllEventHooks;
    int slots_[3] = {-1, -1, -1};  // places in the engine's update, late update, fixed update lists
    bool startQueued_ = false;
    bool updateAsleep_ = false;
    // Non-zero while in the engine's lists of enabled components: the kinds it is listed in.
    uint64_t listed_ = 0;
};

template <typename T>
constexpr unsigned Component::EventHooksOf() {
    static_assert(std::is_base_of_v<Component, T>);
    unsigned hooks = 0;
    if constexpr (!requires { requires std::is_same_v<decltype(&T::OnTriggerEnter), void (Component::*)(Collider*)>; })
        hooks |= kTriggerEnterHook;
    if constexpr (!requires { requires std::is_same_v<decltype(&T::OnTriggerStay), void (Component::*)(Collider*)>; })
        hooks |= kTriggerStayHook;
    if constexpr (!requires { requires std::is_same_v<decltype(&T::OnTriggerExit), void (Component::*)(Collider*)>; })
        hooks |= kTriggerExitHook;
    if constexpr (!requires {
                      requires std::is_same_v<decltype(&T::OnCollisionEnter), void (Component::*)(const Collision&)>;
                  })
        hooks |= kCollisionEnterHook;
    if constexpr (!requires {
                      requires std::is_same_v<decltype(&T::OnCollisionStay), void (Component::*)(const Collision&)>;
                  })
        hooks |= kCollisionStayHook;
    if constexpr (!requires {
                      requires std::is_same_v<decltype(&T::OnCollisionExit), void (Component::*)(const Collision&)>;
                  })
        hooks |= kCollisionExitHook;
    return hooks;
}

}  // namespace eng

#include "engine/core/SceneObject.h"
