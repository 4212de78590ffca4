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

namespace detail {
struct CastEntry {
    const std::type_info* type;
    std::ptrdiff_t offset;  // from the component to its T part; PTRDIFF_MIN: not a T
};
// Open addressing on the type's address, one table per target type.
inline constexpr size_t kCastSlots = 64;
template <typename T>
inline CastEntry g_castTable[kCastSlots];

inline size_t CastSlot(const std::type_info* ti) {
    return static_cast<size_t>((reinterpret_cast<uintptr_t>(ti) * 0x9E3779B97F4A7C15ull) >> 58);
}

template <typename T>
T* Cast(Component* c, const CastEntry& e) {
    return e.offset == PTRDIFF_MIN ? nullptr : reinterpret_cast<T*>(reinterpret_cast<char*>(c) + e.offset);
}

// The type was not in its first slot: probe on, and learn it when new (a full table falls back to
// plain dynamic_cast).
template <typename T>
[[gnu::noinline]] T* CachedCastSlow(Component* c, const std::type_info* ti) {
    size_t h = CastSlot(ti);
    for (size_t i = 0; i < kCastSlots; ++i) {
        CastEntry& e = g_castTable<T>[(h + i) & (kCastSlots - 1)];
        if (e.type == ti) return Cast<T>(c, e);
        if (!e.type) {
            T* p = dynamic_cast<T*>(c);
            e.offset = p ? reinterpret_cast<char*>(p) - reinterpret_cast<char*>(c) : PTRDIFF_MIN;
            e.type = ti;
            return p;
        }
    }
    return dynamic_cast<T*>(c);
}
}  // namespace detail

template <typename T>
inline T* CachedCast(Component* c) {
    if (!c) return nullptr;
    const std::type_info* ti = &typeid(*c);
    const detail::CastEntry& e = detail::g_castTable<T>[detail::CastSlot(ti)];
    if (e.type == ti) return detail::Cast<T>(c, e);
    return detail::CachedCastSlow<T>(c, ti);
}

// A number worked out once per dynamic type of component by `Compute` (say, which of several casts
// succeed), then looked up, so a walk can pass over components that play no part in it.
template <std::ptrdiff_t (*Compute)(Component*)>
inline std::ptrdiff_t CachedPerType(Component* c) {
    struct Tag {};
    const std::type_info* ti = &typeid(*c);
    detail::CastEntry& first = detail::g_castTable<Tag>[detail::CastSlot(ti)];
    if (first.type == ti) return first.offset;
    size_t h = detail::CastSlot(ti);
    for (size_t i = 0; i < detail::kCastSlots; ++i) {
        detail::CastEntry& e = detail::g_castTable<Tag>[(h + i) & (detail::kCastSlots - 1)];
        if (e.type == ti) return e.offset;
        if (!e.type) {
            e.offset = Compute(c);
            e.type = ti;
            return e.offset;
        }
    }
    return Compute(c);
}

}  // namespace eng
