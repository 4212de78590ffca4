#pragma once
// Component casts by the component's type id: the answer (not a T, or where its T part lies) is
// worked out once per concrete type and then read from a table, so lookups by type in a frame
// never reach dynamic_cast and its type-name compares. Safe from any thread.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <typeinfo>

#include "engine/core/Component.h"

namespace eng {

namespace detail {
// Type ids at or above this bound fall back to plain dynamic_cast (no game has that many types).
inline constexpr int kMaxCastTypes = 2048;
// 0: not worked out yet; 1: not a T; else the offset from the component to its T part plus the bias.
inline constexpr std::ptrdiff_t kNotCast = 1;
inline constexpr std::ptrdiff_t kCastBias = std::ptrdiff_t(1) << 40;
template <typename T>
inline std::atomic<std::ptrdiff_t> g_castTable[kMaxCastTypes];

template <typename T>
[[gnu::noinline]] T* CachedCastSlow(Component* c, int id) {
    T* p = dynamic_cast<T*>(c);
    if (id < kMaxCastTypes) {
        std::ptrdiff_t v = p ? reinterpret_cast<char*>(p) - reinterpret_cast<char*>(c) + kCastBias : kNotCast;
        g_castTable<T>[id].store(v, std::memory_order_relaxed);
    }
    return p;
}
}  // namespace detail

template <typename T>
inline T* CachedCast(Component* c) {
    if (!c) return nullptr;
    int id = c->typeId();
    if (id < detail::kMaxCastTypes) {
        std::ptrdiff_t v = detail::g_castTable<T>[id].load(std::memory_order_relaxed);
        if (v == detail::kNotCast) return nullptr;
        if (v != 0) return reinterpret_cast<T*>(reinterpret_cast<char*>(c) + (v - detail::kCastBias));
    }
    return detail::CachedCastSlow<T>(c, id);
}

template <typename T>
inline const T* CachedCast(const Component* c) {
    return CachedCast<T>(const_cast<Component*>(c));
}

// A number worked out once per concrete type of component by `Compute` (say, which of several
// casts succeed), then looked up, so a walk can pass over components that play no part in it.
template <std::ptrdiff_t (*Compute)(Component*)>
inline std::ptrdiff_t CachedPerType(Component* c) {
    struct Tag {};
    int id = c->typeId();
    if (id >= detail::kMaxCastTypes) return Compute(c);
    std::atomic<std::ptrdiff_t>& slot = detail::g_castTable<Tag>[id];
    std::ptrdiff_t v = slot.load(std::memory_order_relaxed);
    if (v != 0) return v - detail::kCastBias;
    std::ptrdiff_t r = Compute(c);
    slot.store(r + detail::kCastBias, std::memory_order_relaxed);
    return r;
}

}  // namespace eng
