/*
 * Merges what a set of objects draws into one mesh per material, placed under a root. A first pass
 * sorts the submeshes of enabled renderers into groups by material, recording each part's matrix
 * into the root's space. A second pass turns each group into a static child of the root, and the
 * source renderers are switched off last.
 */
#include "engine/mesh/StaticBatching.h"

#include <algorithm>
#include <map>

#include "engine/core/Engine.h"
#include "engine/mesh/MeshFilter.h"
#include "engine/mesh/MeshRenderer.h"

namespace eng {

namespace StaticBatching {

int Combine(const std::vector<SceneObject*>& objects, SceneObject* root) {
    if (!root || !Engine::Get()) return 0;
    Matrix4x4 toRoot = root->transform()->worldToLocalMatrix();
    struct Group {
        std::shared_ptr<Material> material;
        std::vector<CombineInstance> parts;
        int layer = 0;
    };
    std::vector<Group> groups;
    std::vector<MeshRenderer*> merged;
    for (SceneObject* o : objects) {
        if (!o) continue;
        for (MeshRenderer* r : o->GetComponentsInChildren<MeshRenderer>(false)) {
            // Overlapping inputs, such as a parent listed beside its own child, reach the same
            // renderer twice; it is merged once.
            if (!r->enabled() || std::find(merged.begin(), merged.end(), r) != merged.end()) continue;
            MeshFilter* f = r->filter();
            if (!f || !f->sharedMesh() || f->sharedMesh()->vertexCount() == 0) continue;
            // Blended meshes change every frame and cannot be merged.
            if (f->sharedMesh()->blendShapeCount() > 0) continue;
            const auto& mats = r->sharedMaterials();
            if (mats.empty()) continue;
            merged.push_back(r);
            const auto& mesh = f->sharedMesh();
            Matrix4x4 m = toRoot * r->transform()->localToWorldMatrix();
            for (int s = 0; s < mesh->subMeshCount(); ++s) {
                // Submeshes beyond the material list use its last entry: with three submeshes and
                // two materials, they take materials 0, 1 and 1.
                const auto& mat = mats[static_cast<size_t>(std::min<int>(s, static_cast<int>(mats.size()) - 1))];
                // Materials match by pointer, so two separate materials with equal settings form
                // two groups.
                auto g = std::find_if(groups.begin(), groups.end(), [&](const Group& x) { return x.material == mat; });
                if (g == groups.end()) {
                    groups.push_back({mat, {}, r->gameObject()->layer()});
                    // The push may reallocate the vector, so the iterator is taken again.
                    g = groups.end() - 1;
                }
                g->parts.push_back({mesh, s, m});
            }
        }
    }
    int made = 0;
    for (auto& g : groups) {
        auto mesh = std::make_shared<Mesh>("Combined Mesh (root: " + root->name() + ")");
        if (!mesh->CombineMeshes(g.parts, true, true)) continue;
        SceneObject* o = Engine::Get()->CreateObject(mesh->name, root->transform());
        o->SetLayer(g.layer);
        o->SetStatic(true);
        o->AddComponent<MeshFilter>()->SetSharedMesh(mesh);
        o->AddComponent<MeshRenderer>()->SetSharedMaterial(g.material);
        ++made;
    }
    for (MeshRenderer* r : merged) r->SetEnabled(false);
    return made;
}

int Combine(SceneObject* root) { return Combine(std::vector<SceneObject*>{root}, root); }

}  // namespace StaticBatching

}  // namespace eng
