#pragma once
// Puts the colliders its camera sees under the pointer into the event system's hits, so taps and
// drags reach objects of the 3D world (after any interface under the same point).

#include "engine/core/Component.h"
#include "engine/ui/EventSystem.h"

class PhysicsRaycaster : public eng::Component, public eng::IWorldRaycaster {
public:
    // Layers whose colliders answer; all by default.
    int eventMask = ~0;

    void OnEnable() override;
    void OnDisable() override;
    void RaycastWorld(const eng::PointerEventData& data, std::vector<eng::RaycastResult>& out) override;
};
