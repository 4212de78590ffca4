#pragma once
// The UI's name for the engine's cached component cast (its per-frame walks cast every component).

#include "engine/core/CachedCast.h"

namespace eng::uicast {

template <typename T>
T* As(Component* c) {
    return CachedCast<T>(c);
}

}  // namespace eng::uicast
