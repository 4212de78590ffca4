/*
 * Produces the mesh to draw in two stages: blended_ applies the blend-shape weights to mesh_, then
 * Skin bends the result by the current bone transforms. Skin keeps its last output together with
 * the source, the source's version and the bone matrices, and reuses it while all of them match.
 * BakeMesh copies the drawn result into a caller's mesh. The bounds methods read that cached
 * output but do not refresh it, so they follow the pose of the last drawnMesh call.
 */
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
    // Without a mesh the count is 0, so every index is refused.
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

std::shared_ptr<Mesh> SkinnedMeshRenderer::drawnMesh() {
    const std::shared_ptr<Mesh>& blended = blended_.Get(mesh_, weights_);
    // Without bone weights or bones there is nothing to bend, and the blended mesh is drawn as it
    // is.
    if (!blended || blended->boneWeights().empty() || bones.empty()) return blended;
    return Skin(blended);
}

// Influences with no positive weight or a bone index outside m are skipped, and the rest are
// scaled back to a sum of 1. If only weights 0.5 and 0.25 remain, total is 0.75 and they count as
// 2/3 and 1/3.
Matrix4x4 SkinnedMeshRenderer::BoneBlend(const BoneWeight& w, const std::vector<Matrix4x4>& m) {
    const int idx[4] = {w.boneIndex0, w.boneIndex1, w.boneIndex2, w.boneIndex3};
    const float wt[4] = {w.weight0, w.weight1, w.weight2, w.weight3};
    Matrix4x4 blend(0.0f);
    float total = 0.0f;
    for (int k = 0; k < 4; ++k) {
        if (wt[k] <= 0.0f || idx[k] < 0 || static_cast<size_t>(idx[k]) >= m.size()) continue;
        blend += m[static_cast<size_t>(idx[k])] * wt[k];
        total += wt[k];
    }
    // With no usable influence the identity keeps the vertex in place and avoids a division by
    // zero.
    if (total <= 0.0f) return Matrix4x4(1.0f);
    blend /= total;
    return blend;
}

const std::shared_ptr<Mesh>& SkinnedMeshRenderer::Skin(const std::shared_ptr<Mesh>& source) {
    // Mesh space -> bone space (bind pose) -> world (bone now) -> the renderer's space.
    const std::vector<Matrix4x4>& binds = source->bindposes();
    Matrix4x4 toLocal = transform()->worldToLocalMatrix();
    // A bone that is missing or unset keeps the identity, so its vertices stay at their mesh
    // position.
    std::vector<Matrix4x4> m(binds.size(), Matrix4x4(1.0f));
    for (size_t b = 0; b < binds.size() && b < bones.size(); ++b)
        if (Transform* t = bones[b].Get()) m[b] = toLocal * t->localToWorldMatrix() * binds[b];
    // The weak pointer shows whether the source is still the same live mesh, which a bare address
    // could not; the version catches edits made to it.
    bool sameSource = skinned_ && skinSource_.lock() == source && skinSourceVersion_ == source->version();
    if (sameSource && m == skinMatrices_) return skinned_;
    // Colors, uvs and triangles do not depend on the pose, so they are copied only for a new
    // source. For a mere pose change the same Mesh object is updated in place, and anyone holding
    // it sees the new pose.
    if (!sameSource) {
        skinned_ = std::make_shared<Mesh>(source->name + " (Skinned)");
        skinned_->SetColors(source->colors());
        skinned_->SetUV(source->uv());
        skinned_->SetUV2(source->uv2());
        skinned_->SetSubMeshCount(source->subMeshCount());
        skinSource_ = source;
        skinSourceVersion_ = source->version();
    }
    const auto& sv = source->vertices();
    const auto& sn = source->normals();
    const auto& st = source->tangents();
    const auto& sw = source->boneWeights();
    std::vector<Vector3> v(sv.size()), n(sn.size());
    std::vector<Vector4> tan(st.size());
    // Neighbouring vertices mostly carry the same weights (a ring of a limb): their blend, worked out from
    // the weights alone, is worked out once for the run.
    Matrix4x4 blend(1.0f);
    glm::mat3 r(1.0f);
    BoneWeight last{};
    bool known = false;
    for (size_t i = 0; i < sv.size(); ++i) {
        // A vertex without weights stays where it is.
        const BoneWeight w = i < sw.size() ? sw[i] : BoneWeight{0, 0, 0, 0, 0.0f, 0.0f, 0.0f, 0.0f};
        if (!known || !(w == last)) {
            blend = BoneBlend(w, m);
            r = glm::mat3(blend);
            // Only the previous vertex's weights are remembered, so equal weights further apart
            // are blended again.
            last = w;
            known = true;
        }
        // The 1 in the fourth component lets the bones' translation act on positions; directions
        // use the 3x3 part, which has none.
        v[i] = Vector3(blend * Vector4(sv[i], 1.0f));
        if (i < sn.size()) n[i] = Vec::Normalize(r * sn[i]);
        // w is carried over unchanged, as it is a sign and not part of the direction.
        if (i < st.size()) tan[i] = Vector4(Vec::Normalize(r * Vector3(st[i])), st[i].w);
    }
    skinned_->SetVertices(std::move(v));
    skinned_->SetNormals(std::move(n));
    skinned_->SetTangents(std::move(tan));
    if (!sameSource)
        for (int s = 0; s < source->subMeshCount(); ++s) skinned_->SetTriangles(source->GetTriangles(s), s, false);
    skinned_->RecalculateBounds();
    skinMatrices_ = std::move(m);
    return skinned_;
}

void SkinnedMeshRenderer::BakeMesh(Mesh& out) {
    // Cleared first, so without a mesh the caller gets an empty one and not its old contents.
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
    // A box set by hand wins over both the skinned and the rest shape.
    if (hasLocalBounds_) return localBounds_;
    // The last skinned pose, which may have left the rest shape's box.
    if (skinned_ && mesh_ && skinSource_.lock() && !mesh_->boneWeights().empty()) return skinned_->bounds();
    return mesh_ ? mesh_->bounds() : Bounds();
}

Bounds SkinnedMeshRenderer::bounds() const {
    // With neither a mesh nor a set box, the result is an empty box at the object's position.
    if (!mesh_ && !hasLocalBounds_) {
        Bounds b;
        b.center = transform()->position();
        return b;
    }
    return localBounds().Transformed(transform()->localToWorldMatrix());
}

}  // namespace eng
