/*
 * Polls the editor state on each fixed step and switches the listed renderers to match, touching
 * them just when the test state changes.
 */
#include "tracks/editor/LevelEditorOnlyMesh.h"

#include "engine/core/Reflection.h"
#include "engine/mesh/MeshRenderer.h"
#include "tracks/TrackHooks.h"

void LevelEditorOnlyMesh::SetRenderers(bool on) {
    for (auto& r : renderers)
        if (eng::MeshRenderer* m = r.Get()) m->SetEnabled(on);
}

void LevelEditorOnlyMesh::FixedUpdate() {
    if (!isEnabled) return;
    TrackHooks& hooks = TrackHooks::Get();
    if (!hooks.isLevelEditor()) {
        SetRenderers(false);
        // Outside the editor the polling stops for good, as nothing here sets this flag again.
        isEnabled = false;
        return;
    }
    bool testing = hooks.isLevelEditorTesting();
    // The empty optional makes the first step apply the state, whichever it is.
    if (previousTestingState && *previousTestingState == testing) return;
    previousTestingState = testing;
    SetRenderers(!testing);
}

ENG_REFLECT {
    eng::Reflect<LevelEditorOnlyMesh>("LevelEditorOnlyMesh")
        .Field("renderers", &LevelEditorOnlyMesh::renderers)
        .Field("isEnabled", &LevelEditorOnlyMesh::isEnabled);
}
