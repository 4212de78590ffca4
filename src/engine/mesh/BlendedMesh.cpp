/*
 * Keeps one CPU-blended copy of a source mesh and redoes only what changed: a new source or source
 * version rebuilds the whole copy, while new weights alone reblend just vertices and normals.
 */
#include "engine/mesh/BlendedMesh.h"

#include <algorithm>

namespace eng {

const std::shared_ptr<Mesh>& BlendedMesh::Get(const std::shared_ptr<Mesh>& source, const std::vector<float>& weights) {
    if (!source || source->blendShapeCount() == 0 ||
        std::all_of(weights.begin(), weights.end(), [](float w) { return w == 0.0f; }))
        return source;
    // source_ is weak, so this cache does not keep the source alive. Once that mesh is gone,
    // lock() gives null, which differs from the non-null source here, and the copy is rebuilt.
    auto cur = source_.lock();
    bool sameSource = cur == source && sourceVersion_ == source->version();
    if (sameSource && blended_ && weights == weights_) return blended_;
    if (!sameSource || !blended_) {
        // Everything but the blended arrays is copied once per source version.
        blended_ = std::make_shared<Mesh>(source->name + " (Blended)");
        // Vertices go in before triangles because SetTriangles checks indices against the current
        // vertex count; passing false skips a bounds pass, since the source's box is set below.
        blended_->SetVertices(source->vertices());
        blended_->SetNormals(source->normals());
        blended_->SetTangents(source->tangents());
        blended_->SetColors(source->colors());
        blended_->SetUV(source->uv());
        blended_->SetUV2(source->uv2());
        blended_->SetSubMeshCount(source->subMeshCount());
        for (int s = 0; s < source->subMeshCount(); ++s) blended_->SetTriangles(source->GetTriangles(s), s, false);
        source_ = source;
        sourceVersion_ = source->version();
    }
    std::vector<Vector3> v, n;
    source->ApplyBlendShapes(weights, v, n);
    blended_->SetVertices(std::move(v));
    blended_->SetNormals(std::move(n));
    // Culling keeps the rest shape's box, as a skinned mesh keeps its authored bounds.
    blended_->SetBounds(source->bounds());
    weights_ = weights;
    return blended_;
}

}  // namespace eng
