#pragma once
// The mesh a renderer draws once its blend-shape weights are applied, blended on the CPU and kept
// until the source mesh or a weight changes.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/mesh/Mesh.h"

namespace eng {

class BlendedMesh {
public:
    // The source itself while every weight is zero or it has no shapes; otherwise the blended copy
    // (same triangles, attributes and bounds as the source, moved vertices and normals).
    const std::shared_ptr<Mesh>& Get(const std::shared_ptr<Mesh>& source, const std::vector<float>& weights);

private:
    std::shared_ptr<Mesh> blended_;
    std::weak_ptr<Mesh> source_;
    std::uint64_t sourceVersion_ = 0;
    std::vector<float> weights_;
};

}  // namespace eng
