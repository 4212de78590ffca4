#pragma once
// A sphere: centre and radius in the object's local space (radius scaled by the largest axis scale).

#include "engine/physics/Collider.h"

namespace eng {

class SphereCollider : public Collider {
public:
    const Vector3& center() const { return center_; }
    void SetCenter(const Vector3& c);
    float radius() const { return radius_; }
    // Rejects zero, negative and non-finite radii (logged).
    void SetRadius(float r);
    Vector3 ClosestPoint(const Vector3& p) const override;

protected:
    std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale, std::string& error) override;
    Vector3 LocalCenter() const override { return center_; }

private:
    Vector3 center_{0.0f};
    float radius_ = 0.5f;
};

}  // namespace eng
