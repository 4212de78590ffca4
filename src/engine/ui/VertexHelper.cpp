/*
 * Adds quads to an indexed UI mesh and converts the mesh to a flat triangle list and back, so that
 * effects can work on whole triangles.
 */
#include "engine/ui/VertexHelper.h"

#include "engine/ui/Graphic.h"

namespace eng {

void VertexHelper::AddUIVertexQuad(const UIVertex quad[4]) {
    // Triangle indices count from the mesh's start: with 8 vertices present, the quad adds 8, 9,
    // 10 and 10, 11, 8.
    int start = currentVertCount();
    for (int i = 0; i < 4; ++i) AddVert(quad[i]);
    AddTriangle(start, start + 1, start + 2);
    AddTriangle(start + 2, start + 3, start);
}

void VertexHelper::GetUIVertexStream(std::vector<UIVertex>& out) const {
    out.clear();
    out.reserve(indices_.size());
    for (uint32_t i : indices_) out.push_back(verts_[i]);
}

// Appends to what is there; to replace the mesh, call Clear first.
void VertexHelper::AddUIVertexTriangleStream(const std::vector<UIVertex>& stream) {
    int start = currentVertCount();
    for (size_t i = 0; i < stream.size(); ++i) {
        verts_.push_back(stream[i]);
        indices_.push_back(static_cast<uint32_t>(start + static_cast<int>(i)));
    }
}

void BaseMeshEffect::SetGraphicDirty() {
    if (auto* g = GetComponent<Graphic>()) g->SetVerticesDirty();
}

}  // namespace eng
