/*
 * Steps an index through a list of cameras and hands the chosen one to the race camera service,
 * first one frame after Start and then on each switch key press.
 */
#include "app/TestCameras.h"

#include "app/AppServices.h"
#include "engine/core/Reflection.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"

namespace {
constexpr int kSmoothFadeCurve = 3;
}

void TestCameras::Start() { StartRoutine(ApplyAfterAFrame()); }

eng::Routine TestCameras::ApplyAfterAFrame() {
    co_await eng::NextFrame{};
    ApplyCamera();
}

void TestCameras::Update() {
    if (eng::Input::GetKeyDown(eng::KeyCode::C) && !Cameras.empty()) {
        // Wraps to the front: with three cameras, index 2 gives 3 % 3 = 0. The emptiness test
        // above prevents a modulo by zero.
        active = (active + 1) % static_cast<int>(Cameras.size());
        ApplyCamera();
    }
    if (eng::Input::GetKeyDown(eng::KeyCode::S)) AppServices::Get().raceCameraShake(50.0f, 10.0f, 50.0f, 10.0f);
}

void TestCameras::ApplyCamera() {
    // A list edited to fewer cameras leaves nothing to apply, not a read past its end.
    if (active < 0 || active >= static_cast<int>(Cameras.size())) return;
    AppServices::Get().raceCameraSetCamera(Cameras[static_cast<size_t>(active)].Get(), 1.0f, kSmoothFadeCurve);
}

ENG_REFLECT {
    eng::Reflect<TestCameras>("TestCameras").Field("Cameras", &TestCameras::Cameras).Field("active", &TestCameras::active);
}
