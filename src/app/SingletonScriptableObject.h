#pragma once
// A data asset of which one copy is loaded; Instance finds it among the loaded assets of type T.

#include <memory>

#include "engine/core/Resources.h"

template <typename T>
class SingletonScriptableObject {
public:
    // The loaded asset, or null; a failed look-up is not remembered, so the next read looks again.
    static std::shared_ptr<T> Instance() {
        if (auto p = instance_.lock()) return p;
        auto loaded = eng::Resources::FindLoaded<T>();
        if (loaded.empty()) return nullptr;
        instance_ = loaded.front();
        return loaded.front();
    }

private:
    static inline std::weak_ptr<T> instance_;
};
