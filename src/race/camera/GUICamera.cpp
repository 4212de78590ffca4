/*
 * Copies the main camera's pixel rectangle into the interface camera's size and position when it
 * changes. OnEnable looks up both cameras, and Update does nothing unless both exist.
 */
#include "race/camera/GUICamera.h"

#include "app/LoadSceneLoader.h"
#include "engine/core/Reflection.h"
#include "engine/render/Camera.h"

void GUICamera::OnEnable() {
    cachedMaincamera = eng::Camera::main();
    if (!camera) camera = GetComponent<eng::Camera>();
}

void GUICamera::Update() {
    eng::Camera* ui = camera.Get();
    eng::Camera* main = cachedMaincamera.Get();
    if (!ui || !main) return;
    // Comes before the unchanged-rectangle return, so the end of a load takes effect even when the
    // rectangle stays the same.
    main->SetEnabled(!LoadSceneLoader::IsLoading);
    eng::Rect r = main->pixelRect();
    bool changed = r.x != rect.x || r.y != rect.y || r.width != rect.width || r.height != rect.height;
    // A zero-sized rectangle (a window being set up) keeps the last good one.
    if (!changed || r.width == 0.0f || r.height == 0.0f) return;
    rect = r;
    // Half the visible height: 1920 by 1080 gives 540, centred at (960, 540).
    ui->SetOrthographicSize(r.height * 0.5f);
    eng::Transform* t = ui->transform();
    t->SetPosition(eng::Vector3(r.width * 0.5f, r.height * 0.5f, t->position().z));
}

ENG_REFLECT { eng::Reflect<GUICamera>("GUICamera").Field("camera", &GUICamera::camera); }
