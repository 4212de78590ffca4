#pragma once
// A data asset of which one copy is loaded; Instance finds it among the loaded assets of type T.

#include <memory>

#include "engine/core/Resources.h"

template <typename T>
class SingletonScriptableObject {
public:
    // The loaded asset, or null; a failed look-up is not remembered, so the next read looks again.
    // Once found, the asset is kept: a release of unused assets at a scene switch must not take it.
    static std::shared_ptr<T> Instance() {
        if (instance_) return instance_;
        auto loaded = eng::Resources::FindLoaded<T>();
        if (loaded.empty()) return nullptr;
        instance_ = loaded.front();
        return instance_;
    }
    // Tests: forget the kept asset.
    static void ResetInstance() { instance_.reset(); }

private:
    static inline std::shared_ptr<T> instance_;
};
