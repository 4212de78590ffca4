/*
 * Keeps one process-wide table of names for the 32 layer numbers and converts between names,
 * numbers and bit masks. Lookups and renames share that table under a single mutex, and the
 * built-in names are filled in when it is first used.
 */
#include "engine/core/Layers.h"

#include <array>
#include <mutex>

#include "engine/core/Log.h"

namespace eng {
namespace {

struct LayerNames {
    std::mutex mutex;
    std::array<std::string, LayerMask::kCount> names;
    LayerNames() {
        names[0] = "Default";
        names[1] = "TransparentFX";
        names[2] = "Ignore Raycast";
        names[4] = "Water";
        names[5] = "UI";
        // The game's own layers.
        names[8] = "Track";
        names[9] = "Obstacle";
        names[10] = "Destructible";
        names[11] = "Character";
        names[12] = "Ride";
        names[13] = "Ghost";
        // Scenery drawn by a camera of its own behind the race.
        names[14] = "Background";
    }
};

LayerNames& Names() {
    static LayerNames n;
    return n;
}

}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
    std::lock_guard<std::mutex> lock(Names().mutex);
    // Unnamed slots are skipped, so an empty name gives -1 rather than the first free slot. If two
    // layers share a name, the lower number wins.
    for (int i = 0; i < kCount; ++i)
        if (!Names().names[static_cast<size_t>(i)].empty() && Names().names[static_cast<size_t>(i)] == name) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= kCount) return {};
    std::lock_guard<std::mutex> lock(Names().mutex);
    return Names().names[static_cast<size_t>(layer)];
}

// NameToLayer takes the lock for each name, so this must not hold the non-recursive mutex itself.
// {"Default", "UI"} gives 1 | 32 = 33.
int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    int mask = 0;
    for (auto n : names)
        if (int l = NameToLayer(n); l >= 0) mask |= 1 << l;
    return mask;
}

void LayerMask::SetLayerName(int layer, std::string name) {
    if (layer < 0 || layer >= kCount) {
        Log::Errorf("LayerMask", "layer {} out of range", layer);
        return;
    }
    std::lock_guard<std::mutex> lock(Names().mutex);
    Names().names[static_cast<size_t>(layer)] = std::move(name);
}

}  // namespace eng
