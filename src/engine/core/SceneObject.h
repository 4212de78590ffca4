#pragma once
// An object in a scene: name, tag, layer, active flag, one transform, ordered children, components.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/CachedCast.h"
#include "engine/core/Object.h"

namespace rttr {
class variant;
}

namespace eng {

class Component;
class Transform;
class Scene;

class SceneObject : public Object {
public:
    ~SceneObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void SetLayer(int layer);
    // A static object never moves; renderers may batch it.
    bool isStatic() const { return static_; }
    void SetStatic(bool s) { static_ = s; }

    bool activeSelf() const { return activeSelf_; }
    // A scene file gave it a component of a type this program does not have ("optional"): a reference
    // to a component of that object is then left empty without an error.
    bool lacksOptionalComponent() const { return lacksOptionalComponent_; }
    void SetLacksOptionalComponent() { lacksOptionalComponent_ = true; }
    bool activeInHierarchy() const;
    void SetActive(bool active);

    Transform* transform() const { return transform_; }
    Scene* scene() const { return scene_; }

    template <typename T, typename... A>
    T* AddComponent(A&&... args) {
        static_assert(!std::is_base_of_v<Transform, T> || std::is_same_v<T, Transform>,
                      "use ReplaceTransform for transform types");
        return static_cast<T*>(Attach(std::make_unique<T>(std::forward<A>(args)...)));
    }
    // Takes ownership of a component made elsewhere (the scene loader creates them by type name).
    Component* Attach(std::unique_ptr<Component> c);
    template <typename T, typename = std::enable_if_t<std::is_base_of_v<Component, T> && !std::is_same_v<T, Component>>>
    T* Attach(std::unique_ptr<T> c) {
        // Made as exactly T: the hooks it overrides are known from the type.
        if (c && typeid(*c) == typeid(T)) c->eventHooks_ = static_cast<unsigned char>(T::template EventHooksOf<T>());
        return static_cast<T*>(Attach(std::unique_ptr<Component>(std::move(c))));
    }
    // Swaps the transform for a derived kind (a UI rect), keeping pose, parent and children.
    template <typename T>
    T* ReplaceTransform() {
        auto t = std::make_unique<T>();
        t->eventHooks_ = static_cast<unsigned char>(T::template EventHooksOf<T>());
        if constexpr (std::is_same_v<T, Transform>) t->poseHook_ = false;
        T* raw = t.get();
        SwapTransform(std::move(t));
        return raw;
    }

    template <typename T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* p = CachedCast<T>(c.get())) return p;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* p = CachedCast<T>(c.get())) out.push_back(p);
        return out;
    }
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <typename T>
    T* GetComponentInParent(bool includeInactive = false) const;

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // Every collision and trigger hook overridden by a component attached here so far (a component
    // leaving does not take its hooks off): an object without a hook's bit has no one to hear it.
    unsigned eventHooks() const { return eventHooks_; }
    // Room for `more` components besides those it has (a loader that knows how many come).
    void ReserveComponents(size_t more) { components_.reserve(components_.size() + more); }

    // Calls a reflected method by name on every component that has it; no receiver needed.
    void SendMessage(std::string_view method) const;
    void SendMessage(std::string_view method, const std::string& arg) const;
    void SendMessageArgs(std::string_view method, const std::vector<rttr::variant>& args) const;

private:
    friend class Engine;
    friend class Transform;
    friend class Scene;
    SceneObject(std::string name);
    void SwapTransform(std::unique_ptr<Transform> t);
    void AwakeComponent(Component* c);
    // Runs enable/disable hooks after the active state in hierarchy changed.
    void PropagateActive(bool nowActive);
    template <typename T>
    static void CollectInChildren(const SceneObject* o, bool includeInactive, std::vector<T*>& out, bool firstOnly);

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool lacksOptionalComponent_ = false;
    bool static_ = false;
    bool awakeDeferred_ = false;
    unsigned eventHooks_ = 0;
    Transform* transform_ = nullptr;
    Scene* scene_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace eng

#include "engine/core/Transform.h"
