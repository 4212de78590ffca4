/*
 * Reads the mesh from the sibling MeshFilter on each call and combines it with the blend-shape
 * weights kept here, so a mesh swapped in the filter is picked up without notice.
 */
#include "engine/mesh/MeshRenderer.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/mesh/MeshFilter.h"

namespace eng {

float MeshRenderer::GetBlendShapeWeight(int index) const {
    // An index with no stored weight reads as 0, including one the mesh does not have.
    if (index < 0 || static_cast<size_t>(index) >= weights_.size()) return 0.0f;
    return weights_[static_cast<size_t>(index)];
}

void MeshRenderer::SetBlendShapeWeight(int index, float weight) {
    if (index < 0 || index > 1024 || !std::isfinite(weight)) {
        Log::Errorf("MeshRenderer", "SetBlendShapeWeight: bad index {} or weight", index);
        return;
    }
    // Grows on demand: setting index 3 first stores zeros for 0 to 2.
    if (static_cast<size_t>(index) >= weights_.size()) weights_.resize(static_cast<size_t>(index) + 1, 0.0f);
    weights_[static_cast<size_t>(index)] = weight;
}

std::shared_ptr<Mesh> MeshRenderer::drawnMesh() {
    MeshFilter* f = filter();
    if (!f || !f->sharedMesh()) return nullptr;
    return blended_.Get(f->sharedMesh(), weights_);
}

MeshFilter* MeshRenderer::filter() const { return GetComponent<MeshFilter>(); }

Bounds MeshRenderer::bounds() const {
    MeshFilter* f = filter();
    if (!f || !f->sharedMesh()) {
        Bounds b;
        b.center = transform()->position();
        return b;
    }
    return f->sharedMesh()->bounds().Transformed(transform()->localToWorldMatrix());
}

}  // namespace eng
