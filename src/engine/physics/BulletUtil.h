#pragma once
// Conversions between engine math and Bullet, and the Bullet objects of a world (internal).

#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/core/Math.h"
#include "engine/physics/StepBroadphase.h"

namespace eng {

inline btVector3 ToBt(const Vector3& v) { return btVector3(v.x, v.y, v.z); }
inline Vector3 FromBt(const btVector3& v) { return Vector3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBt(const Quaternion& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quaternion FromBt(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }
inline btTransform ToBt(const Vector3& p, const Quaternion& r) { return btTransform(ToBt(r), ToBt(p)); }
inline bool FiniteVec(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The point of triangle abc nearest to p, region by region (vertices, edges, face).
inline btVector3 ClosestOnTriangle(const btVector3& p, const btVector3& a, const btVector3& b, const btVector3& c) {
    btVector3 ab = b - a, ac = c - a, ap = p - a;
    btScalar d1 = ab.dot(ap), d2 = ac.dot(ap);
    if (d1 <= 0 && d2 <= 0) return a;
    btVector3 bp = p - b;
    btScalar d3 = ab.dot(bp), d4 = ac.dot(bp);
    if (d3 >= 0 && d4 <= d3) return b;
    btScalar vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    btVector3 cp = p - c;
    btScalar d5 = ab.dot(cp), d6 = ac.dot(cp);
    if (d6 >= 0 && d5 <= d6) return c;
    btScalar vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    btScalar va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    btScalar inv = btScalar(1) / (va + vb + vc);
    return a + ab * (vb * inv) + ac * (vc * inv);
}

// What a collision object's user index says it is; its user pointer is the Collider or Rigidbody.
enum BodyKind : int { kKindNone = 0, kKindCollider = 1, kKindBody = 2 };

struct PhysicsBackend {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    StepBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::unique_ptr<btOverlapFilterCallback> filter;
    std::unique_ptr<btCollisionAlgorithmCreateFunc> boxTriangle;
    std::unique_ptr<btCollisionAlgorithmCreateFunc> convexMesh, meshConvex;
    // The write-back's sweeps: each child centre's move, and the objects their rays may meet.
    struct Sweep {
        btVector3 from, to;
        float radius, length;
    };
    std::vector<Sweep> sweeps;
    std::vector<btCollisionObject*> sweepObjects;
};

// A shared shape for bodies without colliders (they still fall).
btCollisionShape* EmptyShape();

}  // namespace eng
