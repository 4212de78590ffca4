// Trigger and collision events of PhysicsWorld: one report per collider pair per step.
#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/physics/BulletUtil.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshOverlap.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace eng {
namespace {

enum Phase { kEnter = 0, kStay = 1, kExit = 2 };

// Contacts within this distance count as touching (Bullet keeps points a little apart too).
constexpr float kContactOffset = 0.01f;

constexpr unsigned kTriggerHooks[3] = {kTriggerEnterHook, kTriggerStayHook, kTriggerExitHook};
constexpr unsigned kCollisionHooks[3] = {kCollisionEnterHook, kCollisionStayHook, kCollisionExitHook};

// Components that hear one hook of a collider: its object's, and its body's object's when that
// differs, in that order, as they stand when the send begins; a component whose type leaves the hook
// to the base (which does nothing) is passed over. Held as references, since a listener may destroy
// another; a few fit without an allocation.
class Listeners {
public:
    Listeners(Collider* c, Rigidbody* rb, unsigned hook) {
        SceneObject* o = c->gameObject();
        if (!o) return;
        Add(o, hook);
        if (rb && rb->gameObject() != o) Add(rb->gameObject(), hook);
    }
    bool empty() const { return count_ == 0; }
    template <typename F>
    void ForEach(F&& f) const {
        for (size_t i = 0; i < count_; ++i)
            if (Component* comp = (i < kInline ? inline_[i] : more_[i - kInline]).Get()) f(comp);
    }

private:
    void Add(SceneObject* o, unsigned hook) {
        if (!(o->eventHooks() & hook)) return;
        for (auto& comp : o->components()) {
            if (!(comp->eventHooks() & hook)) continue;
            if (count_ < kInline) inline_[count_] = Ref<Component>(comp.get());
            else more_.emplace_back(comp.get());
            ++count_;
        }
    }
    static constexpr size_t kInline = 4;
    Ref<Component> inline_[kInline];
    std::vector<Ref<Component>> more_;
    size_t count_ = 0;
};

void SendCollisionTo(const Listeners& heard, const Collision& c, int phase) {
    heard.ForEach([&](Component* comp) {
        if (phase == kEnter)
            comp->OnCollisionEnter(c);
        else if (phase == kStay)
            comp->OnCollisionStay(c);
        else
            comp->OnCollisionExit(c);
    });
}

// Both sides of every pair found in the step, held once a collider leaves the world while the
// events are sent (before it can be freed): a handler that destroys a collider at once must not leave
// the later pairs reading it. Until then no collider can have been freed, and nothing is held.
struct HeldSides {
    std::vector<std::pair<Ref<Collider>, Ref<Collider>>> sides;
    bool held = false;
    bool Live(size_t i) const { return !held || (sides[i].first.Get() && sides[i].second.Get()); }
};
HeldSides g_held;

bool Quitting() {
    Engine* e = Engine::Get();
    return !e || e->isQuitting();
}

Vector3 BodyVelocity(const Rigidbody* rb) { return rb ? rb->preVelocityForEvents() : Vector3(0.0f); }

}  // namespace

uint64_t PhysicsWorld::PairKey(const Collider* a, const Collider* b) {
    auto ia = static_cast<uint32_t>(a->GetInstanceID()), ib = static_cast<uint32_t>(b->GetInstanceID());
    if (ia > ib) std::swap(ia, ib);
    return (static_cast<uint64_t>(ia) << 32) | ib;
}

void PhysicsWorld::SendTrigger(Collider* self, Collider* other, int phase) {
    Listeners(self, self->attachedRigidbody(), kTriggerHooks[phase]).ForEach([&](Component* comp) {
        if (phase == kEnter)
            comp->OnTriggerEnter(other);
        else if (phase == kStay)
            comp->OnTriggerStay(other);
        else
            comp->OnTriggerExit(other);
    });
}

namespace {
// What `self` hears of `other`; the contacts already in `c` are `self`'s.
void FillCollision(Collision& c, Collider* self, Rigidbody* selfBody, Collider* other, Rigidbody* otherBody,
                   const Vector3& impulse) {
    c.collider = other;
    c.rigidbody = otherBody;
    c.gameObject = other->gameObject();
    c.transform = other->transform();
    c.impulse = impulse;
    c.relativeVelocity = BodyVelocity(otherBody) - BodyVelocity(selfBody);
    for (auto& p : c.contacts) {
        p.thisCollider = self;
        p.otherCollider = other;
    }
}

}  // namespace

void PhysicsWorld::SendCollisionExit(Collider* self, Collider* other) {
    Rigidbody* selfBody = self->attachedRigidbody();
    Listeners heard(self, selfBody, kCollisionExitHook);
    if (heard.empty()) return;
    Collision c;
    FillCollision(c, self, selfBody, other, other->attachedRigidbody(), Vector3(0.0f));
    SendCollisionTo(heard, c, kExit);
}

void PhysicsWorld::RaiseExitsFor(Collider* c) {
    if (dispatching_ && !g_held.held) {
        g_held.held = true;
        g_held.sides.clear();
        for (size_t i = 0; i < foundUsed_; ++i) g_held.sides.emplace_back(found_[i].a, found_[i].b);
    }
    std::vector<PairState> gone;
    for (auto it = pairs_.begin(); it != pairs_.end();) {
        if (it->second.a.Get() == c || it->second.b.Get() == c) {
            gone.push_back(it->second);
            it = pairs_.erase(it);
        } else {
            ++it;
        }
    }
    if (Quitting()) return;
    for (auto& p : gone) {
        Collider* a = p.a.Get();
        Collider* b = p.b.Get();
        if (!a || !b) continue;
        // An object on its way out hears nothing more; the other side still learns that contact ended.
        bool aLive = !a->gameObject()->IsDestroyPending() && !a->IsDestroyPending();
        bool bLive = !b->gameObject()->IsDestroyPending() && !b->IsDestroyPending();
        // a's handlers may have destroyed either side at once.
        if (p.trigger) {
            if (aLive) SendTrigger(a, b, kExit);
            if (bLive && p.a.Get() && p.b.Get()) SendTrigger(b, a, kExit);
        } else {
            if (aLive) SendCollisionExit(a, b);
            if (bLive && p.a.Get() && p.b.Get()) SendCollisionExit(b, a);
        }
    }
}

namespace {
bool IsTriangleMesh(const btCollisionObject* o) {
    int type = o->getCollisionShape()->getShapeType();
    return type == TRIANGLE_MESH_SHAPE_PROXYTYPE || type == SCALED_TRIANGLE_MESH_SHAPE_PROXYTYPE;
}

}  // namespace

bool PhysicsWorld::TouchesMesh(Collider* c, const btConvexShape& shape, const btTransform& pose, Collider* mesh,
                               const btConcaveShape& concave, const btTransform& meshPose) {
    int id = mesh->GetInstanceID();
    auto& hints = c->meshHints_;
    auto it = std::find_if(hints.begin(), hints.end(), [&](const auto& h) { return h.mesh == id; });
    MeshTouchHint hint;
    if (it != hints.end() && it->generation == mesh->shapeGeneration_) {
        hint.valid = true;
        for (int k = 0; k < 3; ++k) hint.v[k] = ToBt(it->v[k]);
    }
    bool touched = ConvexTouchesMesh(shape, pose, concave, meshPose, &hint);
    if (!hint.valid) {
        if (it != hints.end()) hints.erase(it);
        return touched;
    }
    if (it == hints.end()) it = hints.insert(hints.end(), {id, 0, {}});
    it->generation = mesh->shapeGeneration_;
    for (int k = 0; k < 3; ++k) it->v[k] = FromBt(hint.v[k]);
    return touched;
}

bool PhysicsWorld::TestTriggerAgainstMesh(const btCollisionObject* a, const btCollisionObject* b) {
    const btCollisionObject* meshObject = IsTriangleMesh(a) ? a : (IsTriangleMesh(b) ? b : nullptr);
    if (!meshObject) return false;
    const btCollisionObject* other = meshObject == a ? b : a;
    if (IsTriangleMesh(other) || meshObject->getUserIndex() != kKindCollider) return false;
    auto* mesh = static_cast<Collider*>(meshObject->getUserPointer());
    const auto& concave = *static_cast<const btConcaveShape*>(meshObject->getCollisionShape());
    const btTransform& meshPose = meshObject->getWorldTransform();
    const btCollisionShape* shape = other->getCollisionShape();
    if (other->getUserIndex() == kKindCollider) {
        auto* c = static_cast<Collider*>(other->getUserPointer());
        if ((!c->placedTrigger_ && !mesh->placedTrigger_) || !shape->isConvex()) return false;
        if (TouchesMesh(c, *static_cast<const btConvexShape*>(shape), other->getWorldTransform(), mesh, concave, meshPose))
            meshTouches_.push_back({c, mesh, {a, b}});
        return true;
    }
    // A body's solid colliders against a trigger mesh, child by child as Bullet pairs them.
    if (other->getUserIndex() != kKindBody || !mesh->placedTrigger_ || shape->getShapeType() != COMPOUND_SHAPE_PROXYTYPE)
        return false;
    const auto* compound = static_cast<const btCompoundShape*>(shape);
    for (int i = 0; i < compound->getNumChildShapes(); ++i) {
        const btCollisionShape* child = compound->getChildShape(i);
        auto* c = static_cast<Collider*>(child->getUserPointer());
        if (!c || !child->isConvex() || !LayersCollide(c->gameObject()->layer(), mesh->gameObject()->layer())) continue;
        btTransform pose = other->getWorldTransform() * compound->getChildTransform(i);
        if (TouchesMesh(c, *static_cast<const btConvexShape*>(child), pose, mesh, concave, meshPose))
            meshTouches_.push_back({c, mesh, {a, b}});
    }
    return true;
}

// Few pairs touch in a step: a look along the list beats a map until there are many.
size_t PhysicsWorld::FindFound(uint64_t key) {
    constexpr size_t kListed = 16;
    if (foundUsed_ <= kListed) {
        for (size_t i = 0; i < foundUsed_; ++i)
            if (found_[i].key == key) return i;
        return foundUsed_;
    }
    if (foundIndex_.empty())
        for (size_t i = 0; i < foundUsed_; ++i) foundIndex_.emplace(found_[i].key, i);
    auto it = foundIndex_.find(key);
    return it == foundIndex_.end() ? foundUsed_ : it->second;
}

void PhysicsWorld::DispatchEvents() {
    // Kept between steps with their contact lists: a step allocates nothing once warm.
    foundUsed_ = 0;
    foundIndex_.clear();
    auto add = [this](Collider* x, Collider* y, uint64_t key, bool trigger) {
        bool xFirst = x->GetInstanceID() < y->GetInstanceID();
        if (!foundIndex_.empty()) foundIndex_.emplace(key, foundUsed_);
        if (foundUsed_ == found_.size()) found_.emplace_back();
        FoundPair& f = found_[foundUsed_++];
        f.a = xFirst ? x : y;
        f.b = xFirst ? y : x;
        f.key = key;
        f.trigger = trigger;
        f.contacts.clear();
        f.impulse = Vector3(0.0f);
    };
    uint64_t lastKey = 0;  // no pair has key 0: instance ids are never 0
    size_t lastIndex = 0;
    btCollisionDispatcher& d = bt_->dispatcher;
    for (int m = 0; m < d.getNumManifolds(); ++m) {
        btPersistentManifold* man = d.getManifoldByIndexInternal(m);
        int n = man->getNumContacts();
        if (n == 0) continue;
        const btCollisionObject* o0 = man->getBody0();
        const btCollisionObject* o1 = man->getBody1();
        if (!ShouldCollide(o0, o1)) continue;
        for (int k = 0; k < n; ++k) {
            const btManifoldPoint& pt = man->getContactPoint(k);
            Collider* c0 = ColliderOf(o0, pt.m_index0);
            Collider* c1 = ColliderOf(o1, pt.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            bool trigger = c0->placedTrigger_ || c1->placedTrigger_;
            float dist = pt.getDistance();
            if (dist > (trigger ? 0.0f : kContactOffset)) continue;
            uint64_t key = PairKey(c0, c1);
            // The points of one manifold mostly belong to one pair: look up only when it changes.
            if (key != lastKey) {
                size_t at = FindFound(key);
                if (at == foundUsed_) add(c0, c1, key, trigger);
                lastKey = key;
                lastIndex = at;
            }
            FoundPair& f = found_[lastIndex];
            if (f.trigger) continue;
            // Bullet's normal points from body 1 towards body 0.
            Vector3 n0 = FromBt(pt.m_normalWorldOnB);
            Vector3 normalA = f.a == c0 ? n0 : -n0;
            ContactPoint cp;
            cp.point = (FromBt(pt.getPositionWorldOnA()) + FromBt(pt.getPositionWorldOnB())) * 0.5f;
            cp.normal = normalA;
            cp.separation = dist;
            f.contacts.push_back(cp);
            f.impulse += normalA * pt.getAppliedImpulse();
        }
    }

    for (const MeshTouch& t : meshTouches_) {
        if (!ShouldCollide(t.objects[0], t.objects[1]) || t.collider == t.mesh) continue;
        uint64_t key = PairKey(t.collider, t.mesh);
        if (FindFound(key) == foundUsed_) add(t.collider, t.mesh, key, true);
    }
    meshTouches_.clear();

    dispatching_ = true;
    std::vector<uint64_t>& seen = seenPairs_;
    seen.clear();
    for (size_t i = 0; i < foundUsed_; ++i) {
        FoundPair& f = found_[i];
        // Earlier callbacks may have disabled or destroyed either side.
        if (!g_held.Live(i) || f.a->world_ != this || f.b->world_ != this) continue;
        uint64_t key = f.key;
        auto it = pairs_.find(key);
        int phase = kStay;
        if (it == pairs_.end() || it->second.trigger != f.trigger) {
            if (it != pairs_.end()) pairs_.erase(it);
            phase = kEnter;
            pairs_[key] = PairState{Ref<Collider>(f.a), Ref<Collider>(f.b), f.trigger};
        }
        seen.push_back(key);
        if (f.trigger) {
            SendTrigger(f.a, f.b, phase);
            if (g_held.Live(i) && f.a->world_ == this && f.b->world_ == this) SendTrigger(f.b, f.a, phase);
        } else {
            // A side with no one to hear gets no report; each side's body is looked up once, and
            // again for b only when a's handlers ran (they may have moved or changed either side).
            unsigned hook = kCollisionHooks[phase];
            Rigidbody* bodyA = f.a->attachedRigidbody();
            Rigidbody* bodyB = f.b->attachedRigidbody();
            Collision& c = sent_;
            c.contacts.swap(f.contacts);
            bool aHeard = false;
            {
                Listeners heard(f.a, bodyA, hook);
                if (!heard.empty()) {
                    FillCollision(c, f.a, bodyA, f.b, bodyB, f.impulse);
                    SendCollisionTo(heard, c, phase);
                    aHeard = true;
                }
            }
            if (g_held.Live(i) && f.a->world_ == this && f.b->world_ == this) {
                if (aHeard) {
                    bodyA = f.a->attachedRigidbody();
                    bodyB = f.b->attachedRigidbody();
                }
                Listeners heard(f.b, bodyB, hook);
                if (!heard.empty()) {
                    // The same points seen from b.
                    for (auto& p : c.contacts) p.normal = -p.normal;
                    FillCollision(c, f.b, bodyB, f.a, bodyA, -f.impulse);
                    SendCollisionTo(heard, c, phase);
                }
            }
            c.contacts.swap(f.contacts);
        }
    }
    // Pairs no longer touching.
    std::sort(seen.begin(), seen.end());
    std::vector<PairState>& ended = endedPairs_;
    ended.clear();
    for (auto it = pairs_.begin(); it != pairs_.end();) {
        if (!std::binary_search(seen.begin(), seen.end(), it->first)) {
            ended.push_back(it->second);
            it = pairs_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& p : ended) {
        Collider* a = p.a.Get();
        Collider* b = p.b.Get();
        if (!a || !b) continue;
        if (p.trigger) {
            SendTrigger(a, b, kExit);
            if (p.a.Get() && p.b.Get()) SendTrigger(b, a, kExit);
        } else {
            SendCollisionExit(a, b);
            if (p.a.Get() && p.b.Get()) SendCollisionExit(b, a);
        }
    }
    dispatching_ = false;
    g_held.held = false;
    g_held.sides.clear();
}

}  // namespace eng
