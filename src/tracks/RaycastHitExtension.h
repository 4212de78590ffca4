#pragma once
// The track frame under a ray hit on a bent collider mesh, from the hit triangle's interpolated
// tangents, normals and first texture channel; each mesh's arrays are copied once and cached.

#include <array>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/RaycastHit.h"

namespace ExtensionMethods {

struct RaycastHitExtension {
    struct CachedMeshData {
        std::vector<int> triangles;
        std::vector<eng::Vector4> tangents;
        std::vector<eng::Vector3> normals;
        std::vector<eng::Vector2> texCoords;
    };

    static eng::Matrix4x4 Frame(const eng::RaycastHit& hit);
    static void ClearMeshCache();
    // How many meshes the cache holds (tests read it).
    static size_t CachedMeshCount();

    // The vertex indices of the last framed triangle, reused by every call.
    static inline std::array<int, 3> iCache{0, 0, 0};
    // Keyed by the mesh's instance id, so a freed mesh is never mistaken for a new one.
    static std::unordered_map<int, CachedMeshData>& cachedMeshDictionary();
};

}  // namespace ExtensionMethods
