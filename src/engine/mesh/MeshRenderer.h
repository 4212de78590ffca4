#pragma once
// Draw settings of the mesh in the object's MeshFilter: sub-mesh i is drawn with material i.
// The render system reads this; it draws nothing itself.

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/mesh/Bounds.h"
#include "engine/mesh/Material.h"

namespace eng {

class MeshFilter;

class MeshRenderer : public Component {
public:
    // The shared material assets, in sub-mesh order.
    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materials_; }
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> m) { materials_ = std::move(m); }
    std::shared_ptr<Material> sharedMaterial() const { return materials_.empty() ? nullptr : materials_[0]; }
    void SetSharedMaterial(std::shared_ptr<Material> m);
    // This renderer's own copies: the first call replaces each shared material by a clone.
    const std::vector<std::shared_ptr<Material>>& GetMaterials();
    std::shared_ptr<Material> material();

    // Blend-shape weights in percent, by shape index of the filter's mesh.
    float GetBlendShapeWeight(int index) const;
    void SetBlendShapeWeight(int index, float weight);
    const std::vector<float>& blendShapeWeights() const { return weights_; }

    bool castShadows = true;
    bool receiveShadows = true;

    MeshFilter* filter() const;
    // The filter's mesh bounds moved to world space (empty at the object's position without a mesh).
    Bounds bounds() const;

private:
    std::vector<std::shared_ptr<Material>> materials_;
    bool instanced_ = false;
    std::vector<float> weights_;
};

}  // namespace eng
