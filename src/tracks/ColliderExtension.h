#pragma once
// Centre, equivalent radius and ellipsoid volume of a collider, used by the water and force areas.

#include "engine/core/Math.h"

namespace eng {
class Collider;
}

namespace ExtensionMethods {

struct ColliderExtension {
    // Sphere, capsule and box: the local centre; anything else: the centre of its world bounds.
    static eng::Vector3 Center(const eng::Collider& c);
    static float Radius(const eng::Collider& c);
    static float Volume(const eng::Collider& c);
};

}  // namespace ExtensionMethods
