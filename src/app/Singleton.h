#pragma once
// App-wide service of one type: one object that survives scene loads, made on first use.

#include <cxxabi.h>

#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

// Static state of every Singleton<T> registers here so a new engine (a new test) starts clean.
class SingletonRegistry {
public:
    static void Register(std::function<void()> reset);
    // Forgets the quitting flags of every type; call when a new engine is made.
    static void ResetAll();
};

namespace singleton_detail {
std::string TypeName(const std::type_info& info);
}

template <typename T>
class Singleton : public eng::Component {
public:
    static T* Instance() {
        State& s = state();
        if (s.applicationIsQuitting) return nullptr;
        if (!s.instance) return Init();
        std::lock_guard<std::recursive_mutex> guard(s.lock);
        return s.instance.Get();
    }

    static bool Exists() { return static_cast<bool>(state().instance); }

    static T* Init() {
        State& s = state();
        if (s.applicationIsQuitting) return nullptr;
        // Recursive: a service's Awake may ask for its own Instance while it is being made.
        std::lock_guard<std::recursive_mutex> guard(s.lock);
        if (s.instance) return s.instance.Get();
        eng::Engine* engine = eng::Engine::Get();
        if (!engine) return nullptr;
        s.instance = engine->FindObjectOfType<T>();
        if (engine->FindObjectsOfType<T>().size() >= 2) {
            eng::Log::Error("Singleton",
                            "[Singleton] Something went really wrong - there should never be more than 1 singleton! "
                            "Reopenning the scene might fix it.");
            return s.instance.Get();
        }
        if (!s.instance) {
            eng::SceneObject* obj = engine->CreateObject(singleton_detail::TypeName(typeid(T)));
            engine->DontDestroyOnLoad(obj);
            T* created = obj->AddComponent<T>();
            if (!s.instance) s.instance = created;
        }
        return s.instance.Get();
    }

    // The end of the object is taken as the end of the application for this type.
    void OnDestroy() override { state().applicationIsQuitting = true; }

protected:
    Singleton() { state(); }

private:
    struct State {
        eng::Ref<T> instance;
        std::recursive_mutex lock;
        bool applicationIsQuitting = false;
        State() {
            SingletonRegistry::Register([this] {
                applicationIsQuitting = false;
                instance.Reset();
            });
        }
    };
    static State& state() {
        static State s;
        return s;
    }
};
