/*
 * Keeps a capsule's centre, radius, total height and axis, and derives from them the Bullet shape
 * and closest-point answers. Both go through the same step, which reduces the scaled sizes to a
 * radius and half the length of the inner line, so they agree on the dimensions for a given scale.
 */
#include "engine/physics/CapsuleCollider.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/BulletUtil.h"

namespace eng {

void CapsuleCollider::SetCenter(const Vector3& c) {
    if (!FiniteVec(c)) {
        Log::Errorf("Physics", "CapsuleCollider '{}': centre is not finite", name());
        return;
    }
    center_ = c;
    MarkShapeDirty();
}

void CapsuleCollider::SetRadius(float r) {
    if (!ValidSize(r)) {
        Log::Errorf("Physics", "CapsuleCollider '{}': radius {} must be finite and above 0", name(), r);
        return;
    }
    radius_ = r;
    MarkShapeDirty();
}

void CapsuleCollider::SetHeight(float h) {
    if (!std::isfinite(h) || h < 0.0f) {
        Log::Errorf("Physics", "CapsuleCollider '{}': height {} must be finite and not negative", name(), h);
        return;
    }
    height_ = h;
    MarkShapeDirty();
}

void CapsuleCollider::SetDirection(int axis) {
    if (axis < 0 || axis > 2) {
        Log::Errorf("Physics", "CapsuleCollider '{}': direction {} is not 0, 1 or 2", name(), axis);
        return;
    }
    direction_ = axis;
    MarkShapeDirty();
}

// The larger of the two scales across the axis sets the radius, and the caps are taken off the
// height. Radius 0.5 and height 2 along y, scaled by (1, 3, 1), give r 0.5 and halfLine 2.5. A
// height below the diameter gives halfLine 0, a sphere.
void CapsuleCollider::Segment(const Vector3& s, float& r, float& halfLine) const {
    int a = direction_, b = (direction_ + 1) % 3, c = (direction_ + 2) % 3;
    r = radius_ * std::max(s[b], s[c]);
    halfLine = std::max(0.0f, height_ * s[a] * 0.5f - r);
}

std::unique_ptr<btCollisionShape> CapsuleCollider::BuildShape(const Vector3& s, std::string& error) {
    float r, half;
    Segment(s, r, half);
    if (!ValidSize(r) || !std::isfinite(half)) {
        error = "radius is not positive";
        return nullptr;
    }
    // Bullet's capsule height runs between the cap centres, so the inner line's length is passed,
    // not the total height.
    if (direction_ == 0) return std::make_unique<btCapsuleShapeX>(r, half * 2.0f);
    if (direction_ == 2) return std::make_unique<btCapsuleShapeZ>(r, half * 2.0f);
    return std::make_unique<btCapsuleShape>(r, half * 2.0f);
}

Vector3 CapsuleCollider::ClosestPoint(const Vector3& p) const {
    Vector3 c;
    Quaternion q;
    ShapeWorldPose(c, q);
    float r, half;
    Segment(glm::abs(transform()->lossyScale()), r, half);
    Vector3 axis(0.0f);
    axis[direction_] = 1.0f;
    axis = q * axis;
    float t = Mathf::Clamp(Vec::Dot(p - c, axis), -half, half);
    Vector3 onLine = c + axis * t;
    Vector3 d = p - onLine;
    float len = Vec::Magnitude(d);
    // Also keeps a point on the inner line, where len is 0, out of the division below.
    if (len <= r) return p;
    return onLine + d * (r / len);
}

}  // namespace eng
