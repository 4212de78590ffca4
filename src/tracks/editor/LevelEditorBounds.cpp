/*
 * Supplies the editor's build area to other code through a hook and draws a frame around it. Awake
 * installs the hook, Start begins the wait for the data sheet, and once that is in, Bounds is set
 * and the mesh built from it. Bounds must therefore be filled before UpdateMesh is called.
 */
#include "tracks/editor/LevelEditorBounds.h"

#include "app/Constants.h"
#include "data/DataManager.h"
#include "engine/core/Reflection.h"
#include "engine/mesh/Mesh.h"
#include "engine/mesh/MeshFilter.h"
#include "tracks/TrackHooks.h"

void LevelEditorBounds::Awake() {
    if (!meshFilter) meshFilter = eng::Ref<eng::MeshFilter>(GetComponent<eng::MeshFilter>());
    SetInstance(this);
    // The lambda captures nothing and looks the instance up on each call, so it holds no pointer
    // to this object.
    TrackHooks::Get().levelEditorBounds = [] {
        // Until the sheet is in, the area is not set yet: the constants stand for it.
        if (Exists() && Instance()->Bounds.width > 0.0f) return Instance()->Bounds;
        auto r = Constants::C_LEVELEDITOR_BOUNDS();
        return eng::Rect(r.x, r.y, r.width, r.height);
    };
}

void LevelEditorBounds::Start() { StartRoutine(WaitForDataSheet()); }

void LevelEditorBounds::OnDestroy() {
    SingleSceneSingleton<LevelEditorBounds>::OnDestroy();
}

eng::Routine LevelEditorBounds::WaitForDataSheet() {
    while (!DataManager::DataSheet()) co_await eng::NextFrame{};
    auto r = Constants::C_LEVELEDITOR_BOUNDS();
    Bounds = eng::Rect(r.x, r.y, r.width, r.height);
    UpdateMesh();
}

void LevelEditorBounds::UpdateMesh() {
    eng::MeshFilter* filter = meshFilter.Get();
    if (!filter) return;
    std::shared_ptr<eng::Mesh> mesh = filter->sharedMesh();
    // An existing mesh is refilled in place, so repeated calls add no new one.
    if (!mesh) mesh = std::make_shared<eng::Mesh>();
    const float x0 = Bounds.xMin(), x1 = Bounds.xMax(), y0 = Bounds.yMin(), y1 = Bounds.yMax(), w = width;
    // Inner corners 0 to 3 run from the top left, outer corners 4 to 7 in the same order. With x
    // from 0 to 10 and a width of 2, the outer edge runs from -2 to 12.
    std::vector<eng::Vector3> v = {
        {x0, y1, 0.0f},     {x1, y1, 0.0f},     {x1, y0, 0.0f},     {x0, y0, 0.0f},
        {x0 - w, y1 + w, 0.0f}, {x1 + w, y1 + w, 0.0f}, {x1 + w, y0 - w, 0.0f}, {x0 - w, y0 - w, 0.0f},
    };
    std::vector<eng::Vector2> uv;
    for (const auto& p : v) uv.emplace_back(p.x * 0.25f, p.y * 0.25f);
    std::vector<eng::Vector3> normals(v.size(), eng::Vector3(0.0f, 0.0f, -1.0f));
    mesh->SetVertices(std::move(v));
    mesh->SetNormals(std::move(normals));
    mesh->SetUV(std::move(uv));
    // Two triangles a side, the top being 0, 4, 1 and 1, 4, 5; the middle stays open.
    mesh->SetTriangles({0, 4, 1, 1, 4, 5, 1, 5, 2, 2, 5, 6, 2, 6, 3, 3, 6, 7, 3, 7, 0, 0, 7, 4});
    mesh->RecalculateBounds();
    filter->SetSharedMesh(mesh);
}

ENG_REFLECT {
    eng::Reflect<LevelEditorBounds>("LevelEditorBounds")
        .Field("width", &LevelEditorBounds::width)
        .Field("meshFilter", &LevelEditorBounds::meshFilter);
}
