// Scene-file registration of the mesh components and the mesh asset loader.
#include "engine/core/Reflection.h"
#include "engine/core/Resources.h"
#include "engine/mesh/MeshFilter.h"
#include "engine/mesh/MeshLoader.h"
#include "engine/mesh/MeshRenderer.h"
#include "engine/mesh/SkinnedMeshRenderer.h"

using namespace eng;

// Renderer's materials, shadow flags and sorting order are registered once, and both concrete
// renderers take them over through Base<Renderer>. A new shared setting belongs there, not in each
// renderer.
ENG_REFLECT {
    // "<path>.obj" or "<path>.mesh.json" under the resource root.
    Resources::RegisterLoader<Mesh>("Mesh", {".obj", ".mesh.json"}, [](const AssetSource& s) -> std::shared_ptr<Mesh> {
        // Only two extensions are registered, so whatever does not end in ".obj" is read as JSON.
        // The size test keeps the subtraction from wrapping below zero on short paths.
        bool obj = s.filePath.size() >= 4 && s.filePath.compare(s.filePath.size() - 4, 4, ".obj") == 0;
        auto m = obj ? MeshLoader::FromObj(s.bytes, s.path) : MeshLoader::FromJson(s.bytes);
        // FromObj was given the path as its name, but in JSON the name is optional, so the path
        // fills in. A null mesh passes through as a failed load.
        if (m && m->name.empty()) m->name = s.path;
        return m;
    });
    eng::Reflect<MeshFilter>("MeshFilter").Property("sharedMesh", &MeshFilter::sharedMesh, &MeshFilter::SetSharedMesh);
    eng::Reflect<Renderer>("Renderer")
        .Property("sharedMaterials", &Renderer::sharedMaterials, &Renderer::SetSharedMaterials)
        .Field("castShadows", &Renderer::castShadows)
        .Field("receiveShadows", &Renderer::receiveShadows)
        .Field("sortingOrder", &Renderer::sortingOrder);
    eng::Reflect<MeshRenderer>("MeshRenderer").Base<Renderer>();
    eng::Reflect<SkinnedMeshRenderer>("SkinnedMeshRenderer")
        .Base<Renderer>()
        .Property("sharedMesh", &SkinnedMeshRenderer::sharedMesh, &SkinnedMeshRenderer::SetSharedMesh)
        .Field("bones", &SkinnedMeshRenderer::bones)
        .Field("rootBone", &SkinnedMeshRenderer::rootBone)
        .Method("SetBlendShapeWeight", &SkinnedMeshRenderer::SetBlendShapeWeight)
        .Method("GetBlendShapeWeight", &SkinnedMeshRenderer::GetBlendShapeWeight);
}
