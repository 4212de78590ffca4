#pragma once
// Test scenes: C switches the race camera among a list of cameras, S shakes it.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace eng {
class Camera;
}

class TestCameras : public eng::Component {
public:
    TestCameras() { SetFrameCallbacks(eng::kUpdate); }
    std::vector<eng::Ref<eng::Camera>> Cameras;
    int active = 0;

    void Start() override;
    void Update() override;
    // Blends the race view to the active camera over a second with the smooth curve.
    void ApplyCamera();

private:
    eng::Routine ApplyAfterAFrame();
};
