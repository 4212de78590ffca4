/*
 * Runs the life cycle of an object's components and keeps it in step with the active flags up the
 * parent chain. Attach takes ownership and wakes the component at once, or leaves that to the
 * engine while it is constructing. SetActive compares the hierarchy state before and after the
 * flag changes, and PropagateActive carries a real change through the components here and then
 * into the children. Hooks may call back into this object, so state flags are set before each hook
 * runs.
 */
#include "engine/core/SceneObject.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"

namespace eng {

SceneObject::SceneObject(std::string name) : name_(std::move(name)) {}

SceneObject::~SceneObject() {
    // Components go in reverse order; the transform (first) goes last.
    while (!components_.empty()) components_.pop_back();
}

bool SceneObject::activeInHierarchy() const {
    // Starts at its own transform, so its own flag counts as well; one inactive ancestor is enough
    // for false.
    for (const Transform* t = transform_; t; t = t->parent())
        if (!t->gameObject()->activeSelf_) return false;
    return true;
}

void SceneObject::SetLayer(int layer) {
    if (layer_ == layer) return;
    layer_ = layer;
    // No transform moved, but the new stamp and the move hook's null call let code that watches
    // them notice the layer change.
    Transform::BumpGlobalStamp();
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    Transform::BumpGlobalStamp();
    // Under an inactive parent both was and now are false, so only the flag changes and no hook
    // runs.
    bool was = activeInHierarchy();
    activeSelf_ = active;
    bool now = activeInHierarchy();
    if (was != now) PropagateActive(now);
}

void SceneObject::AwakeComponent(Component* c) {
    Engine* engine = Engine::Get();
    if (!c->awoken_) {
        // Set before the call, so an Awake that switches this object off and on does not run a
        // second time.
        c->awoken_ = true;
        c->Awake();
    }
    if (c->owner_ != this || !activeInHierarchy()) return;  // Awake may deactivate or destroy
    if (c->enabled_ && !c->enabledCalled_) {
        // Set before OnEnable: if that hook deactivates the object, PropagateActive sees the flag
        // and runs OnDisable.
        c->enabledCalled_ = true;
        if (engine) engine->RegisterFrameCallbacks(c);
        c->OnEnable();
        if (!c->started_ && engine) engine->QueueStart(c);
    }
}

void SceneObject::PropagateActive(bool nowActive) {
    // The walk ends here while waking is deferred, so the children are not visited either.
    if (awakeDeferred_) return;
    Engine* engine = Engine::Get();
    if (nowActive) {
        // By index with the size read each time, because a hook may attach a component and
        // reallocate the vector.
        for (size_t i = 0; i < components_.size(); ++i) {
            if (!activeInHierarchy()) return;  // a hook deactivated us again
            AwakeComponent(components_[i].get());
        }
    } else {
        if (engine) engine->routines().StopOwnedBy(this);
        for (size_t i = 0; i < components_.size(); ++i) {
            Component* c = components_[i].get();
            if (c->enabledCalled_) {
                c->enabledCalled_ = false;
                if (engine) engine->UnregisterFrameCallbacks(c);
                c->OnDisable();
            }
        }
    }
    // A copy, since hooks may reparent children and change the list during the walk.
    std::vector<Transform*> kids = transform_->children();
    for (Transform* child : kids) {
        SceneObject* o = child->gameObject();
        // A child with its own flag off was inactive before and stays so; one that a hook moved
        // elsewhere is no longer this object's to update.
        if (o->activeSelf_ && o->transform_->parent() == transform_) o->PropagateActive(nowActive);
    }
}

Component* SceneObject::Attach(std::unique_ptr<Component> c) {
    if (!c) return nullptr;
    Component* raw = c.get();
    raw->owner_ = this;
    raw->transform_ = transform_;
    raw->typeId();
    eventHooks_ |= raw->eventHooks_;
    components_.push_back(std::move(c));
    raw->OnAttached();
    Engine* engine = Engine::Get();
    if (awakeDeferred_ || (engine && engine->constructing())) {
        // An object already marked as deferred is not handed to the engine again.
        if (!awakeDeferred_ && engine) engine->DeferAwake(this);
        return raw;
    }
    // On an inactive object Awake waits until PropagateActive(true) reaches the component.
    if (activeInHierarchy()) AwakeComponent(raw);
    return raw;
}

void SceneObject::SwapTransform(std::unique_ptr<Transform> t) {
    Transform* old = transform_;
    t->owner_ = this;
    t->awoken_ = true;
    if (old) {
        t->localPosition_ = old->localPosition_;
        t->localRotation_ = old->localRotation_;
        t->localScale_ = old->localScale_;
        t->unitScale_ = old->unitScale_;
        t->parent_ = old->parent_;
        t->children_ = old->children_;
        // The parents' counts already include these, so copying them keeps the totals right
        // without AddWatchers.
        t->watchers_ = old->watchers_;
        t->restWatchers_ = old->restWatchers_;
        if (old->parent_) {
            // Replaced in its slot, so the sibling order stays as it was.
            for (auto& ch : old->parent_->children_)
                if (ch == old) ch = t.get();
        }
        for (Transform* ch : t->children_) ch->parent_ = t.get();
    }
    Engine* engine = Engine::Get();
    if (old && old->enabledCalled_) {
        // The new transform takes the old one's place in the engine's lists too.
        t->enabledCalled_ = true;
        if (engine) {
            engine->UnregisterFrameCallbacks(old);
            engine->RegisterFrameCallbacks(t.get());
        }
    }
    transform_ = t.get();
    for (auto& c : components_) c->transform_ = transform_;
    t->transform_ = transform_;
    eventHooks_ |= t->eventHooks_;
    if (components_.empty()) {
        components_.push_back(std::move(t));
    } else {
        // Slot 0 holds the transform. This assignment destroys the old one, so the parent,
        // children and components must point to the new one by now.
        components_[0] = std::move(t);
    }
    transform_->MarkChanged();
}

void SceneObject::SendMessage(std::string_view method) const {
    // Components may be added or removed by the receivers: walk by index over a snapshot of refs.
    std::vector<Ref<Component>> targets;
    for (auto& c : components_) targets.emplace_back(c.get());
    // Components attached by a receiver are not in the snapshot and miss this message.
    for (auto& r : targets)
        if (Component* c = r.Get(); c && Reflection::HasMethod(*c, method)) {
            InvokeResult res = Reflection::Invoke(*c, method, {});
            if (!res) Log::Errorf("SceneObject", "SendMessage '{}' to '{}': {}", method, name_, res.error);
        }
}

void SceneObject::SendMessage(std::string_view method, const std::string& arg) const {
    SendMessageArgs(method, {rttr::variant(arg)});
}

void SceneObject::SendMessageArgs(std::string_view method, const std::vector<rttr::variant>& args) const {
    std::vector<Ref<Component>> targets;
    for (auto& c : components_) targets.emplace_back(c.get());
    for (auto& r : targets) {
        Component* c = r.Get();
        if (!c || !Reflection::HasMethod(*c, method)) continue;
        InvokeResult res = Reflection::Invoke(*c, method, args);
        // A receiver without parameters may ignore the argument.
        if (!res && res.found && !args.empty()) {
            // With one argument and a method that takes none, the first call fails with found set
            // and this one succeeds. If both fail, the first error is logged.
            InvokeResult bare = Reflection::Invoke(*c, method, {});
            if (bare) continue;
        }
        if (!res) Log::Errorf("SceneObject", "SendMessage '{}' to '{}': {}", method, name_, res.error);
    }
}

}  // namespace eng
