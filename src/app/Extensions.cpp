/*
 * Walks object trees recursively to find a named child or set a layer, and converts between
 * delimited text and lists. The searches return null for a missing root or when nothing matches.
 */
#include "app/Extensions.h"

#include <charconv>

#include "engine/core/Transform.h"

eng::SceneObject* Extensions::FindChildWithName(const eng::SceneObject* go, std::string_view childName) {
    return go ? FindChildWithName(go->transform(), childName) : nullptr;
}

eng::SceneObject* Extensions::FindChildWithName(const eng::Transform* t, std::string_view childName) {
    if (!t) return nullptr;
    for (eng::Transform* child : t->children()) {
        // The root's own name is never tested, only those of its descendants.
        if (child->gameObject()->name() == childName) return child->gameObject();
        if (auto* found = FindChildWithName(child, childName)) return found;
    }
    return nullptr;
}

void Extensions::SetLayer(eng::SceneObject* go, int layerNumber) { SetLayerRecursively(go, layerNumber); }

void Extensions::SetLayerRecursively(eng::SceneObject* targetObject, int layer) {
    if (!targetObject) return;
    // Sets the object itself before its children, so the whole subtree gets the layer, inactive or
    // not as children() lists it.
    targetObject->SetLayer(layer);
    for (eng::Transform* child : targetObject->transform()->children())
        SetLayerRecursively(child->gameObject(), layer);
}

std::string ToStringNonLinq(const std::vector<std::string>& array, std::string_view delimiter) {
    std::string out;
    for (size_t i = 0; i < array.size(); ++i) {
        if (i) out += delimiter;
        out += array[i];
    }
    return out;
}

std::vector<int> ToIntArray(std::string_view curString, std::string_view) {
    std::vector<int> out;
    std::string compact;
    // Spaces go before splitting, even inside a number: "1 2,3" gives 12 and 3.
    for (char c : curString)
        if (c != ' ') compact += c;
    size_t start = 0;
    // The <= lets an empty last part through once; start then becomes size + 1 and the loop ends.
    while (start <= compact.size()) {
        size_t comma = compact.find(',', start);
        if (comma == std::string::npos) comma = compact.size();
        std::string_view part(compact.data() + start, comma - start);
        if (!part.empty()) {
            // std::from_chars accepts a minus sign but no plus.
            if (part.front() == '+') part.remove_prefix(1);
            int v = 0;
            auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), v);
            // The whole part must be consumed, so "12a" is dropped, as is a number too large for
            // int.
            if (ec == std::errc() && ptr == part.data() + part.size() && !part.empty()) out.push_back(v);
        }
        start = comma + 1;
    }
    return out;
}
