/*
 * Keeps a box's centre and full size, and derives from them both the Bullet shape and
 * closest-point answers. A rejected setter call leaves the old value in place; an accepted one
 * marks the shape dirty. Closest points are computed from the pose and size, without the Bullet
 * shape.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/BulletUtil.h"

namespace eng {

void BoxCollider::SetCenter(const Vector3& c) {
    if (!FiniteVec(c)) {
        Log::Errorf("Physics", "BoxCollider '{}': centre is not finite", name());
        return;
    }
    center_ = c;
    MarkShapeDirty();
}

void BoxCollider::SetSize(const Vector3& s) {
    int zeros = (s.x == 0.0f) + (s.y == 0.0f) + (s.z == 0.0f);
    if (!FiniteVec(s) || s.x < 0.0f || s.y < 0.0f || s.z < 0.0f || zeros > 1) {
        Log::Errorf("Physics", "BoxCollider '{}': size ({}, {}, {}) must be finite, not negative, at most one 0",
                    name(), s.x, s.y, s.z);
        return;
    }
    size_ = s;
    MarkShapeDirty();
}

std::unique_ptr<btCollisionShape> BoxCollider::BuildShape(const Vector3& s, std::string& error) {
    Vector3 half = size_ * s * 0.5f;
    int zeros = (half.x <= 0.0f) + (half.y <= 0.0f) + (half.z <= 0.0f);
    if (zeros > 1 || !FiniteVec(half)) {
        error = "size is degenerate";
        return nullptr;
    }
    // A plate of zero thickness still needs a sliver for Bullet's box.
    half = glm::max(half, Vector3(1e-4f));
    auto box = std::make_unique<btBoxShape>(ToBt(half));
    // At most half the thinnest half extent, so the margin never uses up the box: a half extent of
    // 0.02 gives 0.01, while 0.5 gives the 0.04 cap.
    float m = std::min(0.04f, std::min(half.x, std::min(half.y, half.z)) * 0.5f);
    box->setMargin(m);
    return box;
}

Vector3 BoxCollider::ClosestPoint(const Vector3& p) const {
    Transform* t = transform();
    Vector3 s = t->lossyScale();
    Vector3 c;
    Quaternion q;
    ShapeWorldPose(c, q);
    Vector3 local = Quat::Inverse(q) * (p - c);
    Vector3 half = glm::abs(size_ * s) * 0.5f;
    // A point inside the box is left unclamped, so it comes back as itself, up to rounding.
    Vector3 cl = glm::clamp(local, -half, half);
    return c + q * cl;
}

}  // namespace eng
