#pragma once
// A box: centre and full size in the object's local space. One axis may be 0 (a thin plate).

#include "engine/physics/Collider.h"

namespace eng {

class BoxCollider : public Collider {
public:
    const Vector3& center() const { return center_; }
    void SetCenter(const Vector3& c);
    const Vector3& size() const { return size_; }
    // Rejects negative or non-finite sizes and sizes with two or more zero axes (logged).
    void SetSize(const Vector3& s);
    Vector3 ClosestPoint(const Vector3& p) const override;

protected:
    std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale, std::string& error) override;
    Vector3 LocalCenter() const override { return center_; }

private:
    Vector3 center_{0.0f};
    Vector3 size_{1.0f};
};

}  // namespace eng
