#pragma once
// A cached dynamic_cast for the UI's per-frame walks: the cast of each dynamic type is worked out
// once, then reused. dynamic_cast itself compares type names and dominated the frame time.

#include <climits>
#include <cstddef>
#include <typeinfo>
#include <vector>

#include "engine/core/Component.h"

namespace eng::uicast {

template <typename T>
T* As(Component* c) {
    if (!c) return nullptr;
    // Main thread only, like the rest of the UI. Few dynamic types meet one cast, so a short
    // list beats a hash table.
    struct Entry {
        const std::type_info* type;
        std::ptrdiff_t offset;
    };
    static std::vector<Entry> entries;
    const std::type_info* ti = &typeid(*c);
    const Entry* hit = nullptr;
    for (const Entry& e : entries)
        if (e.type == ti) {
            hit = &e;
            break;
        }
    if (!hit) {
        T* p = dynamic_cast<T*>(c);
        std::ptrdiff_t off = p ? reinterpret_cast<char*>(p) - reinterpret_cast<char*>(c) : PTRDIFF_MIN;
        entries.push_back({ti, off});
        hit = &entries.back();
    }
    if (hit->offset == PTRDIFF_MIN) return nullptr;
    return reinterpret_cast<T*>(reinterpret_cast<char*>(c) + hit->offset);
}

}  // namespace eng::uicast
