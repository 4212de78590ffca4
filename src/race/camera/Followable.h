#pragma once
// Measures its object's smoothed velocity and acceleration every frame, for the cameras that follow it.

#include "engine/core/Math.h"
#include "race/UpdatableTesselBehaviour.h"

class Followable : public UpdatableTesselBehaviour {
public:
    float Smoothing = 0.1f;
    eng::Vector3 m_Position{0.0f}, m_Velocity{0.0f}, m_Acceleration{0.0f};

    const eng::Vector3& Position() const { return m_Position; }
    const eng::Vector3& Velocity() const { return m_Velocity; }
    const eng::Vector3& Acceleration() const { return m_Acceleration; }

    void Start() override;
    void OnUpdate(float deltaTime) override;
};
