/*
 * Builds a world-space frame for a ray hit by blending the hit triangle's vertex data with the
 * barycentric weights. The mesh's arrays are copied into a static cache on its first hit and
 * reused afterwards, so later edits to a mesh show only after ClearMeshCache. Where the vertices
 * cannot supply a frame, the hit normal alone is used. The cache and the index array are shared by
 * all calls without a lock, so calls must not overlap on different threads.
 */
#include "tracks/RaycastHitExtension.h"

#include "engine/core/CachedCast.h"
#include "engine/core/Transform.h"
#include "engine/physics/MeshCollider.h"
#include "tracks/Curve3D.h"

namespace ExtensionMethods {

using eng::Vector3;
using eng::Vec::Cross;
using eng::Vec::Normalize;

std::unordered_map<int, RaycastHitExtension::CachedMeshData>& RaycastHitExtension::cachedMeshDictionary() {
    static std::unordered_map<int, CachedMeshData> map;
    return map;
}

void RaycastHitExtension::ClearMeshCache() { cachedMeshDictionary() = {}; }

size_t RaycastHitExtension::CachedMeshCount() { return cachedMeshDictionary().size(); }

eng::Matrix4x4 RaycastHitExtension::Frame(const eng::RaycastHit& hit) {
    // Every physics step frames the rider's track hit: the cast is looked up by the collider's type.
    auto* mc = eng::CachedCast<eng::MeshCollider>(hit.collider);
    int tri = hit.triangleIndex;
    Vector3 bc = hit.barycentricCoordinate;
    bool mirrored = hit.transform && hit.transform->localScale().x < 0.0f;
    Vector3 T, N, B;
    float u = 0.0f;
    bool framed = false;
    if (mc && mc->sharedMesh()) {
        const eng::Mesh& mesh = *mc->sharedMesh();
        auto& cache = cachedMeshDictionary();
        auto it = cache.find(mesh.GetInstanceID());
        if (it == cache.end()) {
            CachedMeshData d{mesh.triangles(), mesh.tangents(), mesh.normals(), mesh.uv()};
            it = cache.emplace(mesh.GetInstanceID(), std::move(d)).first;
        }
        const CachedMeshData& d = it->second;
        // Three indices per triangle: triangle 4 starts at entry 12.
        long o = 3L * tri;
        auto take = [&](int slot, long at) {
            if (at >= 0 && at < static_cast<long>(d.triangles.size())) iCache[static_cast<size_t>(slot)] = d.triangles[static_cast<size_t>(at)];
        };
        take(0, o);
        // A mirrored object swaps the last two corners, so triangle 4 reads entries 12, 14, 13 and
        // the second and third weights change places.
        take(1, mirrored ? o + 2 : o + 1);
        take(2, mirrored ? o + 1 : o + 2);
        auto ok = [&](int i) {
            return i >= 0 && static_cast<size_t>(i) < d.tangents.size() && static_cast<size_t>(i) < d.normals.size() &&
                   static_cast<size_t>(i) < d.texCoords.size();
        };
        int i0 = iCache[0], i1 = iCache[1], i2 = iCache[2];
        // A mesh without tangents, normals or a texture channel cannot be framed from its vertices.
        if (ok(i0) && ok(i1) && ok(i2)) {
            // Blends the texture x of the corners: weights 0.5, 0.25, 0.25 on values 0, 1, 1 give
            // 0.5. The frame's origin is later shifted by this amount along B.
            u = ((d.texCoords[static_cast<size_t>(i0)] * bc.x + d.texCoords[static_cast<size_t>(i1)] * bc.y) +
                 d.texCoords[static_cast<size_t>(i2)] * bc.z)
                    .x;
            eng::Vector4 t4 = (d.tangents[static_cast<size_t>(i0)] * bc.x + d.tangents[static_cast<size_t>(i1)] * bc.y) +
                              d.tangents[static_cast<size_t>(i2)] * bc.z;
            Vector3 n = (d.normals[static_cast<size_t>(i0)] * bc.x + d.normals[static_cast<size_t>(i1)] * bc.y) +
                        d.normals[static_cast<size_t>(i2)] * bc.z;
            eng::Matrix4x4 W = mc->transform()->localToWorldMatrix();
            // Directions take no translation from the matrix, and normalizing removes the object's
            // scale.
            N = Normalize(eng::Mat::MultiplyVector(W, n));
            T = Normalize(eng::Mat::MultiplyVector(W, Vector3(t4)));
            B = Cross(T, N);
            framed = true;
        }
    }
    // With no texture value to use, u stays 0 and the frame sits exactly on the hit point.
    if (!framed) {
        u = 0.0f;
        N = hit.normal;
        B = Normalize(Cross(N, Vector3(0.0f, 1.0f, 0.0f)));
        T = Cross(N, B);
    }
    // T and B flip together, which keeps the frame's handedness and leaves N as it was. It also
    // reverses the direction of the u offset below.
    if (mirrored) {
        T = -T;
        B = -B;
    }
    return Topology::MakeFrame(T, N, B, hit.point + B * u);
}

}  // namespace ExtensionMethods
