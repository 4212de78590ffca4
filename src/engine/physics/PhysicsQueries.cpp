// Ray, sphere-sweep and overlap queries of PhysicsWorld.
#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/mesh/Mesh.h"
#include "engine/physics/BulletUtil.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/MeshLeafCache.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace eng {
namespace {

// Which collider of an object a hit's shape info names (a compound child, or the object itself).
struct Accept {
    const PhysicsWorld* w;
    int mask;
    bool triggers;
    bool Object(const btCollisionObject* o) const {
        if (o->getUserIndex() == kKindCollider) {
            auto* c = static_cast<const Collider*>(o->getUserPointer());
            if (c->isTrigger() && !triggers) return false;
            return (mask >> (c->gameObject()->layer() & 31)) & 1;
        }
        // A body holds only its solid children: none on a layer asked for means nothing to hit.
        return o->getUserIndex() == kKindBody && w->BodyHasLayer(o, mask);
    }
    // The collider hit, or null when it does not count; `tri` becomes the triangle for meshes.
    Collider* Hit(const btCollisionObject* o, const btCollisionWorld::LocalShapeInfo* info, int& tri) const {
        int idx = info ? info->m_triangleIndex : -1;
        tri = -1;
        Collider* c = w->ColliderOf(o, o->getUserIndex() == kKindBody ? idx : -1);
        if (!c || (c->isTrigger() && !triggers) || !((mask >> (c->gameObject()->layer() & 31)) & 1)) return nullptr;
        // Only a mesh collider is concave.
        if (o->getUserIndex() == kKindCollider && c->IsConcave()) tri = idx;
        return c;
    }
};

struct Candidate {
    Collider* collider = nullptr;
    float fraction = 1.0f;
    btVector3 normal;
    btVector3 point;  // sweeps only
    int tri = -1;
};

struct RayCallback : btCollisionWorld::RayResultCallback {
    Accept accept;
    bool all = false;
    Candidate best;
    std::unordered_map<Collider*, Candidate> hits;
    explicit RayCallback(Accept a) : accept(a) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return accept.Object(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        int tri;
        Collider* c = accept.Hit(r.m_collisionObject, r.m_localShapeInfo, tri);
        if (!c) return m_closestHitFraction;
        Candidate cand{c, r.m_hitFraction,
                       normalInWorldSpace ? r.m_hitNormalLocal
                                          : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal,
                       btVector3(0, 0, 0), tri};
        if (all) {
            auto it = hits.find(c);
            if (it == hits.end() || cand.fraction < it->second.fraction) hits[c] = cand;
            m_collisionObject = r.m_collisionObject;
            return m_closestHitFraction;
        }
        if (r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
        best = cand;
        m_collisionObject = r.m_collisionObject;
        m_closestHitFraction = r.m_hitFraction;
        return m_closestHitFraction;
    }
};

struct SweepCallback : btCollisionWorld::ConvexResultCallback {
    Accept accept;
    Candidate best;
    bool any = false;
    explicit SweepCallback(Accept a) : accept(a) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return accept.Object(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        // What the sphere already overlaps at its start is not a hit.
        if (r.m_hitFraction <= 0.0f) return m_closestHitFraction;
        if (r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
        int tri;
        Collider* c = accept.Hit(r.m_hitCollisionObject, r.m_localShapeInfo, tri);
        if (!c) return m_closestHitFraction;
        best = Candidate{c, r.m_hitFraction,
                         normalInWorldSpace ? r.m_hitNormalLocal
                                            : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal,
                         r.m_hitPointLocal, tri};
        any = true;
        m_closestHitFraction = r.m_hitFraction;
        return m_closestHitFraction;
    }
};

struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    Accept accept;
    const btCollisionObject* probe;
    std::vector<Collider*> found;
    OverlapCallback(Accept a, const btCollisionObject* p) : accept(a), probe(p) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return o != probe && accept.Object(o);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        if (cp.getDistance() > 0.0f) return 0;
        bool firstIsProbe = w0->getCollisionObject() == probe;
        const btCollisionObject* other = firstIsProbe ? w1->getCollisionObject() : w0->getCollisionObject();
        btCollisionWorld::LocalShapeInfo info;
        info.m_shapePart = -1;
        info.m_triangleIndex = firstIsProbe ? index1 : index0;
        int tri;
        Collider* c = accept.Hit(other, &info, tri);
        if (c && std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
        return 0;
    }
};

// Whether the broadphase's tree of moving objects holds anything a query accepts: every object in it is
// on one of the stage lists. The track ray and the head's sweep, asked for layers no moving object of a
// race is on, pass over the tree of the rider and its bones.
template <typename Callback>
bool MovingTreeMatters(const btDbvtBroadphase& broadphase, const Callback& cb) {
    for (int stage = 0; stage < btDbvtBroadphase::STAGECOUNT; ++stage)
        for (btDbvtProxy* p = broadphase.m_stageRoots[stage]; p; p = p->links[1])
            if (cb.needsCollision(p)) return true;
    return false;
}

// How far a box around a ray's path is grown so that it holds every point Bullet's ray test of a box
// can take for the path's, whatever its rounding: a few millimetres, more far from the origin.
btScalar PathPad(const btVector3& lo, const btVector3& hi) {
    btScalar far = std::max({std::fabs(lo.x()), std::fabs(lo.y()), std::fabs(lo.z()), std::fabs(hi.x()),
                             std::fabs(hi.y()), std::fabs(hi.z())});
    return btScalar(0.005) + far * btScalar(1e-5) + (hi - lo).length() * btScalar(1e-4);
}

// btDbvt::rayTestInternal's walk over one broadphase tree: the same order (the second child first)
// and Bullet's own ray test of each leaf, whose passes go to `process`. An inner node is tried
// against the box of the path instead ([pathLo, pathHi], grown by PathPad): a node's box holds its
// leaves', so a node whose box (less the shape's) misses the path's has no leaf the ray test passes,
// and six comparisons cost less than the ray test's products. The head's short sweep meets few leaves.
template <class Process>
void WalkSwept(const btDbvt& tree, const btVector3& from, const btVector3& inv, const unsigned int signs[3],
               btScalar lambdaMax, const btVector3& shapeMin, const btVector3& shapeMax, const btVector3& pathLo,
               const btVector3& pathHi, Process&& process) {
    if (!tree.m_root) return;
    thread_local std::vector<const btDbvtNode*> stack;
    stack.clear();
    // The second child is taken next at once instead of through the stack: the same order.
    for (const btDbvtNode* node = tree.m_root;;) {
        const btVector3& mn = node->volume.Mins();
        const btVector3& mx = node->volume.Maxs();
        // A leaf that misses the path's box fails the ray test too. Each corner is the difference
        // the ray test takes, worked out only as far as the test needs it.
        bool misses = mn.x() - shapeMax.x() > pathHi.x() || mn.y() - shapeMax.y() > pathHi.y() ||
                      mn.z() - shapeMax.z() > pathHi.z() || mx.x() - shapeMin.x() < pathLo.x() ||
                      mx.y() - shapeMin.y() < pathLo.y() || mx.z() - shapeMin.z() < pathLo.z();
        if (!misses) {
            if (node->isinternal()) {
                stack.push_back(node->childs[0]);
                node = node->childs[1];
                continue;
            }
            btVector3 bounds[2] = {mn - shapeMax, mx - shapeMin};
            btScalar tmin = 1.0f;
            if (btRayAabb2(from, inv, signs, bounds, tmin, 0.0f, lambdaMax)) process(node);
        }
        if (stack.empty()) break;
        node = stack.back();
        stack.pop_back();
    }
}

// The leaves are kept for a box reaching this far around a ray's start and gathered anew once the
// start leaves it (the rider moves a few tens of centimetres a step, its track lies about this far
// below it). A wider box costs more at every ray than its fewer gatherings save; measured on the
// campaign's first and longest levels.
constexpr btScalar kLeafNeed = 0.0f;
constexpr btScalar kLeafReach = 0.45f;
// A head's sweep of a step is short: a smaller box around it serves best.
constexpr btScalar kSweepReach = 0.22f;
// A hit that far from the start is left to the mesh's own walk.
constexpr btScalar kLeafFar = 1.5f;

// btCollisionWorld::rayTestSingle against a triangle mesh for the nearest hit, with the triangles
// taken from the leaves kept around the ray's start. The mesh's walk hands on more (every leaf along
// the whole ray), but a triangle whose box misses the kept box meets the ray only beyond it, give or
// take Bullet's edge tolerance: once the ray's part up to the nearest hit lies inside the kept box by
// more than that, nothing left out could have come nearer or as near, and the answer is Bullet's.
// Otherwise the callback is set back and Bullet walks the mesh itself. False, with nothing done, for a
// mesh whose tree is not walked here.
bool NearestRayAgainstMesh(PhysicsWorld& world, const btTransform& fromT, const btTransform& toT,
                           btCollisionObject* o, RayCallback& cb) {
    // As btCollisionWorld::rayTestSingleInternal sets up a mesh's ray and reports its hits.
    const btTransform& pose = o->getWorldTransform();
    btTransform toLocal = pose.inverse();
    btVector3 from = toLocal * fromT.getOrigin();
    btVector3 to = toLocal * toT.getOrigin();
    const btVector3 need(kLeafNeed, kLeafNeed, kLeafNeed);
    MeshLeafCache& leaves = world.LeavesFor(o, from - need, from + need, PhysicsWorld::LeafUse::NearestRay);
    if (!leaves.Walks(*static_cast<const btBvhTriangleMeshShape*>(o->getCollisionShape()), Mesh::editCount(),
                      world.changeCount()))
        return false;
    const Candidate keptBest = cb.best;
    const btScalar keptFraction = cb.m_closestHitFraction;
    const btCollisionObject* keptObject = cb.m_collisionObject;
    // The ray up to the nearest fraction any triangle had to beat, grown by room for the edge
    // tolerance and for rounding of the points along the ray and of the boxes' corners.
    btVector3 lo, hi;
    btScalar found = 1.0;
    auto answered = [&](const btVector3& needLo, const btVector3& needHi) {
        MeshRayReport bridge(from, to, &cb, o, pose);
        bridge.m_hitFraction = cb.m_closestHitFraction;
        const btVector3 none(0, 0, 0);
        leaves.Cast(bridge, from, to, none, none, needLo, needHi, kLeafReach);
        found = bridge.m_hitFraction;
        btVector3 end = from.lerp(to, bridge.m_hitFraction);
        lo = from;
        hi = from;
        lo.setMin(end);
        hi.setMax(end);
        const btVector3& kl = leaves.keptMin();
        const btVector3& kh = leaves.keptMax();
        btScalar far = std::max({std::fabs(kl.x()), std::fabs(kl.y()), std::fabs(kl.z()), std::fabs(kh.x()),
                                 std::fabs(kh.y()), std::fabs(kh.z())});
        btScalar room = leaves.edgeSlack() + (to - from).length() * btScalar(1e-5) + far * btScalar(1e-5) +
                        (kh - kl).length() * btScalar(1e-5) + btScalar(1e-3);
        lo -= btVector3(room, room, room);
        hi += btVector3(room, room, room);
        if (bridge.m_hitFraction < btScalar(1.0) && lo.x() > kl.x() && lo.y() > kl.y() && lo.z() > kl.z() &&
            hi.x() < kh.x() && hi.y() < kh.y() && hi.z() < kh.z())
            return true;
        cb.best = keptBest;
        cb.m_closestHitFraction = keptFraction;
        cb.m_collisionObject = keptObject;
        return false;
    };
    bool done = answered(from - need, from + need);
    // A hit near the start that left the kept box (the start close to its side) is looked for once
    // more, in leaves gathered around the ray's part up to it.
    btVector3 part = hi - lo;
    if (!done && found < btScalar(1.0) && part.x() < kLeafFar && part.y() < kLeafFar && part.z() < kLeafFar) {
        btVector3 partLo = lo, partHi = hi;
        done = answered(partLo, partHi);
    }
    if (done) {
        leaves.Answered();
        return true;
    }
    btCollisionWorld::rayTestSingle(fromT, toT, o, o->getCollisionShape(), pose, cb);
    return true;
}

// btCollisionWorld::rayTest's walk over the broadphase trees, in the same order and with the same box
// tests, except that a box the ray enters only past the nearest hit so far is passed over: nothing
// in it can come nearer, and Bullet's own walk follows an unlimited ray through every box to the
// end of the world. The hits, their order and the ray's fractions are Bullet's.
void NearestRayTest(PhysicsWorld& world, const btDbvtBroadphase& broadphase, const btVector3& from,
                    const btVector3& to, RayCallback& cb) {
    btTransform fromT, toT;
    fromT.setIdentity();
    fromT.setOrigin(from);
    toT.setIdentity();
    toT.setOrigin(to);
    // As btSingleRayCallback sets up the ray for the walk.
    btVector3 dir = to - from;
    dir.normalize();
    btVector3 inv(dir[0] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / dir[0],
                  dir[1] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / dir[1],
                  dir[2] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / dir[2]);
    unsigned int signs[3] = {inv[0] < 0.0, inv[1] < 0.0, inv[2] < 0.0};
    const btScalar lambdaMax = dir.dot(to - from);
    // Far more than the rounding of a box entry or a hit's fraction: a hit inside a box never lies
    // this far before the point where the ray enters it.
    const btScalar slack = btScalar(0.1) + lambdaMax * btScalar(1e-3);
    thread_local std::vector<const btDbvtNode*> stack;
    const bool moving = MovingTreeMatters(broadphase, cb);
    // The nearest hit so far moves only at a leaf: the limit is worked out again after each.
    auto limitNow = [&] {
        return cb.m_closestHitFraction < btScalar(1.0)
                   ? std::min(lambdaMax, cb.m_closestHitFraction * lambdaMax + slack)
                   : lambdaMax;
    };
    btScalar limit = limitNow();
    for (const btDbvt& tree : broadphase.m_sets) {
        if (!tree.m_root || (&tree == &broadphase.m_sets[0] && !moving)) continue;
        stack.clear();
        // The second child is taken next at once instead of through the stack: the same order.
        for (const btDbvtNode* node = tree.m_root;;) {
            btVector3 bounds[2] = {node->volume.Mins(), node->volume.Maxs()};
            btScalar tmin = 1.0f;
            if (btRayAabb2(from, inv, signs, bounds, tmin, 0.0f, limit)) {
                if (node->isinternal()) {
                    stack.push_back(node->childs[0]);
                    node = node->childs[1];
                    continue;
                }
                // As btSingleRayCallback::process: nothing after a hit at the ray's start.
                if (cb.m_closestHitFraction != btScalar(0.0)) {
                    auto* o = static_cast<btCollisionObject*>(static_cast<btBroadphaseProxy*>(node->data)->m_clientObject);
                    if (cb.needsCollision(o->getBroadphaseHandle())) {
                        const btCollisionShape* shape = o->getCollisionShape();
                        if (cb.all || shape->getShapeType() != TRIANGLE_MESH_SHAPE_PROXYTYPE ||
                            !NearestRayAgainstMesh(world, fromT, toT, o, cb))
                            btCollisionWorld::rayTestSingle(fromT, toT, o, shape, o->getWorldTransform(), cb);
                        limit = limitNow();
                    }
                }
            }
            if (stack.empty()) break;
            node = stack.back();
            stack.pop_back();
        }
    }
}

// btCollisionWorld::convexSweepTest as Bullet does it (the same swept box, ray set-up, walk of both
// broadphase trees and test of each object), except that the tree of moving objects is passed over
// when nothing in it is accepted.
void SweepTest(PhysicsWorld& world, const btDbvtBroadphase& broadphase, const btConvexShape* shape,
               const btTransform& from, const btTransform& to, btCollisionWorld::ConvexResultCallback& cb,
               btScalar allowedPenetration) {
    btVector3 shapeMin, shapeMax;
    btTransform still;
    still.setIdentity();
    if (from.getBasis() == still.getBasis() && to.getBasis() == still.getBasis()) {
        // Unturned, Bullet's swept box gains exactly nothing from motion: it is the shape's own box.
        shape->getAabb(still, shapeMin, shapeMax);
    } else {
        btVector3 linVel, angVel;
        btTransformUtil::calculateVelocity(from, to, 1.0f, linVel, angVel);
        btVector3 zeroLinVel;
        zeroLinVel.setValue(0, 0, 0);
        btTransform r;
        r.setIdentity();
        r.setRotation(from.getRotation());
        shape->calculateTemporalAabb(r, zeroLinVel, angVel, 1.0f, shapeMin, shapeMax);
    }
    // As btSingleSweepCallback sets up the ray for the walk.
    btVector3 unnormalized = to.getOrigin() - from.getOrigin();
    btVector3 dir = unnormalized.fuzzyZero() ? btVector3(0, 0, 0) : unnormalized.normalized();
    btVector3 inv(dir[0] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / dir[0],
                  dir[1] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / dir[1],
                  dir[2] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / dir[2]);
    unsigned int signs[3] = {inv[0] < 0.0, inv[1] < 0.0, inv[2] < 0.0};
    const btScalar lambdaMax = dir.dot(unnormalized);
    // As btSingleSweepCallback::process.
    struct Leaf : btDbvt::ICollide {
        PhysicsWorld& world;
        const btConvexShape* shape;
        const btTransform& from;
        const btTransform& to;
        btCollisionWorld::ConvexResultCallback& cb;
        btScalar allowed;
        Leaf(PhysicsWorld& w, const btConvexShape* s, const btTransform& f, const btTransform& t,
             btCollisionWorld::ConvexResultCallback& c, btScalar a)
            : world(w), shape(s), from(f), to(t), cb(c), allowed(a) {}
        void Process(const btDbvtNode* leaf) override {
            if (cb.m_closestHitFraction == btScalar(0.0)) return;
            auto* o = static_cast<btCollisionObject*>(static_cast<btBroadphaseProxy*>(leaf->data)->m_clientObject);
            if (!cb.needsCollision(o->getBroadphaseHandle())) return;
            if (o->getCollisionShape()->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE && SweepAgainstMesh(o)) return;
            btCollisionWorld::objectQuerySingle(shape, from, to, o, o->getCollisionShape(), o->getWorldTransform(), cb,
                                                allowed);
        }
        // As btCollisionWorld::objectQuerySingleInternal sweeps against a triangle mesh, with the mesh's
        // walk taken from the leaves kept around the sweep: their box holds the sweep's own, so they
        // hold every leaf the walk hands on. False, with nothing done, for a mesh not walked here.
        bool SweepAgainstMesh(const btCollisionObject* o) {
            auto* mesh = const_cast<btBvhTriangleMeshShape*>(static_cast<const btBvhTriangleMeshShape*>(o->getCollisionShape()));
            const btTransform& pose = o->getWorldTransform();
            btTransform toLocal = pose.inverse();
            btVector3 fromLocal = toLocal * from.getOrigin();
            btVector3 toLocalPoint = toLocal * to.getOrigin();
            btTransform turn(toLocal.getBasis() * to.getBasis());
            btVector3 boxMin, boxMax;
            shape->getAabb(turn, boxMin, boxMax);
            // The box the mesh's walk quantizes for its test.
            btVector3 lo = fromLocal, hi = fromLocal;
            lo.setMin(toLocalPoint);
            hi.setMax(toLocalPoint);
            lo += boxMin;
            hi += boxMax;
            MeshLeafCache& leaves = world.LeavesFor(o, lo, hi, PhysicsWorld::LeafUse::Sweep);
            if (!leaves.Walks(*mesh, Mesh::editCount(), world.changeCount())) return false;
            struct Bridge : btTriangleConvexcastCallback {
                btCollisionWorld::ConvexResultCallback* result;
                const btCollisionObject* object;
                Bridge(const btConvexShape* s, const btTransform& f, const btTransform& t,
                       btCollisionWorld::ConvexResultCallback* r, const btCollisionObject* ob, btTriangleMeshShape* m,
                       const btTransform& toWorld)
                    : btTriangleConvexcastCallback(s, f, t, toWorld, m->getMargin()), result(r), object(ob) {}
                btScalar reportHit(const btVector3& normal, const btVector3& point, btScalar fraction, int part,
                                   int triangle) override {
                    btCollisionWorld::LocalShapeInfo info;
                    info.m_shapePart = part;
                    info.m_triangleIndex = triangle;
                    if (fraction <= result->m_closestHitFraction) {
                        btCollisionWorld::LocalConvexResult r(object, &info, normal, point, fraction);
                        return result->addSingleResult(r, true);
                    }
                    return fraction;
                }
            } bridge(shape, from, to, &cb, o, mesh, pose);
            bridge.m_hitFraction = cb.m_closestHitFraction;
            bridge.m_allowedPenetration = allowed;
            leaves.Cast(bridge, fromLocal, toLocalPoint, boxMin, boxMax, lo, hi, kSweepReach);
            leaves.Answered();
            return true;
        }
    } leaf(world, shape, from, to, cb, allowedPenetration);
    // The box the centre's path keeps to, grown by far more than the rounding of the ray test's
    // entry and exit points.
    btVector3 pathLo = from.getOrigin(), pathHi = from.getOrigin();
    pathLo.setMin(to.getOrigin());
    pathHi.setMax(to.getOrigin());
    const btScalar pad = PathPad(pathLo, pathHi);
    pathLo -= btVector3(pad, pad, pad);
    pathHi += btVector3(pad, pad, pad);
    const bool moving = MovingTreeMatters(broadphase, cb);
    for (const btDbvt& tree : broadphase.m_sets)
        if (&tree != &broadphase.m_sets[0] || moving)
            WalkSwept(tree, from.getOrigin(), inv, signs, lambdaMax, shapeMin, shapeMax, pathLo, pathHi,
                      [&leaf](const btDbvtNode* node) { leaf.Process(node); });
}

// Barycentric weights of p in triangle (a, b, c), p projected into its plane.
Vector3 Barycentric(const Vector3& p, const Vector3& a, const Vector3& b, const Vector3& c) {
    Vector3 v0 = b - a, v1 = c - a, v2 = p - a;
    float d00 = Vec::Dot(v0, v0), d01 = Vec::Dot(v0, v1), d11 = Vec::Dot(v1, v1);
    float d20 = Vec::Dot(v2, v0), d21 = Vec::Dot(v2, v1);
    float den = d00 * d11 - d01 * d01;
    if (den == 0.0f) return Vector3(1.0f, 0.0f, 0.0f);
    float v = (d11 * d20 - d01 * d21) / den;
    float w = (d00 * d21 - d01 * d20) / den;
    return Vector3(1.0f - v - w, v, w);
}

void Fill(const Candidate& c, const Vector3& point, float distance, RaycastHit& hit) {
    hit = RaycastHit();
    hit.collider = c.collider;
    hit.point = point;
    hit.normal = Vec::Normalize(FromBt(c.normal));
    hit.distance = distance;
    hit.rigidbody = c.collider->attachedRigidbody();
    hit.transform = hit.rigidbody ? hit.rigidbody->transform() : c.collider->transform();
    // A triangle is only ever named for a concave mesh collider.
    if (c.tri >= 0) {
        auto* mc = static_cast<MeshCollider*>(c.collider);
        Vector3 v[3];
        Vector2 uv[3], uv2[3];
        if (mc->TriangleData(c.tri, v, uv, uv2)) {
            Vector3 local = mc->transform()->InverseTransformPoint(point);
            Vector3 b = Barycentric(local, v[0], v[1], v[2]);
            hit.triangleIndex = c.tri;
            hit.textureCoord = uv[0] * b.x + uv[1] * b.y + uv[2] * b.z;
            hit.textureCoord2 = uv2[0] * b.x + uv2[1] * b.y + uv2[2] * b.z;
            // A mirrored collider's triangles wind the other way, as the platform turns them: its
            // weights come in the order (v0, v2, v1).
            Vector3 s = mc->transform()->lossyScale();
            hit.barycentricCoordinate = s.x * s.y * s.z < 0.0f ? Vector3(b.x, b.z, b.y) : b;
        }
    }
}

bool ValidRay(const Ray& ray, float maxDistance, const char* what) {
    if (!FiniteVec(ray.origin) || !FiniteVec(ray.direction) || std::isnan(maxDistance)) {
        Log::Errorf("Physics", "{}: origin, direction and distance must be finite", what);
        return false;
    }
    return true;
}

}  // namespace

MeshLeafCache& PhysicsWorld::LeavesFor(const btCollisionObject* mesh, const btVector3& lo, const btVector3& hi,
                                       LeafUse use) {
    // Each kind of query keeps leaves apart, and so do queries from two places at once (two riders):
    // the most recent of a mesh's and kind's that holds the box, else, with two or more, the least
    // recent of them is gathered again; with fewer a new one is kept, in the place of the least
    // recent of all once there are twelve. Entries are stamped when handed out, not moved.
    size_t& last = lastLeaves_[static_cast<size_t>(use)];
    if (last < keptLeaves_.size()) {
        KeptLeaves& k = keptLeaves_[last];
        if (k.mesh == mesh && k.use == use && k.leaves->Holds(lo, hi)) {
            k.used = ++leafUses_;
            return *k.leaves;
        }
    }
    KeptLeaves* holding = nullptr;
    KeptLeaves* leastOfKind = nullptr;
    int count = 0;
    for (KeptLeaves& k : keptLeaves_) {
        if (k.mesh != mesh || k.use != use) continue;
        ++count;
        if (!leastOfKind || k.used < leastOfKind->used) leastOfKind = &k;
        if ((!holding || k.used > holding->used) && k.leaves->Holds(lo, hi)) holding = &k;
    }
    KeptLeaves* chosen = holding ? holding : count >= 2 ? leastOfKind : nullptr;
    if (!chosen) {
        // A pointer may name a new object later: its leaves are gathered again when its mesh, tree, the
        // world's count of mesh objects placed or any mesh edit differ.
        if (keptLeaves_.size() >= 12) {
            // Looked for only here: most look-ups find an entry of their own.
            KeptLeaves* leastOfAll = &keptLeaves_[0];
            for (KeptLeaves& k : keptLeaves_)
                if (k.used < leastOfAll->used) leastOfAll = &k;
            *leastOfAll = KeptLeaves{mesh, use, std::make_unique<MeshLeafCache>(), 0};
            chosen = leastOfAll;
        } else {
            keptLeaves_.push_back(KeptLeaves{mesh, use, std::make_unique<MeshLeafCache>(), 0});
            chosen = &keptLeaves_.back();
        }
    }
    chosen->used = ++leafUses_;
    last = static_cast<size_t>(chosen - keptLeaves_.data());
    return *chosen->leaves;
}

bool PhysicsWorld::AcceptQuery(const Collider* c, int layerMask, QueryTriggerInteraction q) const {
    bool triggers = q == QueryTriggerInteraction::Collide || (q == QueryTriggerInteraction::UseGlobal && queriesHitTriggers);
    return (!c->isTrigger() || triggers) && ((layerMask >> (c->gameObject()->layer() & 31)) & 1);
}

bool PhysicsWorld::BodyHasLayer(const btCollisionObject* o, int layerMask) const {
    return (static_cast<const Rigidbody*>(o->getUserPointer())->childLayers_ & layerMask) != 0;
}

float PhysicsWorld::QueryLength(const Vector3& origin, float maxDistance) const {
    // An unlimited ray ends just past everything in the world, which keeps Bullet's fractions precise.
    if (!boxesKnown_) {
        // Smallest and largest corners do not depend on the order they are taken in.
        auto widen = [](const btBroadphaseProxy* p, bool& any, btVector3& mn, btVector3& mx) {
            if (!any) {
                mn = p->m_aabbMin;
                mx = p->m_aabbMax;
                any = true;
            } else {
                mn.setMin(p->m_aabbMin);
                mx.setMax(p->m_aabbMax);
            }
        };
        if (!restBoxKnown_) {
            restAny_ = false;
            btVector3 rmn(0, 0, 0), rmx(0, 0, 0);
            for (const btCollisionObject* o : placedObjects_)
                if (const btBroadphaseProxy* p = o->getBroadphaseHandle(); p && OutsideStepList(o))
                    widen(p, restAny_, rmn, rmx);
            restMin_ = FromBt(rmn);
            restMax_ = FromBt(rmx);
            restBoxKnown_ = true;
        }
        bool any = restAny_;
        btVector3 mn = any ? ToBt(restMin_) : btVector3(0, 0, 0), mx = any ? ToBt(restMax_) : btVector3(0, 0, 0);
        const btCollisionObjectArray& moving = bt_->world.getCollisionObjectArray();
        for (int i = 0; i < moving.size(); ++i)
            if (const btBroadphaseProxy* p = moving[i]->getBroadphaseHandle()) widen(p, any, mn, mx);
        boxesCentre_ = FromBt((mn + mx) * 0.5f);
        boxesHalfDiagonal_ = Vec::Magnitude(FromBt(mx - mn)) * 0.5f;
        boxesKnown_ = true;
    }
    float reach = Vec::Distance(origin, boxesCentre_) + boxesHalfDiagonal_ + 1.0f;
    if (!std::isfinite(reach) || reach > 1e7f) reach = 1e7f;
    return std::min(maxDistance, reach);
}

bool PhysicsWorld::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask, QueryTriggerInteraction q) {
    if (!ValidRay(ray, maxDistance, "Raycast")) return false;
    if (maxDistance <= 0.0f || Vec::SqrMagnitude(ray.direction) == 0.0f) return false;
    SyncForQuery(layerMask);
    bool triggers = q == QueryTriggerInteraction::Collide || (q == QueryTriggerInteraction::UseGlobal && queriesHitTriggers);
    float len = QueryLength(ray.origin, maxDistance);
    btVector3 from = ToBt(ray.origin), to = ToBt(ray.origin + ray.direction * len);
    RayCallback cb(Accept{this, layerMask, triggers});
    NearestRayTest(*this, bt_->broadphase, from, to, cb);
    if (!cb.best.collider) return false;
    Fill(cb.best, ray.origin + ray.direction * (len * cb.best.fraction), len * cb.best.fraction, hit);
    return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Ray& ray, float maxDistance, int layerMask,
                                                 QueryTriggerInteraction q) {
    std::vector<RaycastHit> out;
    if (!ValidRay(ray, maxDistance, "RaycastAll")) return out;
    if (maxDistance <= 0.0f || Vec::SqrMagnitude(ray.direction) == 0.0f) return out;
    SyncForQuery(layerMask);
    bool triggers = q == QueryTriggerInteraction::Collide || (q == QueryTriggerInteraction::UseGlobal && queriesHitTriggers);
    float len = QueryLength(ray.origin, maxDistance);
    RayCallback cb(Accept{this, layerMask, triggers});
    cb.all = true;
    bt_->world.rayTest(ToBt(ray.origin), ToBt(ray.origin + ray.direction * len), cb);
    for (auto& [c, cand] : cb.hits) {
        RaycastHit h;
        Fill(cand, ray.origin + ray.direction * (len * cand.fraction), len * cand.fraction, h);
        out.push_back(h);
    }
    std::sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) {
        return a.distance != b.distance ? a.distance < b.distance
                                        : a.collider->GetInstanceID() < b.collider->GetInstanceID();
    });
    return out;
}

bool PhysicsWorld::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                              float maxDistance, int layerMask, QueryTriggerInteraction q) {
    Ray ray(origin, direction);
    if (!ValidRay(ray, maxDistance, "SphereCast")) return false;
    if (!(radius > 0.0f) || !std::isfinite(radius)) {
        Log::Errorf("Physics", "SphereCast: radius {} must be finite and above 0", radius);
        return false;
    }
    // A sweep of length 0 moves nothing into anything.
    if (!(maxDistance > 0.0f) || Vec::SqrMagnitude(ray.direction) == 0.0f) return false;
    SyncForQuery(layerMask);
    bool triggers = q == QueryTriggerInteraction::Collide || (q == QueryTriggerInteraction::UseGlobal && queriesHitTriggers);
    float len = QueryLength(origin, maxDistance);
    btSphereShape sphere(radius);
    btTransform from, to;
    from.setIdentity();
    to.setIdentity();
    from.setOrigin(ToBt(origin));
    to.setOrigin(ToBt(origin + ray.direction * len));
    SweepCallback cb(Accept{this, layerMask, triggers});
    SweepTest(*this, bt_->broadphase, &sphere, from, to, cb, 0.0f);
    if (!cb.any) return false;
    Fill(cb.best, FromBt(cb.best.point), len * cb.best.fraction, hit);
    return true;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vector3& position, float radius, int layerMask,
                                                   QueryTriggerInteraction q) {
    if (!FiniteVec(position) || !(radius >= 0.0f) || !std::isfinite(radius)) {
        Log::Error("Physics", "OverlapSphere: position and radius must be finite, radius not negative");
        return {};
    }
    SyncForQuery(layerMask);
    bool triggers = q == QueryTriggerInteraction::Collide || (q == QueryTriggerInteraction::UseGlobal && queriesHitTriggers);
    btSphereShape sphere(std::max(radius, 1e-5f));
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    btTransform t;
    t.setIdentity();
    t.setOrigin(ToBt(position));
    probe.setWorldTransform(t);
    OverlapCallback cb(Accept{this, layerMask, triggers}, &probe);
    bt_->world.contactTest(&probe, cb);
    return cb.found;
}

bool PhysicsWorld::RaycastCollider(const Collider* cc, const Ray& ray, RaycastHit& hit, float maxDistance) {
    if (!ValidRay(ray, maxDistance, "Collider.Raycast")) return false;
    if (maxDistance <= 0.0f || Vec::SqrMagnitude(ray.direction) == 0.0f) return false;
    auto* c = const_cast<Collider*>(cc);
    btCollisionShape* s = c->EnsureShape();
    if (!s) return false;
    Vector3 p;
    Quaternion r;
    c->ShapeWorldPose(p, r);
    btCollisionObject tmp;
    tmp.setCollisionShape(s);
    tmp.setUserIndex(kKindCollider);
    tmp.setUserPointer(c);
    tmp.setWorldTransform(ToBt(p, r));
    Bounds b = c->bounds();
    float reach = Vec::Distance(ray.origin, b.center) + Vec::Magnitude(b.extents) + 1.0f;
    float len = std::min(maxDistance, reach);
    btTransform from, to;
    from.setIdentity();
    to.setIdentity();
    from.setOrigin(ToBt(ray.origin));
    to.setOrigin(ToBt(ray.origin + ray.direction * len));
    RayCallback cb(Accept{this, ~0, true});
    btCollisionWorld::rayTestSingle(from, to, &tmp, s, tmp.getWorldTransform(), cb);
    if (!cb.best.collider) return false;
    Fill(cb.best, ray.origin + ray.direction * (len * cb.best.fraction), len * cb.best.fraction, hit);
    return true;
}

}  // namespace eng
