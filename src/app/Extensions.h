#pragma once
// Small searches over object trees and list, array and string helpers shared by the game.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/SceneObject.h"

class Extensions {
public:
    // Depth-first in child order; a match is not searched below.
    static eng::SceneObject* FindChildWithName(const eng::SceneObject* go, std::string_view childName);
    static eng::SceneObject* FindChildWithName(const eng::Transform* t, std::string_view childName);
    // Counts a child only when it has the name and carries a T; otherwise searches on below it.
    template <typename T>
    static T* FindChildWithName(const eng::Transform* t, std::string_view childName);
    template <typename T>
    static T* FindChildWithName(const eng::SceneObject* go, std::string_view childName) {
        return go ? FindChildWithName<T>(go->transform(), childName) : nullptr;
    }
    static void SetLayer(eng::SceneObject* go, int layerNumber);
    static void SetLayerRecursively(eng::SceneObject* targetObject, int layer);
};

template <typename T>
T* Extensions::FindChildWithName(const eng::Transform* t, std::string_view childName) {
    if (!t) return nullptr;
    for (eng::Transform* child : t->children()) {
        if (child->gameObject()->name() == childName)
            if (T* c = child->gameObject()->template GetComponent<T>()) return c;
        if (T* found = FindChildWithName<T>(child, childName)) return found;
    }
    return nullptr;
}

template <typename L>
bool IsInRange(const L& list, long index) {
    return index >= 0 && index < static_cast<long>(list.size());
}

// Consecutive pieces of chunkSize items; an empty source gives one empty piece.
template <typename T>
std::vector<std::vector<T>> ChunkBy(const std::vector<T>& source, int chunkSize) {
    std::vector<std::vector<T>> out(1);
    if (chunkSize <= 0) {
        out.push_back(source);
        return out;
    }
    for (const T& item : source) {
        if (static_cast<int>(out.back().size()) == chunkSize) out.emplace_back();
        out.back().push_back(item);
    }
    return out;
}

// Each element's text joined with the delimiter; "" for an empty array.
std::string ToStringNonLinq(const std::vector<std::string>& array, std::string_view delimiter);
// Splits at "," whatever the delimiter says (as the game always did); parts that are no int are skipped.
std::vector<int> ToIntArray(std::string_view curString, std::string_view delimiter);
