#pragma once
// dynamic_cast of a component, worked out once per dynamic type and then looked up. The engine's
// per-frame and per-step walks cast every component they pass, and dynamic_cast compares type
// names on the way. Main thread only, like those walks.

#include <climits>
#include <cstddef>
#include <cstdint>
#include <typeinfo>

#include "engine/core/Component.h"

namespace eng {

template <typename T>
T* CachedCast(Component* c) {
    if (!c) return nullptr;
    struct Entry {
        const std::type_info* type;
        std::ptrdiff_t offset;  // from the component to its T part; PTRDIFF_MIN: not a T
    };
    // Open addressing on the type's address; should the table ever fill, plain dynamic_cast.
    static constexpr size_t kSlots = 64;
    static Entry table[kSlots];
    const std::type_info* ti = &typeid(*c);
    size_t h = static_cast<size_t>((reinterpret_cast<uintptr_t>(ti) * 0x9E3779B97F4A7C15ull) >> 58);
    for (size_t i = 0; i < kSlots; ++i) {
        Entry& e = table[(h + i) & (kSlots - 1)];
        if (e.type == ti)
            return e.offset == PTRDIFF_MIN ? nullptr : reinterpret_cast<T*>(reinterpret_cast<char*>(c) + e.offset);
        if (!e.type) {
            T* p = dynamic_cast<T*>(c);
            e.offset = p ? reinterpret_cast<char*>(p) - reinterpret_cast<char*>(c) : PTRDIFF_MIN;
            e.type = ti;
            return p;
        }
    }
    return dynamic_cast<T*>(c);
}

}  // namespace eng
