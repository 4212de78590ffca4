#pragma once
// Reads meshes from text: Wavefront OBJ and the engine's JSON mesh format. Input is untrusted:
// anything malformed is rejected with a logged error and a null result.
//
// JSON: {"name": "...", "vertices": [[x,y,z], ...], "normals": [[x,y,z]...], "tangents": [[x,y,z,w]...],
//        "colors": [[r,g,b,a]...], "uv": [[u,v]...], "uv2": [[u,v]...], "subMeshes": [[i0,i1,i2, ...], ...]}
//        "boneWeights": [[i0,i1,i2,i3, w0,w1,w2,w3], ...], "bindposes": [[16 numbers, column-major], ...],
//        "blendShapes": [{"name", "deltaVertices": [[x,y,z]...], "deltaNormals": [[x,y,z]...]}, ...]}
// Only "vertices" and "subMeshes" are required; bounds are recomputed after loading.

#include <memory>
#include <string>
#include <string_view>

#include "engine/mesh/Mesh.h"

namespace eng {

namespace MeshLoader {
// Limits on what a text may describe.
inline constexpr size_t kMaxVertices = 4'000'000;
inline constexpr size_t kMaxIndices = 12'000'000;
inline constexpr size_t kMaxBones = 1024;

// Faces are fan-triangulated; each "usemtl" or "g" that follows faces starts a new sub-mesh.
std::shared_ptr<Mesh> FromObj(std::string_view text, std::string name = "");
std::shared_ptr<Mesh> FromJson(std::string_view text);
std::string ToJson(const Mesh& mesh);
// By extension (".obj" or ".json"); null when the file cannot be read.
std::shared_ptr<Mesh> LoadFile(const std::string& path);
}  // namespace MeshLoader

}  // namespace eng
