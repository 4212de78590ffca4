/*
 * Turns gyroscope rotation into a decaying sideways tilt, then moves the camera and shears its
 * projection to match. OnEnable resets the tilt and starts the sensor; Update passes its rate to
 * Step while Active is set.
 */
#include "tracks/Parallax.h"

#include <cmath>

#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"

void Parallax::Awake() {
    if (!cameraComponent) cameraComponent = GetComponent<eng::Camera>();
    eng::Screen::SetSleepTimeout(eng::Screen::kNeverSleep);
}

void Parallax::OnEnable() {
    normal = eng::Vector3(0.0f, 0.0f, 1.0f);
    eng::Gyroscope& g = eng::Input::gyro();
    g.enabled = true;
    g.updateInterval = 0.05f;
}

void Parallax::OnDisable() { eng::Input::gyro().enabled = false; }

void Parallax::Update() {
    if (!Active || !eng::Input::gyro().enabled) return;
    Step(eng::Input::gyro().rotationRateUnbiased, eng::Time::deltaTime());
}

void Parallax::Step(const eng::Vector3& rotationRate, float dt) {
    eng::Camera* cam = cameraComponent.Get();
    if (!cam) return;
    eng::Vector3 w = rotationRate * dt;
    float len = eng::Vec::Magnitude(w);
    if (len != 0.0f) {
        // The rotation vector's length is the angle in radians and its direction the axis. Turning
        // 0.02 about y tilts forward by a slope of about 0.02, which adds 0.01 to normal.x at
        // strength 0.5.
        eng::Vector3 v = eng::Quat::AngleAxis(len * eng::Mathf::Rad2Deg, w / len) * eng::Vector3(0.0f, 0.0f, 1.0f);
        if (v.z != 0.0f) {
            normal.x += v.x / v.z * strength;
            normal.y += v.y / v.z * strength;
        }
    }
    // After halfTime seconds about 37% of the tilt remains; zero or less drops it at once.
    float decay = halfTime > 0.0f ? std::exp(-dt / halfTime) : 0.0f;
    normal = eng::Vector3(0.0f, 0.0f, 1.0f) + (normal - eng::Vector3(0.0f, 0.0f, 1.0f)) * decay;
    // Restores the camera's own projection, so p00 and p11 are not read from last frame's matrix.
    cam->ResetProjectionMatrix();
    eng::Matrix4x4 P = cam->projectionMatrix();
    // P[row][column] in the usual notation is glm's P[column][row].
    float p00 = P[0][0], p11 = P[1][1];
    if (p00 == 0.0f || p11 == 0.0f) return;
    float sx = eng::Mathf::Clamp(p00 * normal.x, -1.0f, 1.0f);
    float sy = eng::Mathf::Clamp(p11 * normal.y, -1.0f, 1.0f);
    // Storing the clamped tilt keeps it from building up beyond the limit, so turning back shows
    // at once.
    normal.x = sx / p00;
    normal.y = sy / p11;
    P[2][0] = sx;
    P[2][1] = sy;
    cam->SetProjectionMatrix(P);
    // At `distance` straight ahead, this shift and the shear cancel out.
    transform()->SetLocalPosition(eng::Vector3(-sx / p00, -sy / p11, 0.0f) * distance);
}

ENG_REFLECT {
    eng::Reflect<Parallax>("Parallax")
        .Field("distance", &Parallax::distance)
        .Field("strength", &Parallax::strength)
        .Field("halfTime", &Parallax::halfTime)
        .Field("cameraComponent", &Parallax::cameraComponent);
}
