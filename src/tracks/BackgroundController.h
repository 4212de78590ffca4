/*
 * Declares the component that owns the row of tile copies and links them to the camera they
 * follow.
 */
#pragma once
// Repeats a background's scenery tile around the background camera and sets its sky.

#include <vector>

#include "engine/core/Component.h"
#include "engine/mesh/Material.h"
#include "tracks/BackgroundCamera.h"
#include "tracks/BackgroundSegment.h"

class BackgroundController : public eng::Component {
public:
    BackgroundController() { SetFrameCallbacks(eng::kUpdate); }

    eng::Ref<BackgroundSegment> BackgroundSegmentTemplate;
    // The leading :: names the global class, because this member hides it inside the class scope.
    eng::Ref<::BackgroundCamera> BackgroundCamera;
    std::shared_ptr<eng::Material> Skybox;
    // Awake limits this to 0 through 64.
    int TileCount = 3;
    std::vector<eng::Ref<BackgroundSegment>> BackgroundInstances;

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    eng::Routine MakeTiles();
};
