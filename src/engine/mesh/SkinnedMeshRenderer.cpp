#include "engine/mesh/SkinnedMeshRenderer.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace eng {

float SkinnedMeshRenderer::GetBlendShapeWeight(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= weights_.size()) return 0.0f;
    return weights_[static_cast<size_t>(index)];
}

void SkinnedMeshRenderer::SetBlendShapeWeight(int index, float weight) {
    int count = mesh_ ? mesh_->blendShapeCount() : 0;
    if (index < 0 || index >= count || !std::isfinite(weight)) {
        Log::Errorf("SkinnedMeshRenderer", "SetBlendShapeWeight: index {} out of range (0..{}) or weight not finite",
                    index, count - 1);
        return;
    }
    if (static_cast<size_t>(index) >= weights_.size()) weights_.resize(static_cast<size_t>(index) + 1, 0.0f);
    weights_[static_cast<size_t>(index)] = weight;
}

int SkinnedMeshRenderer::GetBlendShapeIndex(const std::string& shapeName) const {
    return mesh_ ? mesh_->GetBlendShapeIndex(shapeName) : -1;
}

std::shared_ptr<Mesh> SkinnedMeshRenderer::drawnMesh() { return blended_.Get(mesh_, weights_); }

void SkinnedMeshRenderer::BakeMesh(Mesh& out) {
    out.Clear();
    std::shared_ptr<Mesh> m = drawnMesh();
    if (!m) return;
    out.SetVertices(m->vertices());
    out.SetNormals(m->normals());
    out.SetTangents(m->tangents());
    out.SetColors(m->colors());
    out.SetUV(m->uv());
    out.SetUV2(m->uv2());
    out.SetSubMeshCount(m->subMeshCount());
    for (int s = 0; s < m->subMeshCount(); ++s) out.SetTriangles(m->GetTriangles(s), s, false);
    out.RecalculateBounds();
}

Bounds SkinnedMeshRenderer::localBounds() const {
    if (hasLocalBounds_) return localBounds_;
    return mesh_ ? mesh_->bounds() : Bounds();
}

Bounds SkinnedMeshRenderer::bounds() const {
    if (!mesh_ && !hasLocalBounds_) {
        Bounds b;
        b.center = transform()->position();
        return b;
    }
    return localBounds().Transformed(transform()->localToWorldMatrix());
}

}  // namespace eng
