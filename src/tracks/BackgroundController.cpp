/*
 * Clones a template tile into a fixed number of slots and moves the clones each frame to surround
 * the background camera. Awake sizes the slot list, Start launches the routine that fills it over
 * several frames, and Update positions whatever slots are filled so far. Once the tiles are made,
 * the routine applies the sky and hands the template's ground height to the camera as its floor.
 */
#include "tracks/BackgroundController.h"

#include <algorithm>

#include "engine/core/Reflection.h"
#include "engine/core/SceneFile.h"
#include "tracks/LightProbes.h"

void BackgroundController::Awake() {
    // The clamp keeps a negative count from becoming a huge size in the cast below, and the list
    // must have its full length before MakeTiles writes by index.
    TileCount = std::clamp(TileCount, 0, 64);
    BackgroundInstances.assign(static_cast<size_t>(TileCount), eng::Ref<BackgroundSegment>());
}

void BackgroundController::Start() { StartRoutine(MakeTiles()); }

eng::Routine BackgroundController::MakeTiles() {
    co_await eng::NextFrame{};
    for (int i = 0; i < TileCount; ++i) {
        if (BackgroundSegment* t = BackgroundSegmentTemplate.Get()) {
            eng::SceneObject* o = eng::Templates::Clone(t->gameObject(), transform(), false);
            if (o) {
                o->SetActive(true);
                BackgroundInstances[static_cast<size_t>(i)] = eng::Ref<BackgroundSegment>(o->GetComponent<BackgroundSegment>());
            }
        }
        // One clone per frame spreads the cost of copying; Update already runs meanwhile and skips
        // the empty slots.
        co_await eng::NextFrame{};
    }
    LightProbes::ApplySky(Skybox);
    if (BackgroundSegmentTemplate && BackgroundCamera) BackgroundCamera->VerticalLimit = BackgroundSegmentTemplate->GroundCoord();
}

void BackgroundController::Update() {
    if (!BackgroundCamera) return;
    // This local position is compared with the tiles' local positions, so both parents need
    // matching coordinate frames.
    eng::Vector3 c = BackgroundCamera->transform()->localPosition();
    for (size_t i = 0; i < BackgroundInstances.size(); ++i)
        if (BackgroundSegment* s = BackgroundInstances[i].Get()) s->SetPosition(c, TileCount, static_cast<int>(i));
}

ENG_REFLECT {
    eng::Reflect<BackgroundController>("BackgroundController")
        .Field("BackgroundSegmentTemplate", &BackgroundController::BackgroundSegmentTemplate)
        .Field("BackgroundCamera", &BackgroundController::BackgroundCamera)
        .Field("Skybox", &BackgroundController::Skybox)
        .Field("TileCount", &BackgroundController::TileCount);
}
