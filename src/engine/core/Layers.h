#pragma once
// Named layers (0..31): scene files and the physics collision matrix refer to layers by name.

#include <initializer_list>
#include <string>
#include <string_view>

namespace eng {

struct LayerMask {
    static constexpr int kCount = 32;
    // -1 for an unknown name.
    static int NameToLayer(std::string_view name);
    // "" for an unnamed layer.
    static std::string LayerToName(int layer);
    // The bit mask of the named layers; unknown names are skipped.
    static int GetMask(std::initializer_list<std::string_view> names);
    static void SetLayerName(int layer, std::string name);
};

}  // namespace eng
