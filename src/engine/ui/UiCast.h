#pragma once
// A cached dynamic_cast for the UI's per-frame walks: the cast of each dynamic type is worked out
// once, then reused. dynamic_cast itself compares type names and dominated the frame time.

#include <climits>
#include <cstddef>
#include <typeinfo>
#include <unordered_map>

#include "engine/core/Component.h"

namespace eng::uicast {

template <typename T>
T* As(Component* c) {
    if (!c) return nullptr;
    // Main thread only, like the rest of the UI.
    static std::unordered_map<const std::type_info*, std::ptrdiff_t> offsets;
    const std::type_info* ti = &typeid(*c);
    auto it = offsets.find(ti);
    if (it == offsets.end()) {
        T* p = dynamic_cast<T*>(c);
        std::ptrdiff_t off = p ? reinterpret_cast<char*>(p) - reinterpret_cast<char*>(c) : PTRDIFF_MIN;
        it = offsets.emplace(ti, off).first;
    }
    if (it->second == PTRDIFF_MIN) return nullptr;
    return reinterpret_cast<T*>(reinterpret_cast<char*>(c) + it->second);
}

}  // namespace eng::uicast
