#pragma once
// A capsule along a local axis (0 x, 1 y, 2 z): total height including both caps, and radius.

#include "engine/physics/Collider.h"

namespace eng {

class CapsuleCollider : public Collider {
public:
    const Vector3& center() const { return center_; }
    void SetCenter(const Vector3& c);
    float radius() const { return radius_; }
    void SetRadius(float r);
    float height() const { return height_; }
    // A height below twice the radius gives a sphere.
    void SetHeight(float h);
    int direction() const { return direction_; }
    void SetDirection(int axis);
    Vector3 ClosestPoint(const Vector3& p) const override;

protected:
    std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale, std::string& error) override;
    Vector3 LocalCenter() const override { return center_; }

private:
    void Segment(const Vector3& scale, float& r, float& halfLine) const;
    Vector3 center_{0.0f};
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

}  // namespace eng
