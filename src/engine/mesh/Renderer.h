#pragma once
// What every drawn component shares: materials (shared assets or the renderer's own copies),
// shadow flags, sorting and world bounds. Mesh, skinned-mesh and sprite renderers derive from it.

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/mesh/Bounds.h"
#include "engine/mesh/Material.h"

namespace eng {

class Renderer : public Component {
public:
    // The shared material assets, in sub-mesh order.
    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materials_; }
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> m) { materials_ = std::move(m); }
    std::shared_ptr<Material> sharedMaterial() const { return materials_.empty() ? nullptr : materials_[0]; }
    void SetSharedMaterial(std::shared_ptr<Material> m);
    // This renderer's own copies: every material that is not yet one is replaced by a clone, so a
    // shared asset set after an earlier call is still never written through here.
    const std::vector<std::shared_ptr<Material>>& GetMaterials();
    std::shared_ptr<Material> material();
    // Makes `m` this renderer's own first material (no copy).
    void SetMaterial(std::shared_ptr<Material> m);

    bool castShadows = true;
    bool receiveShadows = true;
    // Order among alpha-blended renderers (sprites): higher draws later, on top.
    int sortingOrder = 0;

    // World-space box of what this renderer draws.
    virtual Bounds bounds() const = 0;

private:
    std::vector<std::shared_ptr<Material>> materials_;
    std::vector<const Material*> own_;  // the copies this renderer made or was given
};

}  // namespace eng
