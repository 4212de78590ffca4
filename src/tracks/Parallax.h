#pragma once
// A menu camera's gyroscope parallax: turning the device shifts the camera while a sheared
// projection keeps the plane at `distance` fixed on screen.

#include "engine/core/Component.h"
#include "engine/render/Camera.h"

class Parallax : public eng::Component {
public:
    Parallax() { SetFrameCallbacks(eng::kUpdate); }

    static inline bool Active = false;
    float distance = 10.0f;
    float strength = 0.5f;
    float halfTime = 2.0f;
    eng::Ref<eng::Camera> cameraComponent;
    eng::Vector3 normal{0.0f, 0.0f, 1.0f};

    // One frame of the parallax with the gyroscope's rotation rate and the frame time.
    void Step(const eng::Vector3& rotationRate, float dt);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
};
