/*
 * Gives the object a mesh it may edit, by creating an empty one or replacing a shared one with a
 * copy built attribute by attribute; owned_ records this, so a second call returns the same mesh.
 */
#include "engine/mesh/MeshFilter.h"

namespace eng {

std::shared_ptr<Mesh> MeshFilter::mesh() {
    if (!mesh_) {
        mesh_ = std::make_shared<Mesh>();
        owned_ = true;
    } else if (!owned_) {
        auto copy = std::make_shared<Mesh>(mesh_->name + " Instance");
        copy->SetVertices(mesh_->vertices());
        copy->SetNormals(mesh_->normals());
        copy->SetTangents(mesh_->tangents());
        copy->SetColors(mesh_->colors());
        copy->SetUV(mesh_->uv());
        copy->SetUV2(mesh_->uv2());
        copy->SetSubMeshCount(mesh_->subMeshCount());
        for (int s = 0; s < mesh_->subMeshCount(); ++s) copy->SetTriangles(mesh_->GetTriangles(s), s, false);
        for (int b = 0; b < mesh_->blendShapeCount(); ++b) {
            const BlendShape* bs = mesh_->GetBlendShape(b);
            copy->AddBlendShapeFrame(bs->name, bs->deltaVertices, bs->deltaNormals);
        }
        copy->SetBounds(mesh_->bounds());
        // Only this filter's pointer changes; other holders of the shared mesh keep the original.
        mesh_ = std::move(copy);
        owned_ = true;
    }
    return mesh_;
}

}  // namespace eng
