/*
 * Converts the target's travel along x into a turn about the vertical axis, as if it moved along a
 * circle of the given radius. The camera follows the target's height and depth but not its x.
 */
#include "tracks/BackgroundTurntable.h"

#include "engine/core/Reflection.h"

void BackgroundTurntable::Awake() {
    if (!cameraComponent) cameraComponent = gameObject()->GetComponentInChildren<eng::Camera>(true);
}

void BackgroundTurntable::Update() {
    if (!Target || Radius == 0.0f) return;
    eng::Vector3 t = Target->position();
    // x / Radius is the arc angle in radians, turned into degrees. With Radius 100, Multiplier 1
    // and StartPosition 0, x = 50 gives -28.6 degrees. StartPosition is itself an angle in
    // degrees.
    float yaw = t.x / Radius * Multiplier * (-57.29578f) - StartPosition;
    transform()->SetRotation(eng::Quat::Euler(0.0f, yaw, 0.0f));
    if (eng::Camera* cam = cameraComponent.Get())
        cam->transform()->SetLocalPosition(eng::Vector3(0.0f, Altitude + t.y, t.z - Radius));
}

ENG_REFLECT {
    eng::Reflect<BackgroundTurntable>("BackgroundTurntable")
        .Field("Target", &BackgroundTurntable::Target)
        .Field("StartPosition", &BackgroundTurntable::StartPosition)
        .Field("Multiplier", &BackgroundTurntable::Multiplier)
        .Field("Radius", &BackgroundTurntable::Radius)
        .Field("Altitude", &BackgroundTurntable::Altitude);
}
