/*
 * Reduces colliders to one simple shape, an ellipsoid, so that different kinds can be compared by
 * centre, radius and volume. Spheres, capsules and boxes are measured from their own dimensions,
 * and other kinds from their bounds.
 */
#include "tracks/ColliderExtension.h"

#include <cmath>
#include <typeinfo>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/SphereCollider.h"

namespace ExtensionMethods {

namespace {
constexpr float kThird = 0.3333333f;

// The kind is tested exactly: a subclass of a sphere is "any other" collider.
template <typename T>
const T* Exactly(const eng::Collider& c) {
    return typeid(c) == typeid(T) ? static_cast<const T*>(&c) : nullptr;
}

eng::Vector3 BoxSize(const eng::Collider& c) {
    if (auto* b = Exactly<eng::BoxCollider>(c)) return b->size();
    return c.bounds().size();
}
}  // namespace

eng::Vector3 ColliderExtension::Center(const eng::Collider& c) {
    if (auto* s = Exactly<eng::SphereCollider>(c)) return s->center();
    if (auto* k = Exactly<eng::CapsuleCollider>(c)) return k->center();
    if (auto* b = Exactly<eng::BoxCollider>(c)) return b->center();
    return c.bounds().center;
}

// Returns the radius of the sphere that has the same volume as Volume reports. A 2 x 4 x 8 box
// gives the cube root of 64, halved, which is 2.
float ColliderExtension::Radius(const eng::Collider& c) {
    if (auto* s = Exactly<eng::SphereCollider>(c)) return s->radius();
    if (auto* k = Exactly<eng::CapsuleCollider>(c)) {
        float r = k->radius(), h = k->height();
        // The capsule is treated as an ellipsoid with half-axes r, r and h / 2, so r = 1 and h =
        // 16 give the cube root of 8, which is 2.
        return std::pow(r * r * h * 0.5f, kThird);
    }
    eng::Vector3 s = BoxSize(c);
    return std::pow(s.x * s.y * s.z, kThird) * 0.5f;
}

float ColliderExtension::Volume(const eng::Collider& c) {
    if (auto* s = Exactly<eng::SphereCollider>(c)) {
        float r = s->radius();
        // The factor is 4/3 pi.
        return r * r * r * 4.18879f;
    }
    if (auto* k = Exactly<eng::CapsuleCollider>(c)) {
        float r = k->radius(), h = k->height();
        // The factor is 2/3 pi, which is 4/3 pi with the halved height folded in.
        return r * r * h * 2.094395f;
    }
    eng::Vector3 s = BoxSize(c);
    // The factor is pi / 6, the share of a box filled by the ellipsoid that touches its sides.
    return s.x * s.y * s.z * 0.5235988f;
}

}  // namespace ExtensionMethods
