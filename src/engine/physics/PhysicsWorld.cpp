#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include "engine/core/CachedCast.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxTriangleAlgorithm.h"
#include "engine/physics/BulletUtil.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Collider.h"
#include "engine/physics/CompoundAlgorithm.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/MeshLeafCache.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/TriggerBoxAlgorithm.h"
#include "engine/physics/ConvexMeshAlgorithm.h"

namespace eng {
namespace {

PhysicsWorld* g_active = nullptr;
// Layer and active changes anywhere: the next sync of every world looks at every collider.
uint64_t g_objectChanges = 0;

struct OverlapFilter : btOverlapFilterCallback {
    PhysicsWorld* w;
    explicit OverlapFilter(PhysicsWorld* world) : w(world) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        return w->ShouldCollide(static_cast<const btCollisionObject*>(p0->m_clientObject),
                                static_cast<const btCollisionObject*>(p1->m_clientObject));
    }
};

// Children of a body's compound each keep their own layer.
bool ChildPairFilter(const btCollisionShape* s0, const btCollisionShape* s1) {
    if (!g_active) return true;
    auto* a = static_cast<const Collider*>(s0->getUserPointer());
    auto* b = static_cast<const Collider*>(s1->getUserPointer());
    if (!a || !b) return true;
    return g_active->LayersCollide(a->gameObject()->layer(), b->gameObject()->layer());
}

// Pairs are filtered again every step: layer ignores, kinematic and detection switches act at once,
// and a pair that stops passing loses its stale contacts so the solver cannot use them.
void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
    auto* o0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* o1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    auto clearContacts = [&pair] {
        if (pair.m_algorithm) {
            btManifoldArray arr;
            pair.m_algorithm->getAllContactManifolds(arr);
            for (int i = 0; i < arr.size(); ++i) arr[i]->clearManifold();
        }
    };
    if (g_active && !g_active->ShouldCollide(o0, o1)) {
        clearContacts();
        return;
    }
    if (g_active && d.needsCollision(o0, o1) && g_active->TestTriggerAgainstMesh(o0, o1)) {
        clearContacts();
        return;
    }
    btCollisionDispatcher::defaultNearCallback(pair, d, info);
}

// True when an object's box, as the broadphase keeps it, is still what its pose gives: a static
// collider that only turns about its centre (a spinning coin's sphere) need not be moved in the
// broadphase tree, which costs a removal, an insertion and two overlap walks.
bool BroadphaseBoxHolds(const btCollisionObject* o) {
    const btBroadphaseProxy* h = o->getBroadphaseHandle();
    btVector3 mn, mx;
    o->getCollisionShape()->getAabb(o->getWorldTransform(), mn, mx);
    // As btCollisionWorld::updateSingleAabb widens it.
    const btScalar t = gContactBreakingThreshold;
    return mn.x() - t == h->m_aabbMin.x() && mn.y() - t == h->m_aabbMin.y() && mn.z() - t == h->m_aabbMin.z() &&
           mx.x() + t == h->m_aabbMax.x() && mx.y() + t == h->m_aabbMax.y() && mx.z() + t == h->m_aabbMax.z();
}

struct ObjInfo {
    Rigidbody* body = nullptr;
    int layers = 0;
    bool trigger = false;
    bool dynamic = false;
    bool detect = true;
};

}  // namespace

PhysicsWorld::PhysicsWorld() : bt_(std::make_unique<PhysicsBackend>()) {
    bt_->filter = std::make_unique<OverlapFilter>(this);
    bt_->broadphase.getOverlappingPairCache()->setOverlapFilterCallback(bt_->filter.get());
    bt_->dispatcher.setNearCallback(NearCallback);
    if (auto* convex = dynamic_cast<btConvexConvexAlgorithm::CreateFunc*>(
            bt_->config.getCollisionAlgorithmCreateFunc(BOX_SHAPE_PROXYTYPE, TRIANGLE_SHAPE_PROXYTYPE))) {
        bt_->boxTriangle = std::make_unique<BoxTriangleAlgorithm::CreateFunc>(*convex);
        bt_->dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, TRIANGLE_SHAPE_PROXYTYPE, bt_->boxTriangle.get());
    }
    RegisterConvexMesh(*bt_);
    RegisterTriggerBox(*bt_);
    RegisterCompound(*bt_);
    // Gravity, drag and forces are applied by the engine before each step.
    bt_->world.setGravity(btVector3(0, 0, 0));
    bt_->world.setForceUpdateAllAabbs(false);
    bt_->world.getSolverInfo().m_numIterations = 6;
    gCompoundChildShapePairCallback = ChildPairFilter;
    gCompoundCompoundChildShapePairCallback = ChildPairFilter;
    g_active = this;
    Transform::SetMoveHook(OnTransformMoved);
}

PhysicsWorld::~PhysicsWorld() {
    OnShutdown();
    if (g_active == this) g_active = nullptr;
}

void PhysicsWorld::OnShutdown() {
    for (Collider* c : colliders_) {
        if (c->transform() && !c->watchOff_) Transform::Watch(c->transform(), -1);
        c->watchOff_ = false;
    }
    for (Rigidbody* b : bodies_) {
        if (b->transform() && !b->watchOff_) Transform::Watch(b->transform(), -1);
        b->watchOff_ = false;
    }
    for (CharacterJoint* j : std::vector<CharacterJoint*>(joints_)) DropConstraint(j);
    joints_.clear();
    for (Collider* c : std::vector<Collider*>(colliders_)) {
        UnplaceCollider(c);
        c->world_ = nullptr;
    }
    colliders_.clear();
    for (Rigidbody* b : std::vector<Rigidbody*>(bodies_)) {
        if (b->inWorld_) Boxes().world.removeRigidBody(b->body_.get());
        if (b->inWorld_ || b->resting_) ObjectRemoved(b->body_.get());
        b->inWorld_ = false;
        b->resting_ = false;
        b->world_ = nullptr;
    }
    restingCount_ = 0;
    bodies_.clear();
    bodiesAdded_.clear();
    pairs_.clear();
    ClearNotices();
    colliderNoticed_.clear();
    bodyNoticed_.clear();
}

// The engine keeps each system lookup until its list of systems changes: no search a query.
PhysicsWorld* PhysicsWorld::Existing() {
    Engine* e = Engine::Get();
    return e ? e->GetSystem<PhysicsWorld>() : nullptr;
}

PhysicsWorld* PhysicsWorld::Instance() {
    Engine* e = Engine::Get();
    if (!e) return nullptr;
    if (auto* w = e->GetSystem<PhysicsWorld>()) return w;
    if (e->isQuitting()) return nullptr;
    return e->AddOwnedSystem<PhysicsWorld>();
}

// Tells the worlds of the colliders and bodies at and below a moved transform.
void PhysicsWorld::NoticeBelow(Transform* t) {
    // What the children do not count is on this object itself.
    uint32_t own = t->watchers();
    for (Transform* child : t->children()) {
        uint32_t below = child->watchers();
        if (!below) continue;
        own -= below;
        // A child told already this round has told everything below it.
        if (child->TakeNotice()) NoticeBelow(child);
    }
    // Each collider and body in a world counts once: the scan ends with the last of them.
    for (auto& comp : t->gameObject()->components()) {
        if (!own) return;
        if (auto* c = CachedCast<Collider>(comp.get())) {
            if (c->world_ && !c->watchOff_) {
                c->world_->NoticeCollider(c);
                --own;
            }
        } else if (auto* b = CachedCast<Rigidbody>(comp.get())) {
            if (b->world_ && !b->watchOff_) {
                b->world_->NoticeBody(b);
                --own;
            }
        }
    }
}

void PhysicsWorld::OnTransformMoved(Transform* t) {
    if (t)
        NoticeBelow(t);
    else
        ++g_objectChanges;
}

btDiscreteDynamicsWorld* PhysicsWorld::dynamicsWorld() const { return &bt_->world; }

void PhysicsWorld::SetGravity(const Vector3& g) {
    if (!FiniteVec(g)) {
        Log::Error("Physics", "Gravity must be finite; ignored");
        return;
    }
    gravity_ = g;
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        Log::Errorf("Physics", "IgnoreLayerCollision: layers {} and {} must be 0..31", a, b);
        return;
    }
    if (GetIgnoreLayerCollision(a, b) == ignore) return;
    if (ignore) {
        ignore_[a] |= 1u << b;
        ignore_[b] |= 1u << a;
    } else {
        ignore_[a] &= ~(1u << b);
        ignore_[b] &= ~(1u << a);
    }
    // Pairs the broadphase refused before must be found again.
    for (Collider* c : colliders_)
        if (c->object_ && c->placed_ && !c->inCompound_) RefreshObject(c->object_.get());
    for (Rigidbody* r : bodies_)
        if (r->inWorld_) RefreshObject(r->body_.get());
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return (ignore_[a] >> b) & 1u;
}

bool PhysicsWorld::LayersCollide(int a, int b) const { return !GetIgnoreLayerCollision(a & 31, b & 31); }

void PhysicsWorld::RefreshObject(btCollisionObject* o) {
    if (!o || !o->getBroadphaseHandle()) return;
    if (OutsideStepList(o)) RestBoxChanged();
    Boxes().world.refreshBroadphaseProxy(o);
}

void PhysicsWorld::RefreshBody(Rigidbody* b) {
    if (b->inWorld_) RefreshObject(b->body_.get());
    for (Collider* c : colliders_)
        if (c->attached_ == b && c->placed_ && !c->inCompound_ && c->object_) RefreshObject(c->object_.get());
}

Collider* PhysicsWorld::ColliderOf(const btCollisionObject* o, int childIndex) const {
    if (!o) return nullptr;
    if (o->getUserIndex() == kKindCollider) return static_cast<Collider*>(o->getUserPointer());
    if (o->getUserIndex() != kKindBody) return nullptr;
    auto* b = static_cast<Rigidbody*>(o->getUserPointer());
    const btCompoundShape* cs = b->compound_.get();
    if (o->getCollisionShape() != cs) return nullptr;
    int n = cs->getNumChildShapes();
    if (childIndex >= 0 && childIndex < n) return static_cast<Collider*>(cs->getChildShape(childIndex)->getUserPointer());
    return n == 1 ? static_cast<Collider*>(cs->getChildShape(0)->getUserPointer()) : nullptr;
}

bool PhysicsWorld::ShouldCollide(const btCollisionObject* a, const btCollisionObject* b) const {
    auto info = [](const btCollisionObject* o, ObjInfo& i) {
        if (o->getUserIndex() == kKindCollider) {
            auto* c = static_cast<Collider*>(o->getUserPointer());
            i.body = c->attached_;
            i.layers = 1 << (c->layer_ & 31);
            i.trigger = c->placedTrigger_;
            i.detect = !c->attached_ || c->attached_->detectCollisions_;
            return c->placed_;
        }
        if (o->getUserIndex() == kKindBody) {
            auto* r = static_cast<Rigidbody*>(o->getUserPointer());
            i.body = r;
            i.layers = r->childLayers_;
            i.dynamic = !r->kinematic_;
            i.detect = r->detectCollisions_;
            return r->inWorld_;
        }
        return false;
    };
    // Every test but the last refuses on its own, so their order is free: a body that detects no
    // collisions (a ragdoll's bones while animated) is refused before its partner is read.
    ObjInfo ia, ib;
    if (!info(a, ia) || !ia.detect) return false;
    if (!info(b, ib) || !ib.detect) return false;
    if (!ia.body && !ib.body) return false;
    if (ia.body && ia.body == ib.body) return false;
    if (!ia.trigger && !ib.trigger && !ia.dynamic && !ib.dynamic) return false;
    // Only the layers a has: the broadphase asks this for every pair of boxes that meet.
    auto la = static_cast<uint32_t>(ia.layers), lb = static_cast<uint32_t>(ib.layers);
    for (; la; la &= la - 1)
        if (lb & ~ignore_[std::countr_zero(la)]) return true;
    return false;
}

// Registration --------------------------------------------------------------------------

void PhysicsWorld::AddCollider(Collider* c) {
    if (c->world_ == this) return;
    c->world_ = this;
    c->index_ = static_cast<int>(colliders_.size());
    colliders_.push_back(c);
    colliderNoticed_.push_back(0);
    Transform::Watch(c->transform(), 1);
    if (dynamic_cast<MeshCollider*>(c)) sourced_.push_back(c);
    // An unplaced collider is placed by the next sync whatever its neighbours; they keep their
    // bodies, so the others need no fresh look (a coin picked up would walk every collider's parents).
    ++changes_;
}

void PhysicsWorld::RemoveCollider(Collider* c) {
    if (c->world_ != this) return;
    RaiseExitsFor(c);
    UnplaceCollider(c);
    auto at = static_cast<size_t>(c->index_);
    if (colliderNoticed_[at]) --noticed_;
    colliders_.erase(colliders_.begin() + c->index_);
    colliderNoticed_.erase(colliderNoticed_.begin() + c->index_);
    for (size_t i = at; i < colliders_.size(); ++i) colliders_[i]->index_ = static_cast<int>(i);
    sourced_.erase(std::remove(sourced_.begin(), sourced_.end(), c), sourced_.end());
    Transform::Watch(c->transform(), -1);
    c->world_ = nullptr;
    c->index_ = -1;
    ++changes_;
}

void PhysicsWorld::NoticeCollider(Collider* c) {
    uint8_t& f = colliderNoticed_[static_cast<size_t>(c->index_)];
    if (!f) {
        f = 1;
        ++noticed_;
        noticedColliders_.push_back(c->index_);
    }
    // A compound child moved: its body's child frames may have to follow.
    if (c->inCompound_ && c->attached_ && c->attached_->world_ == this) NoticeBody(c->attached_);
}

void PhysicsWorld::NoticeBody(Rigidbody* b) {
    if (b->world_ != this) return;
    uint8_t& f = bodyNoticed_[static_cast<size_t>(b->index_)];
    if (!f) {
        f = 1;
        ++noticed_;
        noticedBodies_.push_back(b->index_);
    }
}

void PhysicsWorld::ClearNotices() {
    std::fill(colliderNoticed_.begin(), colliderNoticed_.end(), 0);
    std::fill(bodyNoticed_.begin(), bodyNoticed_.end(), 0);
    noticed_ = 0;
    noticedColliders_.clear();
    noticedBodies_.clear();
}

void PhysicsWorld::AddBody(Rigidbody* b) {
    if (b->world_ == this) return;
    b->world_ = this;
    b->index_ = static_cast<int>(bodies_.size());
    bodies_.push_back(b);
    bodyNoticed_.push_back(0);
    Transform* t = b->transform();
    Quaternion r = t->rotation();
    btTransform w(ToBt(r), ToBt(t->position() + r * (t->lossyScale() * b->centerOfMass())));
    b->body_->setWorldTransform(w);
    b->body_->setInterpolationWorldTransform(w);
    b->poseStamp_ = t->changeStamp();
    b->childrenDirty_ = true;
    // A body that starts out resting never enters Bullet; it keeps its place in the order all the
    // same, for when it does.
    if (Restful(b)) {
        b->resting_ = true;
        b->watchOff_ = true;
        ++restingCount_;
        restingLayersKnown_ = false;
    } else {
        Transform::Watch(t, 1);
        Boxes().world.addRigidBody(b->body_.get(), -1, -1);
        b->inWorld_ = true;
    }
    ObjectAdded(b->body_.get());
    b->body_->setGravity(btVector3(0, 0, 0));
    NoteBodyAdded(b->gameObject());
}

void PhysicsWorld::RemoveBody(Rigidbody* b) {
    if (b->world_ != this) return;
    // Bullet must not keep a constraint on a body it no longer has.
    for (CharacterJoint* j : joints_)
        if (j->madeFor_.Get() == b || j->madeTo_.Get() == b) DropConstraint(j);
    for (Collider* c : colliders_)
        if (c->attached_ == b) UnplaceCollider(c);
    if (b->inWorld_) Boxes().world.removeRigidBody(b->body_.get());
    if (b->inWorld_ || b->resting_) ObjectRemoved(b->body_.get());
    if (b->resting_) {
        --restingCount_;
        restingLayersKnown_ = false;
    }
    b->inWorld_ = false;
    b->resting_ = false;
    b->world_ = nullptr;
    b->children_.clear();
    auto at = static_cast<size_t>(b->index_);
    if (bodyNoticed_[at]) --noticed_;
    bodies_.erase(bodies_.begin() + b->index_);
    bodyNoticed_.erase(bodyNoticed_.begin() + b->index_);
    for (size_t i = at; i < bodies_.size(); ++i) bodies_[i]->index_ = static_cast<int>(i);
    if (!b->watchOff_) Transform::Watch(b->transform(), -1);
    b->watchOff_ = false;
    b->index_ = -1;
    // The colliders it moved were taken out above and are placed again with a fresh look for their
    // body; the others below it move with a body of their own or with none, as before.
    bodiesAdded_.erase(std::remove(bodiesAdded_.begin(), bodiesAdded_.end(), b->gameObject()), bodiesAdded_.end());
    ++changes_;
}

void PhysicsWorld::AddJoint(CharacterJoint* j) {
    if (std::find(joints_.begin(), joints_.end(), j) == joints_.end()) joints_.push_back(j);
    ++changes_;
}

void PhysicsWorld::RemoveJoint(CharacterJoint* j) {
    DropConstraint(j);
    joints_.erase(std::remove(joints_.begin(), joints_.end(), j), joints_.end());
    ++changes_;
}

void PhysicsWorld::DropConstraint(CharacterJoint* j) {
    if (!j->constraint_) return;
    bt_->world.removeConstraint(j->constraint_.get());
    j->constraint_.reset();
    // A body no joint holds any more may rest again: the next sync looks at it.
    for (Rigidbody* held : {j->madeFor_.Get(), j->madeTo_.Get()}) {
        if (!held || held->holds_ <= 0) continue;
        --held->holds_;
        if (held->world_ == this && held->holds_ == 0 && Restful(held)) NoticeBody(held);
    }
    j->madeFor_.Reset();
    j->madeTo_.Reset();
}

void PhysicsWorld::SyncJoints() {
    // Bodies come and go, and joints and objects switch on and off, only with these counts moving;
    // while they stand still a joint need only be asked about its plain fields and kinematic flags.
    bool counted = changes_ == jointsChanges_ && g_objectChanges == jointsObjectChanges_;
    // No body anywhere switched kinematic since: every flag a joint saw is still what it saw.
    bool flagsHeld = counted && Rigidbody::kinematicSwitches_ == jointsKinematicSwitches_;
    jointsChanges_ = changes_;
    jointsObjectChanges_ = g_objectChanges;
    jointsKinematicSwitches_ = Rigidbody::kinematicSwitches_;
    // Mostly nothing moved at all: then only a joint whose connected body is not the one it saw
    // (set anew, or destroyed) has anything to do, and a walk of that alone finds none.
    if (flagsHeld) {
        auto same = [](const CharacterJoint* j) { return j->connectedBody.Get() == j->seenB_; };
        if (std::all_of(joints_.begin(), joints_.end(), same)) return;
    }
    for (CharacterJoint* j : joints_) {
        Rigidbody* b = j->connectedBody.Get();
        if (counted && b == j->seenB_ &&
            (flagsHeld || ((!j->seenA_ || j->seenA_->kinematic_ == j->seenKinematicA_) &&
                           (!b || b->kinematic_ == j->seenKinematicB_))))
            continue;
        Rigidbody* a = j->GetComponent<Rigidbody>();
        // A resting body counts as in: it comes back into Bullet when a joint wants it.
        bool aIn = a && a->world_ == this && (a->inWorld_ || a->resting_);
        bool bIn = !b || (b->world_ == this && (b->inWorld_ || b->resting_));
        bool aDyn = aIn && !a->kinematic_, bDyn = b && bIn && !b->kinematic_;
        bool want = j->isActiveAndEnabled() && aIn && bIn && (aDyn || bDyn);
        // A body outside the world cannot come in without a count moving, whatever its flags.
        j->seenA_ = aIn ? a : nullptr;
        j->seenB_ = b;
        j->seenKinematicA_ = aIn && a->kinematic_;
        j->seenKinematicB_ = b && b->kinematic_;
        bool same = j->constraint_ && j->madeFor_.Get() == a && j->madeTo_.Get() == b && j->madeDynamicA_ == aDyn &&
                    j->madeDynamicB_ == bDyn;
        if (want && same) continue;
        DropConstraint(j);
        if (!want) continue;
        if (a->resting_) Wake(a);
        if (b && b->resting_) Wake(b);
        // The pivot with its twist axis, in world space, expressed in each body's frame (its centre of mass).
        Transform* t = j->transform();
        Vector3 pivot = Vector3(t->localToWorldMatrix() * Vector4(j->anchor, 1.0f));
        Vector3 twist = Vec::Normalize(t->TransformDirection(j->axis));
        if (Vec::SqrMagnitude(twist) == 0.0f) twist = Vec::Right();
        btTransform frame(ToBt(Quat::FromToRotation(Vec::Right(), twist)), ToBt(pivot));
        btTransform inA = a->body_->getWorldTransform().inverse() * frame;
        btConeTwistConstraint* c;
        if (b) {
            btTransform inB = b->body_->getWorldTransform().inverse() * frame;
            c = new btConeTwistConstraint(*a->body_, *b->body_, inA, inB);
        } else {
            c = new btConeTwistConstraint(*a->body_, inA);
        }
        float swing = glm::radians(Mathf::Clamp(j->swingLimit, 0.0f, 180.0f));
        float twistSpan = glm::radians(Mathf::Clamp(j->twistLimit, 0.0f, 180.0f));
        c->setLimit(swing, swing, twistSpan, 0.9f, 0.3f, 1.0f);
        j->constraint_.reset(c);
        j->madeFor_ = a;
        j->madeTo_ = b;
        j->madeDynamicA_ = aDyn;
        j->madeDynamicB_ = bDyn;
        ++a->holds_;
        if (b) ++b->holds_;
        bt_->world.addConstraint(c, !j->enableCollision);
    }
}

// Structure -----------------------------------------------------------------------------

void PhysicsWorld::UnplaceCollider(Collider* c) {
    if (!c->placed_) return;
    if (c->watchOff_) {
        Transform::Watch(c->transform(), 1);
        c->watchOff_ = false;
    }
    if (c->inCompound_ && c->attached_) {
        auto& ch = c->attached_->children_;
        ch.erase(std::remove(ch.begin(), ch.end(), c), ch.end());
        c->attached_->childrenDirty_ = true;
    } else if (c->object_ && c->object_->getBroadphaseHandle()) {
        btCollisionObject* o = c->object_.get();
        if (o->getCollisionShape()->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE) ++meshChanges_;
        if (OutsideStepList(o)) {
            // What Bullet's removal does, less the list it was never in.
            btBroadphaseInterface& bp = Boxes().broadphase;
            bp.getOverlappingPairCache()->cleanProxyFromPairs(o->getBroadphaseHandle(), &bt_->dispatcher);
            bp.destroyProxy(o->getBroadphaseHandle(), &bt_->dispatcher);
            o->setBroadphaseHandle(nullptr);
        } else {
            Boxes().world.removeCollisionObject(o);
        }
        ObjectRemoved(o);
        if (c->attached_) --c->attached_->standalone_;
    }
    c->placed_ = false;
    c->inCompound_ = false;
    c->attached_ = nullptr;
}

void PhysicsWorld::PlaceCollider(Collider* c) {
    Rigidbody* rb = c->attachedRigidbody();
    if (rb && rb->world_ != this) rb = nullptr;
    // The shape first: rebuilding it takes a placed collider out of the world.
    btCollisionShape* s = c->EnsureShape();
    c->attached_ = rb;
    c->layer_ = c->gameObject()->layer();
    c->placedTrigger_ = c->isTrigger();
    c->placed_ = true;
    if (!s) return;  // placed without a shape: inert until its data changes
    if (rb && !c->isTrigger() && !c->IsConcave()) {
        c->inCompound_ = true;
        rb->children_.push_back(c);
        rb->childrenDirty_ = true;
        return;
    }
    if (!c->object_) c->object_ = std::make_unique<btCollisionObject>();
    btCollisionObject* o = c->object_.get();
    o->setCollisionShape(s);
    if (s->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE) ++meshChanges_;
    o->setUserIndex(kKindCollider);
    o->setUserPointer(c);
    int flags = c->isTrigger() ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0;
    flags |= rb ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    o->setCollisionFlags(flags);
    o->setFriction(c->friction());
    o->setRestitution(c->bounciness());
    Vector3 p;
    Quaternion q;
    c->ShapeWorldPose(p, q);
    o->setWorldTransform(ToBt(p, q));
    o->setInterpolationWorldTransform(ToBt(p, q));
    c->poseStamp_ = c->transform()->changeStamp();
    o->forceActivationState(rb ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    if (OutsideStepList(o)) {
        // As Bullet places an object, but outside its list.
        btVector3 mn, mx;
        o->getCollisionShape()->getAabb(o->getWorldTransform(), mn, mx);
        o->setWorldArrayIndex(-1);
        o->setBroadphaseHandle(Boxes().broadphase.createProxy(mn, mx, o->getCollisionShape()->getShapeType(), o, -1, -1,
                                                              &bt_->dispatcher));
    } else {
        Boxes().world.addCollisionObject(o, -1, -1);
    }
    ObjectAdded(o);
    if (rb) ++rb->standalone_;
}

// Bullet's step walks its whole list of objects several times (boxes, kinematic states, islands)
// and passes over resting static colliders each time: on a long track they are most of the list.
// They stay out of it; the others keep among themselves the order the full list would give them,
// which decides the order Bullet finds pairs and solves contacts in.
bool PhysicsWorld::OutsideStepList(const btCollisionObject* o) {
    if (o->getUserIndex() == kKindBody) return static_cast<const Rigidbody*>(o->getUserPointer())->resting_;
    return o->getInternalType() == btCollisionObject::CO_COLLISION_OBJECT && o->isStaticObject() &&
           o->getActivationState() == ISLAND_SLEEPING;
}

void PhysicsWorld::RebuildStepList() {
    btCollisionObjectArray& list = bt_->world.getCollisionObjectArray();
    list.resize(0);
    for (btCollisionObject* p : placedObjects_) {
        if (OutsideStepList(p)) continue;
        p->setWorldArrayIndex(list.size());
        list.push_back(p);
    }
}

void PhysicsWorld::ObjectAdded(btCollisionObject* o) {
    RestBoxChanged();
    o->setUserIndex2(static_cast<int>(placedObjects_.size()));
    placedObjects_.push_back(o);
    // Last in both lists: Bullet's list needs no rebuild.
}

void PhysicsWorld::ObjectRemoved(btCollisionObject* o) {
    // As Bullet takes an object out of its list: the last one takes its place.
    auto at = static_cast<size_t>(o->getUserIndex2());
    if (at >= placedObjects_.size() || placedObjects_[at] != o) return;
    RestBoxChanged();
    btCollisionObject* moved = placedObjects_.back();
    placedObjects_[at] = moved;
    moved->setUserIndex2(static_cast<int>(at));
    placedObjects_.pop_back();
    o->setUserIndex2(-1);
    // A static collider whose place another takes leaves the order of Bullet's list as it was (a
    // level's unloading is mostly these).
    if (OutsideStepList(o) && OutsideStepList(moved)) return;
    RebuildStepList();
}

namespace {
// Volume of a shape's local box: weights for the automatic centre of mass and inertia.
float ShapeVolume(const btCollisionShape* s) {
    btTransform id;
    id.setIdentity();
    btVector3 mn, mx;
    s->getAabb(id, mn, mx);
    btVector3 d = mx - mn;
    return std::max(1e-9f, d.x() * d.y() * d.z());
}
}  // namespace

void PhysicsWorld::RebuildCompound(Rigidbody* b) {
    btCompoundShape* cs = b->compound_.get();
    while (cs->getNumChildShapes() > 0) cs->removeChildShapeByIndex(cs->getNumChildShapes() - 1);
    Transform* t = b->transform();
    Vector3 bodyPos = t->position(), scale = t->lossyScale();
    Quaternion bodyRot = t->rotation(), inv = Quat::Inverse(bodyRot);
    float totalVol = 0.0f;
    Vector3 weighted(0.0f);
    int layers = 0;
    float minHalf = 1e30f;
    for (Collider* c : b->children_) {
        Vector3 p;
        Quaternion q;
        c->ShapeWorldPose(p, q);
        c->relPos_ = inv * (p - bodyPos);
        c->relRot_ = inv * q;
        float v = ShapeVolume(c->shape());
        totalVol += v;
        weighted += c->relPos_ * v;
        layers |= 1 << (c->layer_ & 31);
        btTransform id;
        id.setIdentity();
        btVector3 mn, mx;
        c->shape()->getAabb(id, mn, mx);
        btVector3 h = (mx - mn) * 0.5f;
        minHalf = std::min(minHalf, std::min(h.x(), std::min(h.y(), h.z())));
    }
    bool layersChanged = b->childLayers_ != layers;
    b->childLayers_ = layers;
    if (b->resting_) restingLayersKnown_ = false;
    Vector3 autoComBody = totalVol > 0.0f ? weighted / totalVol : Vector3(0.0f);
    b->autoCom_ = autoComBody / glm::max(glm::abs(scale), Vector3(1e-9f));
    Vector3 comOffset = scale * b->centerOfMass();
    Vector3 inertia(0.0f);
    for (Collider* c : b->children_) {
        btTransform lt(ToBt(c->relRot_), ToBt(c->relPos_ - comOffset));
        cs->addChildShape(lt, c->shape());
        float m = totalVol > 0.0f ? b->mass_ * ShapeVolume(c->shape()) / totalVol : 0.0f;
        btVector3 li;
        c->shape()->calculateLocalInertia(m, li);
        // Child's principal moments turned into the body frame, then moved to the automatic centre.
        glm::mat3 R = glm::mat3_cast(c->relRot_);
        glm::mat3 I = R * glm::mat3(glm::vec3(li.x(), 0, 0), glm::vec3(0, li.y(), 0), glm::vec3(0, 0, li.z())) *
                      glm::transpose(R);
        Vector3 d = c->relPos_ - autoComBody;
        inertia += Vector3(I[0][0] + m * (d.y * d.y + d.z * d.z), I[1][1] + m * (d.x * d.x + d.z * d.z),
                           I[2][2] + m * (d.x * d.x + d.y * d.y));
    }
    b->autoInertia_ = b->children_.empty() ? Vector3(b->mass_ / 6.0f) : glm::max(inertia, Vector3(1e-6f));
    btCollisionShape* want = b->children_.empty() ? EmptyShape() : static_cast<btCollisionShape*>(cs);
    bool swapped = b->body_->getCollisionShape() != want;
    b->body_->setCollisionShape(want);
    b->ApplyMassProps();
    b->body_->setFriction(b->children_.empty() ? 0.6f : b->children_[0]->friction());
    b->body_->setRestitution(b->children_.empty() ? 0.0f : b->children_[0]->bounciness());
    // Fast bodies are swept against thin surfaces (Bullet's own sweep skips compound shapes).
    b->ccdThreshold_ = !b->children_.empty() && minHalf < 1e29f ? minHalf * 0.5f : 0.0f;
    // The body frame follows the centre of mass, which may have moved with the children.
    btTransform w(ToBt(bodyRot), ToBt(bodyPos + bodyRot * comOffset));
    b->body_->setWorldTransform(w);
    b->body_->setInterpolationWorldTransform(w);
    if (b->inWorld_) {
        if (swapped || layersChanged)
            RefreshObject(b->body_.get());
        else
            Boxes().world.updateSingleAabb(b->body_.get());
    }
    b->childrenDirty_ = false;
    b->offsetsDirty_ = false;
}

void PhysicsWorld::NoteBodyAdded(SceneObject* o) {
    // A few at a time (a splash) are looked below; more (a level loading) make every collider look.
    if (bodiesAdded_.size() < kBodiesLookedBelow)
        bodiesAdded_.push_back(o);
    else
        structureDirty_ = true;
    ++changes_;
}

bool PhysicsWorld::BelowAddedBody(const Transform* t) const {
    for (; t; t = t->parent())
        for (const SceneObject* o : bodiesAdded_)
            if (t->gameObject() == o) return true;
    return false;
}

void PhysicsWorld::SyncStructure() {
    // Placing never adds or removes colliders, so the list can be walked as it is.
    const bool lookBelow = !structureDirty_ && !bodiesAdded_.empty();
    for (size_t i = 0; i < colliders_.size(); ++i) {
        Collider* c = colliders_[i];
        if (c->world_ != this) continue;
        Transform* t = c->transform();
        uint64_t stamp = t->changeStamp();
        int layer = c->gameObject()->layer();
        bool stale = c->shapeDirty() || c->SourceChanged();
        // The body a collider moves with changes only with the structure (parents change, bodies
        // come): a new body's own colliders and those below it look again, the others keep theirs.
        bool lookUp = structureDirty_ || (lookBelow && c->placed_ && BelowAddedBody(t));
        if (c->placed_ && !lookUp && stamp == c->checkStamp_ && layer == c->layer_ && !stale) continue;
        c->checkStamp_ = stamp;
        if (c->placed_) {
            Rigidbody* rb = lookUp ? c->attachedRigidbody() : c->attached_;
            if (rb && rb->world_ != this) rb = nullptr;
            bool scaleChanged = c->shape() && t->lossyScale() != c->builtScale_;
            bool wantCompound = rb && !c->isTrigger() && !c->IsConcave() && c->shape();
            if (rb == c->attached_ && wantCompound == c->inCompound_ && !stale && !scaleChanged && layer == c->layer_ &&
                c->placedTrigger_ == c->isTrigger())
                continue;
            UnplaceCollider(c);
        }
        PlaceCollider(c);
    }
    structureDirty_ = false;
    bodiesAdded_.clear();
}

void PhysicsWorld::PoseBody(Rigidbody* b, bool forStep, bool force) {
    // Bullet refreshes the boxes of active objects at the start of a step itself; a body out of
    // Bullet has no box to refresh.
    auto refreshAabb = [&](btCollisionObject* o) {
        if (b->inWorld_ && (!forStep || !o->isActive())) Boxes().world.updateSingleAabb(o);
    };
    bool rebuilt = b->childrenDirty_;
    if (rebuilt) RebuildCompound(b);
    Transform* t = b->transform();
    uint64_t stamp = t->changeStamp();
    Vector3 scale = t->lossyScale();
    bool moved = force || stamp != b->poseStamp_;
    // Stamps only grow: when neither the body nor any child moved since the last look, every
    // child's place below would come out as it did then.
    uint64_t newest = stamp;
    for (const Collider* c : b->children_) newest = std::max(newest, c->checkStamp_);
    bool lookAtChildren = !b->children_.empty() && (force || rebuilt || b->offsetsDirty_ || newest != b->offsetsSeen_);
    // The body's world pose, read once for the body and for the children on its own object.
    Quaternion r(1.0f, 0.0f, 0.0f, 0.0f);
    Vector3 bodyPos(0.0f);
    if (moved || lookAtChildren) {
        r = t->rotation();
        bodyPos = t->position();
    }
    if (moved) {
        btTransform w(ToBt(r), ToBt(bodyPos + r * (scale * b->centerOfMass())));
        b->body_->setWorldTransform(w);
        if (!b->kinematic_) b->body_->setInterpolationWorldTransform(w);
        b->poseStamp_ = stamp;
        if (b->sleeping_) refreshAabb(b->body_.get());
    }
    if (b->kinematic_ && b->hasMoveTarget_) {
        btTransform w(ToBt(b->moveRot_), ToBt(b->movePos_ + b->moveRot_ * (scale * b->centerOfMass())));
        b->body_->setWorldTransform(w);
    }
    // Children that moved relative to the body, or a moved centre of mass, shift the compound's
    // child frames without rebuilding it (contacts persist).
    if (lookAtChildren) {
        b->offsetsSeen_ = newest;
        Quaternion inv = Quat::Inverse(r);
        Vector3 comOffset = scale * b->centerOfMass();
        btCompoundShape* cs = b->compound_.get();
        bool changed = b->offsetsDirty_;
        for (size_t i = 0; i < b->children_.size(); ++i) {
            Collider* c = b->children_[i];
            Vector3 p;
            Quaternion q;
            if (c->transform() == t)
                c->ShapePoseFrom(bodyPos, r, scale, p, q);
            else
                c->ShapeWorldPose(p, q);
            Vector3 rp = inv * (p - bodyPos);
            Quaternion rq = inv * q;
            if (changed || !Vec::Equal(rp, c->relPos_) || Quat::Dot(rq, c->relRot_) < 0.9999999f) {
                c->relPos_ = rp;
                c->relRot_ = rq;
                cs->updateChildTransform(static_cast<int>(i), btTransform(ToBt(rq), ToBt(rp - comOffset)), false);
                changed = true;
            }
        }
        if (changed) {
            cs->recalculateLocalAabb();
            refreshAabb(b->body_.get());
        }
        b->offsetsDirty_ = false;
    }
}

void PhysicsWorld::PoseCollider(Collider* c, bool forStep) {
    if (!c->placed_ || c->inCompound_ || !c->object_ || !c->object_->getBroadphaseHandle()) return;
    // The structure pass, just before, took every placed collider's stamp: a second walk up its
    // parents would find the same.
    uint64_t stamp = c->checkStamp_;
    if (stamp == c->poseStamp_) return;
    // A transform's world position is worked out from its parents' pose and its own place alone,
    // its scale from its own and its parents' scales: when none of them changed, both are the
    // numbers last read, and only its rotation need be read again.
    Transform* t = c->transform();
    Transform* parent = t->parent();
    uint64_t parentStamp = parent ? parent->changeStamp() : 0;
    Collider::PlaceSeen& seen = c->placeSeen_;
    if (seen.transform != t || seen.parent != parent || seen.parentStamp != parentStamp ||
        !SameBits(seen.localPosition, t->localPosition()) || !SameBits(seen.localScale, t->localScale())) {
        seen.transform = t;
        seen.parent = parent;
        seen.parentStamp = parentStamp;
        seen.localPosition = t->localPosition();
        seen.localScale = t->localScale();
        seen.position = t->position();
        seen.lossyScale = t->lossyScale();
    }
    Vector3 p;
    Quaternion q;
    c->ShapePoseFrom(seen.position, t->rotation(), seen.lossyScale, p, q);
    c->object_->setWorldTransform(ToBt(p, q));
    c->poseStamp_ = stamp;
    if (!BroadphaseBoxHolds(c->object_.get()) && (!forStep || !c->object_->isActive())) {
        if (OutsideStepList(c->object_.get())) RestBoxChanged();
        Boxes().world.updateSingleAabb(c->object_.get());
    }
}

bool PhysicsWorld::OwesLook(const Rigidbody* b) {
    return b->childrenDirty_ || b->offsetsDirty_ || (b->kinematic_ && b->hasMoveTarget_);
}

bool PhysicsWorld::Restful(const Rigidbody* b) {
    return b->kinematic_ && !b->detectCollisions_ && b->holds_ == 0 && b->standalone_ == 0;
}

void PhysicsWorld::WatchParts(Rigidbody* b, bool on) {
    auto watch = [on](Transform* t, bool& off) {
        if (off != on) return;
        Transform::Watch(t, on ? 1 : -1);
        off = !on;
    };
    watch(b->transform(), b->watchOff_);
    for (Collider* c : b->children_) watch(c->transform(), c->watchOff_);
}

void PhysicsWorld::SyncBody(Rigidbody* b, bool forStep) {
    if (Restful(b)) {
        if (!b->resting_) {
            PutToRest(b);
        } else if (b->childrenDirty_) {
            RebuildCompound(b);
            WatchParts(b, false);
        }
        return;
    }
    if (b->resting_)
        Wake(b);
    else if (b->inWorld_)
        PoseBody(b, forStep);
}

void PhysicsWorld::PutToRest(Rigidbody* b) {
    b->resting_ = true;
    ++restingCount_;
    restingLayersKnown_ = false;
    if (b->inWorld_) {
        // Its place in placedObjects_ stays, so it comes back where the full order puts it.
        Boxes().world.removeRigidBody(b->body_.get());
        b->inWorld_ = false;
        RebuildStepList();
    }
    if (b->childrenDirty_) RebuildCompound(b);
    // Nothing moves it but its transform: it has no motion of its own to report.
    b->body_->setLinearVelocity(btVector3(0, 0, 0));
    b->body_->setAngularVelocity(btVector3(0, 0, 0));
    WatchParts(b, false);
}

void PhysicsWorld::Wake(Rigidbody* b) {
    WatchParts(b, true);
    // Posed before it goes in, so Bullet boxes it where its transform stands.
    PoseBody(b, false, true);
    // A kinematic body's first step must not take the way it went while out for a motion.
    if (b->kinematic_) b->body_->setInterpolationWorldTransform(b->body_->getWorldTransform());
    b->resting_ = false;
    --restingCount_;
    restingLayersKnown_ = false;
    Boxes().world.addRigidBody(b->body_.get(), -1, -1);
    b->body_->setGravity(btVector3(0, 0, 0));
    b->inWorld_ = true;
    RebuildStepList();
}

void PhysicsWorld::SyncForQuery(int layerMask) {
    SyncTransforms();
    if (!restingCount_) return;
    if (!restingLayersKnown_) {
        restingLayers_ = 0;
        for (const Rigidbody* b : bodies_)
            if (b->resting_) restingLayers_ |= b->childLayers_;
        restingLayersKnown_ = true;
    }
    if (!(restingLayers_ & layerMask)) return;
    // Found where they stand; they rest again at the first sync after they move.
    for (Rigidbody* b : bodies_)
        if (b->resting_ && (b->childLayers_ & layerMask)) Wake(b);
}

void PhysicsWorld::SyncPoses(bool forStep) {
    lookAgain_.clear();
    for (size_t i = 0; i < bodies_.size(); ++i) {
        SyncBody(bodies_[i], forStep);
        if (OwesLook(bodies_[i])) lookAgain_.push_back(static_cast<int>(i));
    }
    for (Collider* c : colliders_) PoseCollider(c, forStep);
}

namespace {
// A sync notices a handful of places (distinct): sorted in place without std::sort's set-up.
void SortPlaces(std::vector<int>& v) {
    if (v.size() > 16) {
        std::sort(v.begin(), v.end());
        return;
    }
    for (size_t i = 1; i < v.size(); ++i) {
        int x = v[i];
        size_t j = i;
        for (; j > 0 && v[j - 1] > x; --j) v[j] = v[j - 1];
        v[j] = x;
    }
}
}  // namespace

bool PhysicsWorld::SyncNoticed(bool forStep) {
    // In list order, as a full pass meets them.
    SortPlaces(noticedColliders_);
    // A collider whose scale changed is placed anew, which only the walk over all of them does in
    // the order it must.
    for (int i : noticedColliders_) {
        if (static_cast<size_t>(i) >= colliders_.size() || !colliderNoticed_[static_cast<size_t>(i)]) return false;
        const Collider* c = colliders_[static_cast<size_t>(i)];
        if (!c->placed_ || (c->shape() && c->transform()->lossyScale() != c->builtScale_)) return false;
    }
    // A body coming back in after resting may have colliders the full pass must look at first (their
    // moves were not told meanwhile).
    for (int i : noticedBodies_) {
        if (static_cast<size_t>(i) >= bodies_.size() || !bodyNoticed_[static_cast<size_t>(i)]) return false;
        const Rigidbody* b = bodies_[static_cast<size_t>(i)];
        if (b->resting_ && !Restful(b)) return false;
    }
    for (int i : noticedColliders_) {
        Collider* c = colliders_[static_cast<size_t>(i)];
        c->checkStamp_ = c->transform()->changeStamp();
    }
    // Only these bodies would change in a full pass: the others' stamps, children, centres and move
    // targets are as that pass last left them. They are the noticed ones and those still owing a
    // look when the last pass ended, taken in list order.
    SortPlaces(noticedBodies_);
    lookAgain_.swap(lookNext_);
    lookAgain_.clear();
    size_t n = 0, k = 0;
    while (n < noticedBodies_.size() || k < lookNext_.size()) {
        int i;
        if (k == lookNext_.size() || (n < noticedBodies_.size() && noticedBodies_[n] < lookNext_[k]))
            i = noticedBodies_[n++];
        else if (n == noticedBodies_.size() || lookNext_[k] < noticedBodies_[n])
            i = lookNext_[k++];
        else
            i = noticedBodies_[n++], ++k;
        Rigidbody* b = bodies_[static_cast<size_t>(i)];
        bool look = bodyNoticed_[static_cast<size_t>(i)] || OwesLook(b);
        bodyNoticed_[static_cast<size_t>(i)] = 0;
        if (look) SyncBody(b, forStep);
        if (OwesLook(b)) lookAgain_.push_back(i);
    }
    noticedBodies_.clear();
    for (int i : noticedColliders_) {
        colliderNoticed_[static_cast<size_t>(i)] = 0;
        // A body's child goes with its body (most of those noticed, the rider's parts).
        Collider* c = colliders_[static_cast<size_t>(i)];
        if (!c->inCompound_) PoseCollider(c, forStep);
    }
    noticedColliders_.clear();
    noticed_ = 0;
    return true;
}

bool PhysicsWorld::SourcesChanged() const {
    // Taken before the look: an edit meanwhile makes the next one look again.
    uint64_t edits = Mesh::editCount();
    if (sourcesClean_ && edits == cleanMeshEdits_ && changes_ == cleanChanges_) return false;
    for (const Collider* c : sourced_)
        if (c->SourceChanged()) {
            sourcesClean_ = false;
            return true;
        }
    sourcesClean_ = true;
    cleanMeshEdits_ = edits;
    cleanChanges_ = changes_;
    return false;
}

bool PhysicsWorld::SyncNeeded() const {
    if (noticed_ || changes_ != syncedChanges_ || g_objectChanges != syncedObjectChanges_) return true;
    return SourcesChanged();
}

// Taken before the sync runs: whatever it changes itself is looked at again by the next one.
void PhysicsWorld::NoteSynced() {
    syncedObjectChanges_ = g_objectChanges;
    syncedChanges_ = changes_;
}

void PhysicsWorld::Sync(bool forStep) {
    // Structure, layers, active states and meshes can change with no notice naming the collider.
    bool full = structureDirty_ || changes_ != syncedChanges_ || g_objectChanges != syncedObjectChanges_;
    if (!full) full = SourcesChanged();
    NoteSynced();
    // Moves from here on are told again.
    Transform::NewNoticeRound();
    if (!full && SyncNoticed(forStep)) return;
    ClearNotices();
    SyncStructure();
    SyncPoses(forStep);
}

void PhysicsWorld::SyncTransforms() {
    g_active = this;
    // Joints name their bodies in a plain field, so they are always looked at; they are few.
    if (SyncNeeded()) Sync(false);
    SyncJoints();
}

// Stepping ------------------------------------------------------------------------------

void PhysicsWorld::ApplyForces(float dt) {
    for (Rigidbody* b : bodies_) {
        btRigidBody* rb = b->body_.get();
        bool simulate = b->inWorld_ && !b->kinematic_ && !b->sleeping_;
        if (simulate) {
            rb->updateInertiaTensor();
            Vector3 v = FromBt(rb->getLinearVelocity());
            Vector3 w = FromBt(rb->getAngularVelocity());
            float invMass = 1.0f / b->mass_;
            Vector3 g = b->useGravity_ ? gravity_ : Vector3(0.0f);
            Vector3 nv = v + (b->force_ * invMass + b->accel_ + g) * dt + b->impulse_ * invMass + b->dv_;
            Vector3 angImp = b->torque_ * dt + b->angImpulse_;
            Vector3 nw = w + FromBt(rb->getInvInertiaTensorWorld() * ToBt(angImp)) + b->angAccel_ * dt + b->dw_;
            nv *= std::max(0.0f, 1.0f - b->drag_ * dt);
            nw *= std::max(0.0f, 1.0f - b->angularDrag_ * dt);
            nv *= FromBt(rb->getLinearFactor());
            nw *= FromBt(rb->getAngularFactor());
            if (FiniteVec(nv) && FiniteVec(nw)) {
                rb->setLinearVelocity(ToBt(nv));
                rb->setAngularVelocity(ToBt(nw));
            } else {
                Log::Errorf("Physics", "Rigidbody '{}': forces gave a non-finite velocity; dropped", b->name());
            }
            b->preVelocity_ = nv;
            b->preRotation_ = FromBt(rb->getWorldTransform().getRotation());
            b->preOrigin_ = FromBt(rb->getWorldTransform().getOrigin());
        } else {
            b->preVelocity_ = b->kinematic_ ? Vector3(0.0f) : FromBt(rb->getLinearVelocity());
        }
        rb->clearForces();
        // Nothing added since they were last set back: they are zero already.
        if (b->pushed_) {
            b->force_ = b->accel_ = b->impulse_ = b->dv_ = Vector3(0.0f);
            b->torque_ = b->angAccel_ = b->angImpulse_ = b->dw_ = Vector3(0.0f);
            b->pushed_ = false;
        }
    }
}

namespace {
// The first solid surface a child's centre crossed during the step.
struct CcdCallback : btCollisionWorld::ClosestRayResultCallback {
    const PhysicsWorld* w;
    const btCollisionObject* me;
    CcdCallback(const PhysicsWorld* world, const btCollisionObject* self, const btVector3& from, const btVector3& to)
        : ClosestRayResultCallback(from, to), w(world), me(self) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return o != me && o->hasContactResponse() && w->ShouldCollide(me, o);
    }
};
}  // namespace

namespace {
// Every broadphase leaf whose box meets `box`.
void LeavesMeeting(const btDbvtNode* n, const btDbvtVolume& box, std::vector<btCollisionObject*>& out) {
    if (!n || !Intersect(n->volume, box)) return;
    if (n->isleaf()) {
        out.push_back(static_cast<btCollisionObject*>(static_cast<btBroadphaseProxy*>(n->data)->m_clientObject));
        return;
    }
    LeavesMeeting(n->childs[0], box, out);
    LeavesMeeting(n->childs[1], box, out);
}
}  // namespace

// The leaves of a mesh's tree kept around a fast body's way reach this far beyond one step's ray.
constexpr btScalar kSweepLeafReach = 0.45f;

// A centre that passed through a surface within one step has tunnelled: the contact solver would
// push it out on the far side. Such a step is cut short one radius before the surface; slower
// motion is left to the contact solver.
float PhysicsWorld::SweepFraction(Rigidbody* b, const btTransform& to) {
    btTransform from(ToBt(b->preRotation_), ToBt(b->preOrigin_));
    const btCompoundShape* cs = b->compound_.get();
    auto& sweeps = bt_->sweeps;
    auto& objects = bt_->sweepObjects;
    sweeps.clear();
    btVector3 lo(0, 0, 0), hi(0, 0, 0);
    for (int i = 0; i < cs->getNumChildShapes(); ++i) {
        btTransform id;
        id.setIdentity();
        btVector3 mn, mx;
        cs->getChildShape(i)->getAabb(id, mn, mx);
        btVector3 h = (mx - mn) * 0.5f;
        float r = std::min(h.x(), std::min(h.y(), h.z()));
        btVector3 local = cs->getChildTransform(i).getOrigin();
        btVector3 a = from * local, c = to * local;
        float len = (c - a).length();
        if (!(len > r * 0.5f)) continue;
        if (sweeps.empty()) lo = hi = a;
        for (const btVector3& p : {a, c}) {
            lo.setMin(p);
            hi.setMax(p);
        }
        sweeps.push_back({a, c, r, len});
    }
    if (sweeps.empty()) return 1.0f;
    // A ray is tested against the objects whose broadphase boxes it crosses, and its closest hit
    // is the same in whatever order they come: one walk with the box around all the rays finds
    // them for every child (a little more than each ray meets, which none of them can hit).
    btVector3 pad(1e-3f, 1e-3f, 1e-3f);
    btDbvtVolume box = btDbvtVolume::FromMM(lo - pad, hi + pad);
    const btCollisionObject* me = b->body_.get();
    objects.clear();
    // The resting tree's leaves come from those gathered around the body's own box when they cover it.
    LeavesMeeting(bt_->broadphase.m_sets[0].m_root, box, objects);
    if (!me->getBroadphaseHandle() || !bt_->broadphase.RestingObjectsMeeting(me->getBroadphaseHandle(), box, objects))
        LeavesMeeting(bt_->broadphase.m_sets[1].m_root, box, objects);
    size_t kept = 0;
    for (btCollisionObject* o : objects)
        if (o != me && o->hasContactResponse() && ShouldCollide(me, o)) objects[kept++] = o;
    objects.resize(kept);
    float best = 1.0f;
    for (const PhysicsBackend::Sweep& s : sweeps) {
        CcdCallback cb(this, me, s.from, s.to);
        btTransform a, c;
        a.setIdentity();
        a.setOrigin(s.from);
        c.setIdentity();
        c.setOrigin(s.to);
        for (btCollisionObject* o : objects) {
            if (cb.m_closestHitFraction == 0.0f) break;
            // A mesh's tree is walked from the leaves kept around the ray.
            if (o->getCollisionShape()->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE) {
                btVector3 lo = o->getWorldTransform().invXform(s.from), hi = lo;
                MeshLeafCache& leaves = LeavesFor(o, lo, hi, LeafUse::FastBody);
                if (leaves.Walks(*static_cast<const btBvhTriangleMeshShape*>(o->getCollisionShape()), Mesh::editCount(),
                                 meshChanges_)) {
                    leaves.RayTest(s.from, s.to, o, cb, kSweepLeafReach);
                    continue;
                }
            }
            btCollisionWorld::rayTestSingle(a, c, o, o->getCollisionShape(), o->getWorldTransform(), cb);
        }
        if (cb.hasHit()) best = std::min(best, std::max(0.0f, cb.m_closestHitFraction - s.radius / s.length));
    }
    return best;
}

void PhysicsWorld::WriteBack(float dt) {
    // A body's write moves the transforms below it, so a body below another (a ragdoll's forearm
    // under its upper arm) is written after it.
    // Bodies of one depth keep their list order (the insertion is stable); the lists are kept
    // between steps, so a step allocates nothing.
    writeOrder_.clear();
    writeDepths_.clear();
    for (Rigidbody* b : bodies_) {
        // Bodies out of the world and kinematic ones with nowhere to go are left as they are; a
        // resting one still goes where it was moved.
        if (!(b->inWorld_ || b->resting_) || (b->kinematic_ && !b->hasMoveTarget_)) continue;
        int d = 0;
        for (Transform* t = b->transform()->parent(); t; t = t->parent()) ++d;
        size_t i = writeOrder_.size();
        writeOrder_.push_back(b);
        writeDepths_.push_back(d);
        for (; i > 0 && writeDepths_[i - 1] > d; --i) {
            writeOrder_[i] = writeOrder_[i - 1];
            writeDepths_[i] = writeDepths_[i - 1];
        }
        writeOrder_[i] = b;
        writeDepths_[i] = d;
    }
    for (Rigidbody* b : writeOrder_) {
        if (!b->inWorld_ && !b->resting_) continue;
        btRigidBody* rb = b->body_.get();
        Transform* t = b->transform();
        if (b->kinematic_) {
            if (b->hasMoveTarget_) {
                t->SetPositionAndRotation(b->movePos_, b->moveRot_);
                b->poseStamp_ = t->changeStamp();
                b->hasMoveTarget_ = false;
            }
            continue;
        }
        if (b->sleeping_) {
            // A contact with a moving body wakes it.
            if (rb->getActivationState() != ISLAND_SLEEPING) b->WakeUp();
            continue;
        }
        btTransform w = rb->getWorldTransform();
        Vector3 omega = FromBt(rb->getAngularVelocity());
        float speed = Vec::Magnitude(omega);
        // Bullet limits the turn of one step to an eighth of a turn; redo fast spins exactly.
        if (speed * dt > 0.5f * SIMD_HALF_PI && std::isfinite(speed)) {
            Quaternion q = glm::angleAxis(speed * dt, omega / speed) * b->preRotation_;
            w.setRotation(ToBt(Quat::Normalize(q)));
            rb->setWorldTransform(w);
        }
        if (speed > b->maxAngularVelocity_) rb->setAngularVelocity(ToBt(omega * (b->maxAngularVelocity_ / speed)));
        if (b->ccdThreshold_ > 0.0f && Vec::SqrMagnitude(FromBt(w.getOrigin()) - b->preOrigin_) >
                                           b->ccdThreshold_ * b->ccdThreshold_) {
            float f = SweepFraction(b, w);
            if (f < 1.0f) {
                w.setOrigin(ToBt(Vec::LerpUnclamped(b->preOrigin_, FromBt(w.getOrigin()), f)));
                rb->setWorldTransform(w);
                rb->setInterpolationWorldTransform(w);
            }
        }
        Vector3 origin = FromBt(w.getOrigin());
        Quaternion rot = FromBt(w.getRotation());
        if (!FiniteVec(origin) || !std::isfinite(rot.w)) {
            // Never let a broken body poison its transform: put it back where its transform is.
            Log::Errorf("Physics", "Rigidbody '{}': simulation gave a non-finite pose; reset", b->name());
            Quaternion r = t->rotation();
            btTransform back(ToBt(r), ToBt(t->position() + r * (t->lossyScale() * b->centerOfMass())));
            rb->setWorldTransform(back);
            rb->setLinearVelocity(btVector3(0, 0, 0));
            rb->setAngularVelocity(btVector3(0, 0, 0));
            continue;
        }
        t->SetPositionAndRotation(origin - rot * (t->lossyScale() * b->centerOfMass()), rot);
        b->poseStamp_ = t->changeStamp();
    }
}

void PhysicsWorld::OnFixedStep(float dt) {
    if (!(dt > 0.0f) || !std::isfinite(dt)) return;
    g_active = this;
    // A query of this step's scripts may have synced already, with nothing moved since.
    if (SyncNeeded()) Sync(true);
    SyncJoints();
    ApplyForces(dt);
    meshTouches_.clear();
    Boxes().world.stepSimulation(dt, 0, dt);
    ++steps_;
    WriteBack(dt);
    DispatchEvents();
}

}  // namespace eng
