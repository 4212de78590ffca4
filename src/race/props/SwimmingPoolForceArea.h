#pragma once
// A pool of water on the track: the rider's spheres float in it and are dragged by it, both scaled by
// the ride's strength, the rider learns how deep it is, and entering, leaving and moving through the
// water throw ripples, splashes and wakes. The box collider is the water; its top face the surface.

#include <unordered_map>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class PhysicalPlayer;
namespace eng {
class BoxCollider;
class Collider;
class SphereCollider;
}  // namespace eng

class SwimmingPoolForceArea : public eng::Component {
public:
    eng::Vector3 Force{0.0f, 12.0f, 0.0f};
    eng::Vector3 Drag{0.75f, 1.5f, 0.75f};
    eng::Ref<eng::BoxCollider> boxCollider;
    std::unordered_map<int, eng::Ref<PhysicalPlayer>> physicalPlayerDictionairy;

    // Share of a sphere below the water surface, its centre heightAboveSurface above it: 0 with
    // the sphere above the water, 1 below it, 0.5 with its centre on the surface.
    static float SubmergedShare(float heightAboveSurface, float radius);

    void Awake() override;
    void OnTriggerEnter(eng::Collider* other) override;
    void OnTriggerStay(eng::Collider* other) override;
    void OnTriggerExit(eng::Collider* other) override;

private:
    PhysicalPlayer* Rider(eng::Collider* other);
    void Splash(eng::SphereCollider& sphere, PhysicalPlayer& rider, bool entering);
};
