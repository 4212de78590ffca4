#pragma once
// Draw settings of the mesh in the object's MeshFilter: sub-mesh i is drawn with material i.
// The render system reads this; it draws nothing itself.

#include <memory>
#include <vector>

#include "engine/mesh/BlendedMesh.h"
#include "engine/mesh/Renderer.h"

namespace eng {

class Mesh;
class MeshFilter;

class MeshRenderer : public Renderer {
public:
    // Blend-shape weights in percent, by shape index of the filter's mesh.
    float GetBlendShapeWeight(int index) const;
    void SetBlendShapeWeight(int index, float weight);
    const std::vector<float>& blendShapeWeights() const { return weights_; }

    // The filter's mesh as drawn now: blended while a weight is set.
    std::shared_ptr<Mesh> drawnMesh();

    MeshFilter* filter() const;
    // The filter's mesh bounds moved to world space (empty at the object's position without a mesh).
    Bounds bounds() const override;

private:
    std::vector<float> weights_;
    BlendedMesh blended_;
};

}  // namespace eng
