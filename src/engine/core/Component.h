#pragma once
// Base of behaviour attached to a SceneObject; the engine calls its lifecycle hooks.

#include <cstdint>
#include <string>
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

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    SceneObject* gameObject() const { return owner_; }
    Transform* transform() const;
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
    // The number of the component's concrete type, shared by all its instances and counted from 0:
    // per-type tables (casts, the engine's lists) are indexed by it. Not for use in constructors.
    int typeId() const { return typeId_ >= 0 ? typeId_ : AssignTypeId(); }
    // Name of the registered type (reflection), empty when unregistered.
    virtual std::string TypeName() const;

protected:
    // Call in the constructor: which per-frame hooks to run.
    void SetFrameCallbacks(unsigned flags) { callbacks_ = flags; }

private:
    friend class SceneObject;
    friend class Engine;
    int AssignTypeId() const;
    SceneObject* owner_ = nullptr;
    mutable int typeId_ = -1;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable ran without a matching OnDisable
    unsigned callbacks_ = kNoFrameCallbacks;
    int slots_[3] = {-1, -1, -1};  // places in the engine's update, late update, fixed update lists
    bool startQueued_ = false;
    // Non-zero while in the engine's lists of enabled components: the kinds it is listed in.
    uint64_t listed_ = 0;
};

}  // namespace eng

#include "engine/core/SceneObject.h"
