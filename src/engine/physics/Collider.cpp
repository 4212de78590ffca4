/*
 * Holds a collider's settings and builds its Bullet shape on demand. Setters only store a value
 * and mark the shape or the world dirty; EnsureShape does the rebuilding, for the current scale,
 * when the shape is next asked for. The world_ pointer says whether there is a world to notify, so
 * the setters also work on a collider that is in none.
 */
#include "engine/physics/Collider.h"

#include <cmath>

#include "engine/core/CachedCast.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/BulletUtil.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace eng {

// One shape is shared by every caller and lives until the program ends, so nobody may delete it.
btCollisionShape* EmptyShape() {
    static btEmptyShape shape;
    return &shape;
}

Collider::Collider() = default;

Collider::~Collider() {
    if (world_) world_->RemoveCollider(this);
}

// The Bullet shape stays as it is: only the world is told to look again.
void Collider::SetIsTrigger(bool trigger) {
    if (trigger == isTrigger_) return;
    isTrigger_ = trigger;
    if (world_) world_->MarkDirty();
}

// The search starts at this object, so its own body wins over a parent's.
Rigidbody* Collider::attachedRigidbody() const {
    SceneObject* o = gameObject();
    if (!o) return nullptr;
    for (Transform* t = o->transform(); t; t = t->parent())
        for (auto& c : t->gameObject()->components())
            if (auto* b = CachedCast<Rigidbody>(c.get())) return b;
    return nullptr;
}

void Collider::OnEnable() {
    PhysicsWorld* w = PhysicsWorld::Instance();
    if (w) w->AddCollider(this);
}

void Collider::OnDisable() {
    if (world_) world_->RemoveCollider(this);
}

void Collider::OnTransformParentChanged() {
    if (world_) world_->MarkDirty();
}

void Collider::SetFriction(float f) {
    if (!std::isfinite(f) || f < 0.0f) {
        Log::Errorf("Physics", "Collider '{}': friction must be finite and not negative", name());
        return;
    }
    friction_ = f;
    MarkShapeDirty();
}

void Collider::SetBounciness(float b) {
    if (!std::isfinite(b) || b < 0.0f || b > 1.0f) {
        Log::Errorf("Physics", "Collider '{}': bounciness must be in 0..1", name());
        return;
    }
    bounciness_ = b;
    MarkShapeDirty();
}

// Clearing errorLogged_ lets a build that fails with the new values be reported once more.
void Collider::MarkShapeDirty() {
    shapeDirty_ = true;
    errorLogged_ = false;
    if (world_) world_->MarkDirty();
}

btCollisionShape* Collider::EnsureShape() {
    Vector3 scale = transform() ? transform()->lossyScale() : Vector3(1.0f);
    // After a failed build shape_ is null, so each call tries again; errorLogged_ keeps the
    // retries from repeating the message.
    if (shape_ && !shapeDirty_ && scale == builtScale_ && !SourceChanged()) return shape_.get();
    // Bullet must let go of the old shape first; the next step places the collider again.
    if (world_ && placed_) world_->Unplace(this);
    shape_.reset();
    std::string error;
    if (!FiniteVec(scale) || scale.x == 0.0f || scale.y == 0.0f || scale.z == 0.0f)
        error = "the object's scale is zero or not finite";
    else
        // Triangle meshes keep the sign, so a mirrored object's collider is mirrored too.
        shape_ = BuildShape(IsConcave() ? scale : glm::abs(scale), error);
    shapeDirty_ = false;
    // The signed scale is kept, so going from 2 to -2 rebuilds even a convex shape, whose builder
    // sees 2 both times.
    builtScale_ = scale;
    if (!shape_) {
        if (!errorLogged_ && !error.empty()) Log::Errorf("Physics", "Collider on '{}' has no shape: {}", name(), error);
        errorLogged_ = true;
        return nullptr;
    }
    shape_->setUserPointer(this);
    ++shapeGeneration_;
    return shape_.get();
}

// With no turn, an object at x = 5 with scale 2 and local centre 1 puts its shape at 7; mirrored
// to scale -2, at 3.
void Collider::ShapeWorldPose(Vector3& position, Quaternion& rotation) const {
    Transform* t = transform();
    ShapePoseFrom(t->position(), t->rotation(), t->lossyScale(), position, rotation);
}

// Asking for the box may build the shape, and a stale one is first taken out of the world. Without
// a shape only the box's centre is set.
Bounds Collider::bounds() const {
    Bounds b;
    btCollisionShape* s = const_cast<Collider*>(this)->EnsureShape();
    Vector3 p;
    Quaternion r;
    ShapeWorldPose(p, r);
    if (!s) {
        b.center = p;
        return b;
    }
    btVector3 mn, mx;
    s->getAabb(ToBt(p, r), mn, mx);
    b.SetMinMax(FromBt(mn), FromBt(mx));
    return b;
}

Vector3 Collider::ClosestPointOnBounds(const Vector3& p) const { return bounds().ClosestPoint(p); }

Vector3 Collider::ClosestPoint(const Vector3& p) const { return ClosestPointOnBounds(p); }

bool Collider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
    PhysicsWorld* w = PhysicsWorld::Instance();
    return w && w->RaycastCollider(this, ray, hit, maxDistance);
}

}  // namespace eng
