/*
 * Keeps one material list that starts out shared and is turned into private clones on demand, with
 * own_ recording which entries are already private.
 */
#include "engine/mesh/Renderer.h"

#include <algorithm>

namespace eng {

void Renderer::SetSharedMaterial(std::shared_ptr<Material> m) {
    if (materials_.empty())
        materials_.push_back(std::move(m));
    else
        materials_[0] = std::move(m);
}

void Renderer::SetMaterial(std::shared_ptr<Material> m) {
    // The address must be noted before the move empties m.
    if (m) own_.push_back(m.get());
    SetSharedMaterial(std::move(m));
}

const std::vector<std::shared_ptr<Material>>& Renderer::GetMaterials() {
    // Forget copies no longer in use, so a freed address is never mistaken for one of ours.
    std::erase_if(own_, [this](const Material* p) {
        return std::none_of(materials_.begin(), materials_.end(), [p](const auto& m) { return m.get() == p; });
    });
    for (auto& m : materials_) {
        if (!m || std::find(own_.begin(), own_.end(), m.get()) != own_.end()) continue;
        // Works slot by slot: an asset used in two slots gets two separate clones.
        m = m->Clone();
        own_.push_back(m.get());
    }
    return materials_;
}

std::shared_ptr<Material> Renderer::material() {
    auto& m = GetMaterials();
    return m.empty() ? nullptr : m[0];
}

}  // namespace eng
