#pragma once
// Base of the physics shapes on an object. A collider on (or under) an object with a Rigidbody moves
// with that body; otherwise it is static. A trigger reports overlaps and never pushes.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/mesh/Bounds.h"
#include "engine/core/Ray.h"
#include "engine/physics/Collision.h"
#include "engine/physics/RaycastHit.h"

class btCollisionShape;
class btCollisionObject;

namespace eng {

class PhysicsWorld;
class Rigidbody;

class Collider : public Component {
public:
    Collider();
    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    // Takes effect from the next physics step.
    void SetIsTrigger(bool trigger);
    // The body this collider moves with: the nearest Rigidbody on this object or an ancestor.
    Rigidbody* attachedRigidbody() const;

    // World-space box around the shape.
    Bounds bounds() const;
    Vector3 ClosestPointOnBounds(const Vector3& p) const;
    // The point on or in the shape nearest to p (meshes answer for their bounds).
    virtual Vector3 ClosestPoint(const Vector3& p) const;
    // Casts against this collider alone.
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const;

    // Surface response (the pair uses the product of frictions and the larger bounciness).
    float friction() const { return friction_; }
    void SetFriction(float f);
    float bounciness() const { return bounciness_; }
    void SetBounciness(float b);

    void OnEnable() override;
    void OnDisable() override;
    // A new parent may bring another body to move with.
    void OnTransformParentChanged() override;

    // Internal (physics world) ------------------------------------------------------------
    // Builds the shape when it is missing or stale; null when the collider's data is invalid.
    btCollisionShape* EnsureShape();
    btCollisionShape* shape() const { return shape_.get(); }
    // Pose of the shape in the world: the transform's pose moved by the scaled centre.
    void ShapeWorldPose(Vector3& position, Quaternion& rotation) const;
    // The same from its transform's world position, rotation and scale, already read.
    void ShapePoseFrom(const Vector3& at, const Quaternion& turn, const Vector3& scale, Vector3& position,
                       Quaternion& rotation) const {
        rotation = turn;
        position = at + turn * (scale * LocalCenter());
    }
    // Concave meshes never become part of a compound body.
    virtual bool IsConcave() const { return false; }
    // True when data the shape was built from changed elsewhere (a mesh edit).
    virtual bool SourceChanged() const { return false; }
    bool shapeDirty() const { return shapeDirty_; }

protected:
    // The Bullet shape for the current fields and this scale; null (with `error` set) when invalid.
    virtual std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale, std::string& error) = 0;
    // Local centre of the shape.
    virtual Vector3 LocalCenter() const { return Vector3(0.0f); }
    // Subclasses call this after a field changed.
    void MarkShapeDirty();
    // Valid sizes are finite and positive.
    static bool ValidSize(float v) { return v > 0.0f && v < 1e18f; }

private:
    friend class PhysicsWorld;
    bool isTrigger_ = false;
    float friction_ = 0.6f;
    float bounciness_ = 0.0f;
    std::unique_ptr<btCollisionShape> shape_;
    bool shapeDirty_ = true;
    Vector3 builtScale_{1.0f};
    bool errorLogged_ = false;

    // Placement in the world, owned by PhysicsWorld.
    PhysicsWorld* world_ = nullptr;
    std::unique_ptr<btCollisionObject> object_;  // when standalone
    Rigidbody* attached_ = nullptr;              // the body it moves with when placed
    bool placed_ = false;
    bool inCompound_ = false;  // a child of attached_'s compound, else object_
    int layer_ = -1;
    uint64_t poseStamp_ = 0;   // transform stamp the standalone pose was taken at
    uint64_t checkStamp_ = 0;  // transform stamp of the last placement check
    int index_ = -1;           // place in the world's list
    bool placedTrigger_ = false;
    bool watchOff_ = false;  // its transform's watch is taken back while its body rests
    unsigned shapeGeneration_ = 0;  // counts the shapes built, so a hint can tell a rebuilt mesh
    // For a trigger: the triangle of each mesh it last touched, in that mesh's space.
    struct MeshHint {
        int mesh;
        unsigned generation;
        Vector3 v[3];
    };
    std::vector<MeshHint> meshHints_;
    Vector3 relPos_{0.0f};  // pose in the body's frame when a compound child
    Quaternion relRot_{1.0f, 0.0f, 0.0f, 0.0f};
    // A standalone collider's transform as last posed: while its parents have not moved and its own
    // place and scale are as they were (a spinning coin), its world position and scale are too.
    struct PlaceSeen {
        const Transform* transform = nullptr;
        const Transform* parent = nullptr;
        uint64_t parentStamp = 0;
        Vector3 localPosition{0.0f}, localScale{0.0f};
        Vector3 position{0.0f}, lossyScale{0.0f};
    };
    PlaceSeen placeSeen_;
};

}  // namespace eng
