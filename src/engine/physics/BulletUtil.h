#pragma once
// Conversions between engine math and Bullet, and the Bullet objects of a world (internal).

#include <memory>

#include <btBulletDynamicsCommon.h>

#include "engine/core/Math.h"

namespace eng {

inline btVector3 ToBt(const Vector3& v) { return btVector3(v.x, v.y, v.z); }
inline Vector3 FromBt(const btVector3& v) { return Vector3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBt(const Quaternion& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quaternion FromBt(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }
inline btTransform ToBt(const Vector3& p, const Quaternion& r) { return btTransform(ToBt(r), ToBt(p)); }
inline bool FiniteVec(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// What a collision object's user index says it is; its user pointer is the Collider or Rigidbody.
enum BodyKind : int { kKindNone = 0, kKindCollider = 1, kKindBody = 2 };

struct PhysicsBackend {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::unique_ptr<btOverlapFilterCallback> filter;
    std::unique_ptr<btCollisionAlgorithmCreateFunc> boxTriangle;
    std::unique_ptr<btCollisionAlgorithmCreateFunc> convexMesh, meshConvex;
};

// A shared shape for bodies without colliders (they still fall).
btCollisionShape* EmptyShape();

}  // namespace eng
