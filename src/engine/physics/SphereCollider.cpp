/*
 * Keeps a sphere's centre and radius, turning away bad values before they reach the shape, and
 * builds the Bullet shape and closest points from them.
 */
#include "engine/physics/SphereCollider.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/BulletUtil.h"

namespace eng {

void SphereCollider::SetCenter(const Vector3& c) {
    if (!FiniteVec(c)) {
        Log::Errorf("Physics", "SphereCollider '{}': centre is not finite", name());
        return;
    }
    center_ = c;
    MarkShapeDirty();
}

void SphereCollider::SetRadius(float r) {
    if (!ValidSize(r)) {
        Log::Errorf("Physics", "SphereCollider '{}': radius {} must be finite and above 0", name(), r);
        return;
    }
    radius_ = r;
    MarkShapeDirty();
}

std::unique_ptr<btCollisionShape> SphereCollider::BuildShape(const Vector3& s, std::string& error) {
    float r = radius_ * std::max(s.x, std::max(s.y, s.z));
    // Checked again after scaling: a scale of 0 on every axis turns a valid 0.5 into 0.
    if (!ValidSize(r)) {
        error = "radius is not positive";
        return nullptr;
    }
    return std::make_unique<btSphereShape>(r);
}

Vector3 SphereCollider::ClosestPoint(const Vector3& p) const {
    Vector3 c;
    Quaternion q;
    ShapeWorldPose(c, q);
    Vector3 s = glm::abs(transform()->lossyScale());
    float r = radius_ * std::max(s.x, std::max(s.y, s.z));
    Vector3 d = p - c;
    float len = Vec::Magnitude(d);
    // Points inside are their own answer. This also keeps a point at the centre, with length 0,
    // out of the division below.
    if (len <= r) return p;
    return c + d * (r / len);
}

}  // namespace eng
