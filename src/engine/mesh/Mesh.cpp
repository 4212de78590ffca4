/*
 * Holds a mesh's arrays and the operations that edit, derive, blend and merge them. The array
 * setters store what they are given without comparing lengths, so arrays may disagree while a mesh
 * is being built; Validate reports such a state afterwards. Triangles are stricter: SetTriangles
 * checks them on entry, so vertices and the sub-mesh count have to be set first. Edits that take
 * effect bump version_, which is how users of the mesh notice a change.
 */
#include "engine/mesh/Mesh.h"

#include <cmath>

#include "engine/core/Log.h"

namespace eng {
namespace {
// Lets GetTriangles return a reference even for an index out of range.
const std::vector<int> kNoTriangles;

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Adds exactly count entries whatever src holds, which keeps the combined attribute arrays in step
// with the vertices. An array of any other length is treated as absent and replaced by the fill
// value.
template <typename T>
void Append(std::vector<T>& dst, const std::vector<T>& src, size_t count, const T& fill) {
    if (src.size() == count)
        dst.insert(dst.end(), src.begin(), src.end());
    else
        dst.insert(dst.end(), count, fill);
}
}  // namespace

// Bounds are left as they were; call RecalculateBounds, or SetTriangles with calculateBounds, once
// the positions are in place.
void Mesh::SetVertices(std::vector<Vector3> v) {
    vertices_ = std::move(v);
    ++version_;
}
void Mesh::SetNormals(std::vector<Vector3> v) {
    normals_ = std::move(v);
    ++version_;
}
void Mesh::SetTangents(std::vector<Vector4> v) {
    tangents_ = std::move(v);
    ++version_;
}
void Mesh::SetColors(std::vector<Color> v) {
    colors_ = std::move(v);
    ++version_;
}
void Mesh::SetUV(std::vector<Vector2> v) {
    uv_ = std::move(v);
    ++version_;
}
void Mesh::SetUV2(std::vector<Vector2> v) {
    uv2_ = std::move(v);
    ++version_;
}

// Lists that still fit are kept, added ones are empty, and shrinking drops those at the end.
void Mesh::SetSubMeshCount(int count) {
    if (count < 0) {
        Log::Errorf("Mesh", "Mesh '{}': sub-mesh count {} is negative", name, count);
        return;
    }
    subMeshes_.resize(static_cast<size_t>(count));
    ++version_;
}

const std::vector<int>& Mesh::GetTriangles(int subMesh) const {
    if (subMesh < 0 || subMesh >= subMeshCount()) return kNoTriangles;
    return subMeshes_[static_cast<size_t>(subMesh)];
}

bool Mesh::SetTriangles(std::vector<int> tris, int subMesh, bool calculateBounds) {
    if (subMesh < 0 || subMesh >= subMeshCount()) {
        Log::Errorf("Mesh", "Mesh '{}': sub-mesh {} out of range ({} sub-meshes)", name, subMesh, subMeshCount());
        return false;
    }
    if (tris.size() % 3 != 0) {
        Log::Errorf("Mesh", "Mesh '{}': {} triangle indices is not a multiple of 3", name, tris.size());
        return false;
    }
    // All indices are checked before the list is stored, so a bad one leaves the old triangles in
    // place.
    for (int i : tris) {
        if (i < 0 || i >= vertexCount()) {
            Log::Errorf("Mesh", "Mesh '{}': triangle index {} outside {} vertices", name, i, vertexCount());
            return false;
        }
    }
    subMeshes_[static_cast<size_t>(subMesh)] = std::move(tris);
    ++version_;
    // The box covers all finite vertices of the mesh, not just those this sub-mesh uses. When
    // filling several sub-meshes, pass false until the last to avoid repeating the pass.
    if (calculateBounds) RecalculateBounds();
    return true;
}

std::vector<int> Mesh::triangles() const {
    std::vector<int> all;
    for (auto& s : subMeshes_) all.insert(all.end(), s.begin(), s.end());
    return all;
}

int Mesh::triangleCount() const {
    size_t n = 0;
    for (auto& s : subMeshes_) n += s.size() / 3;
    return static_cast<int>(n);
}

// version_ goes on counting rather than restarting, so a cache that remembers an older number sees
// the change.
void Mesh::Clear(bool) {
    vertices_.clear();
    normals_.clear();
    tangents_.clear();
    colors_.clear();
    uv_.clear();
    uv2_.clear();
    subMeshes_.clear();
    blendShapes_.clear();
    boneWeights_.clear();
    bindposes_.clear();
    bounds_ = Bounds();
    ++version_;
}

void Mesh::SetBoneWeights(std::vector<BoneWeight> w) {
    boneWeights_ = std::move(w);
    ++version_;
}

void Mesh::SetBindposes(std::vector<Matrix4x4> b) {
    bindposes_ = std::move(b);
    ++version_;
}

void Mesh::RecalculateBounds() {
    Bounds b;
    bool first = true;
    for (const Vector3& v : vertices_) {
        if (!Finite(v)) continue;
        // The first finite vertex seeds the box; starting from the default box would pull in the
        // origin. Vertices at x = 5 and x = 7 give centre 6 and extent 1, where including the
        // origin would give 3.5 and 3.5. With no finite vertex the result is a zero-sized box at
        // the origin.
        if (first) {
            b.center = v;
            b.extents = Vector3(0.0f);
            first = false;
        } else {
            b.Encapsulate(v);
        }
    }
    bounds_ = b;
    ++version_;
}

// Indices are used unchecked, so the vertex array must still cover the ones SetTriangles accepted.
void Mesh::RecalculateNormals() {
    std::vector<Vector3> n(vertices_.size(), Vector3(0.0f));
    for (auto& s : subMeshes_) {
        for (size_t t = 0; t + 2 < s.size(); t += 3) {
            const Vector3& a = vertices_[static_cast<size_t>(s[t])];
            const Vector3& b = vertices_[static_cast<size_t>(s[t + 1])];
            const Vector3& c = vertices_[static_cast<size_t>(s[t + 2])];
            // Clockwise winding faces the viewer in a left-handed frame.
            Vector3 f = Vec::Cross(b - a, c - a);
            // The cross product is twice as long as the triangle's area, and it is added without
            // normalising, so larger triangles pull harder: areas 2 and 0.5 contribute lengths 4
            // and 1. Only the sum is normalised, further down.
            for (int k = 0; k < 3; ++k) n[static_cast<size_t>(s[t + static_cast<size_t>(k)])] += f;
        }
    }
    for (auto& v : n) v = Vec::Normalize(v);
    normals_ = std::move(n);
    ++version_;
}

bool Mesh::AddBlendShapeFrame(std::string shapeName, std::vector<Vector3> dv, std::vector<Vector3> dn) {
    // Normal deltas may be left out, in which case the shape moves positions only.
    if (dv.size() != vertices_.size() || (!dn.empty() && dn.size() != vertices_.size())) {
        Log::Errorf("Mesh", "Mesh '{}': blend shape '{}' needs one delta per vertex ({})", name, shapeName,
                    vertices_.size());
        return false;
    }
    // Names must be unique because GetBlendShapeIndex returns the first match.
    if (GetBlendShapeIndex(shapeName) >= 0) {
        Log::Errorf("Mesh", "Mesh '{}': blend shape '{}' already exists", name, shapeName);
        return false;
    }
    blendShapes_.push_back({std::move(shapeName), std::move(dv), std::move(dn)});
    ++version_;
    return true;
}

// The pointer refers into blendShapes_, so adding or clearing shapes can invalidate it.
const BlendShape* Mesh::GetBlendShape(int index) const {
    if (index < 0 || index >= blendShapeCount()) return nullptr;
    return &blendShapes_[static_cast<size_t>(index)];
}

std::string Mesh::GetBlendShapeName(int index) const {
    const BlendShape* s = GetBlendShape(index);
    return s ? s->name : std::string();
}

int Mesh::GetBlendShapeIndex(const std::string& shapeName) const {
    for (size_t i = 0; i < blendShapes_.size(); ++i)
        if (blendShapes_[i].name == shapeName) return static_cast<int>(i);
    return -1;
}

void Mesh::ClearBlendShapes() {
    blendShapes_.clear();
    ++version_;
}

void Mesh::ApplyBlendShapes(const std::vector<float>& weights, std::vector<Vector3>& outV,
                            std::vector<Vector3>& outN) const {
    // Both outputs start as the rest shape and the deltas are added on top, so the mesh itself
    // stays unchanged and several shapes can sum up.
    outV = vertices_;
    outN = normals_;
    bool normalsMoved = false;
    for (size_t s = 0; s < blendShapes_.size() && s < weights.size(); ++s) {
        // Percent to factor: at weight 50 a delta of (0, 2, 0) moves the vertex by 1. Weights are
        // not clamped, so 150 overshoots to 1.5 times the delta.
        float w = weights[s] * 0.01f;
        if (w == 0.0f || !std::isfinite(w)) continue;
        const BlendShape& b = blendShapes_[s];
        if (b.deltaVertices.size() != outV.size()) continue;  // the mesh changed after the shape was added
        for (size_t i = 0; i < outV.size(); ++i) outV[i] += b.deltaVertices[i] * w;
        // If the normal deltas are absent or do not match, the positions still move and the
        // normals keep their current direction.
        if (b.deltaNormals.size() == outN.size() && !outN.empty()) {
            for (size_t i = 0; i < outN.size(); ++i) outN[i] += b.deltaNormals[i] * w;
            normalsMoved = true;
        }
    }
    // Normalised once at the end, so the result does not depend on the order of the shapes.
    if (normalsMoved)
        for (Vector3& n : outN) n = Vec::Normalize(n);
}

// Works in two passes. The first checks every instance and finds which attributes at least one
// source has in full; the second builds the result in local arrays. This mesh is touched only
// after both have succeeded, so a failure leaves it as it was.
bool Mesh::CombineMeshes(const std::vector<CombineInstance>& combine, bool mergeSubMeshes, bool useMatrices) {
    bool anyN = false, anyT = false, anyC = false, anyUV = false, anyUV2 = false;
    for (size_t i = 0; i < combine.size(); ++i) {
        const CombineInstance& ci = combine[i];
        if (!ci.mesh) {
            Log::Errorf("Mesh", "CombineMeshes into '{}': instance {} has no mesh", name, i);
            return false;
        }
        if (ci.subMeshIndex < 0 || ci.subMeshIndex >= ci.mesh->subMeshCount()) {
            Log::Errorf("Mesh", "CombineMeshes into '{}': instance {} sub-mesh {} out of range", name, i,
                        ci.subMeshIndex);
            return false;
        }
        if (ci.mesh.get() == this) {
            Log::Errorf("Mesh", "CombineMeshes into '{}': a mesh cannot be combined into itself", name);
            return false;
        }
        const Mesh& m = *ci.mesh;
        size_t n = m.vertices_.size();
        // Without n > 0, a source with no vertices would match its own empty array and switch the
        // attribute on for the whole result.
        anyN |= m.normals_.size() == n && n > 0;
        anyT |= m.tangents_.size() == n && n > 0;
        anyC |= m.colors_.size() == n && n > 0;
        anyUV |= m.uv_.size() == n && n > 0;
        anyUV2 |= m.uv2_.size() == n && n > 0;
    }
    std::vector<Vector3> v, nrm;
    std::vector<Vector4> tan;
    std::vector<Color> col;
    std::vector<Vector2> uv, uv2;
    // Merging an empty list still gives one empty sub-mesh; without merging it gives none.
    std::vector<std::vector<int>> subs(mergeSubMeshes ? 1 : combine.size());
    for (size_t i = 0; i < combine.size(); ++i) {
        const CombineInstance& ci = combine[i];
        const Mesh& m = *ci.mesh;
        size_t base = v.size(), n = m.vertices_.size();
        glm::mat3 lin(ci.transform);
        // Normals need the inverse transpose to stay perpendicular under uneven scale. With x
        // scaled by 2, the normal (1, 1, 0) becomes (0.5, 1, 0) before normalising, still at right
        // angles to the surface direction (1, -1, 0), which becomes (2, -1, 0).
        glm::mat3 nmat = glm::transpose(glm::inverse(lin));
        // All of the source's vertices are copied, even those outside the chosen sub-mesh, so its
        // indices need only a constant shift. Two instances of one mesh therefore store its
        // vertices twice.
        for (const Vector3& p : m.vertices_) v.push_back(useMatrices ? Vector3(ci.transform * Vector4(p, 1.0f)) : p);
        if (anyN) {
            if (m.normals_.size() == n) {
                for (const Vector3& q : m.normals_) nrm.push_back(useMatrices ? Vec::Normalize(nmat * q) : q);
            } else {
                nrm.insert(nrm.end(), n, Vector3(0.0f));
            }
        }
        if (anyT) {
            if (m.tangents_.size() == n) {
                for (const Vector4& t : m.tangents_) {
                    // Tangents lie along the surface, so they take the plain linear part rather
                    // than the normal matrix; w is carried over unchanged.
                    Vector3 d = useMatrices ? Vec::Normalize(lin * Vector3(t)) : Vector3(t);
                    tan.emplace_back(d, t.w);
                }
            } else {
                tan.insert(tan.end(), n, Vector4(0.0f));
            }
        }
        if (anyC) Append(col, m.colors_, n, Color(1.0f));
        if (anyUV) Append(uv, m.uv_, n, Vector2(0.0f));
        if (anyUV2) Append(uv2, m.uv2_, n, Vector2(0.0f));
        auto& dst = subs[mergeSubMeshes ? 0 : i];
        // base is the number of vertices added before this source: after one with 4 vertices,
        // index 2 of the next becomes 6.
        for (int idx : m.GetTriangles(ci.subMeshIndex)) dst.push_back(idx + static_cast<int>(base));
    }
    if (v.size() > static_cast<size_t>(INT32_MAX)) {
        Log::Errorf("Mesh", "CombineMeshes into '{}': too many vertices", name);
        return false;
    }
    // This also drops the mesh's own blend shapes, bone weights and bind poses; those of the
    // sources are not carried over.
    Clear();
    vertices_ = std::move(v);
    normals_ = std::move(nrm);
    tangents_ = std::move(tan);
    colors_ = std::move(col);
    uv_ = std::move(uv);
    uv2_ = std::move(uv2);
    subMeshes_ = std::move(subs);
    // Besides the box, this supplies the version bump that follows the new arrays; the one in
    // Clear came before they were stored.
    RecalculateBounds();
    return true;
}

// Returns the first problem found, with array lengths tested before contents.
std::string Mesh::Validate() const {
    size_t n = vertices_.size();
    auto sized = [n](size_t s) { return s == 0 || s == n; };
    if (!sized(normals_.size()) || !sized(tangents_.size()) || !sized(colors_.size()) || !sized(uv_.size()) ||
        !sized(uv2_.size()))
        return "vertex attribute arrays differ in length from the vertex array";
    if (!sized(boneWeights_.size())) return "the bone weights differ in length from the vertex array";
    for (const BoneWeight& w : boneWeights_) {
        const int idx[4] = {w.boneIndex0, w.boneIndex1, w.boneIndex2, w.boneIndex3};
        const float wt[4] = {w.weight0, w.weight1, w.weight2, w.weight3};
        for (int k = 0; k < 4; ++k) {
            if (!std::isfinite(wt[k]) || wt[k] < 0.0f) return "a bone weight is negative or not finite";
            // The index matters only where the weight is above 0, so unused slots may hold any
            // number. A mesh with weighted vertices needs its bind poses set before it passes.
            if (wt[k] > 0.0f && (idx[k] < 0 || static_cast<size_t>(idx[k]) >= bindposes_.size()))
                return "a bone weight names a bone without a bind pose";
        }
    }
    for (const Vector3& p : vertices_)
        if (!Finite(p)) return "a vertex position is not finite";
    // Indices are tested again although SetTriangles did so, because a later SetVertices can
    // shorten the array beneath them.
    for (size_t s = 0; s < subMeshes_.size(); ++s) {
        if (subMeshes_[s].size() % 3 != 0) return "a sub-mesh's index count is not a multiple of 3";
        for (int i : subMeshes_[s])
            if (i < 0 || static_cast<size_t>(i) >= n) return "a triangle index is outside the vertex array";
    }
    return {};
}

}  // namespace eng
