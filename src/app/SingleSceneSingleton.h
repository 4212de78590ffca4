#pragma once
// Per-scene service: the object registers itself when it wakes and is forgotten when destroyed.
// Only the registered object's destruction clears the registration: a stray second copy going
// away must not leave the scene without its service.

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"

template <typename T>
class SingleSceneSingleton : public eng::Component {
public:
    static T* Instance() {
        T* p = instance_.Get();
        if (!p)
            eng::Log::Warn("SingleSceneSingleton",
                           "SingleSceneSingleton::Instance is not set! Did you implement the SetSingleton function "
                           "properly? It is called in Awake()");
        return p;
    }
    static bool Exists() { return static_cast<bool>(instance_); }

protected:
    // Subclasses call SetInstance(this) here.
    void Awake() override = 0;
    // Subclasses that override call this last.
    void OnDestroy() override {
        if (instance_.Get() == this) instance_.Reset();
    }
    void SetInstance(T* owner) { instance_ = owner; }

private:
    static inline eng::Ref<T> instance_;
};
