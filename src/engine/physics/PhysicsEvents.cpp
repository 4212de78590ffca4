// Trigger and collision events of PhysicsWorld: one report per collider pair per step.
#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/physics/BulletUtil.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace eng {
namespace {

enum Phase { kEnter = 0, kStay = 1, kExit = 2 };

// Contacts within this distance count as touching (Bullet keeps points a little apart too).
constexpr float kContactOffset = 0.01f;

struct Found {
    Collider* a;
    Collider* b;
    bool trigger;
    std::vector<ContactPoint> contacts;  // from a's side
    Vector3 impulse{0.0f};               // on a
};

// Components that hear about a collider: its object's, and its body's object's when that differs.
std::vector<Ref<Component>> Listeners(Collider* c) {
    std::vector<Ref<Component>> out;
    SceneObject* o = c->gameObject();
    if (!o) return out;
    for (auto& comp : o->components()) out.emplace_back(comp.get());
    Rigidbody* rb = c->attachedRigidbody();
    if (rb && rb->gameObject() != o)
        for (auto& comp : rb->gameObject()->components()) out.emplace_back(comp.get());
    return out;
}

bool Quitting() {
    Engine* e = Engine::Get();
    return !e || e->isQuitting();
}

Vector3 BodyVelocity(const Collider* c) {
    Rigidbody* rb = c->attachedRigidbody();
    return rb ? rb->preVelocityForEvents() : Vector3(0.0f);
}

}  // namespace

uint64_t PhysicsWorld::PairKey(const Collider* a, const Collider* b) {
    auto ia = static_cast<uint32_t>(a->GetInstanceID()), ib = static_cast<uint32_t>(b->GetInstanceID());
    if (ia > ib) std::swap(ia, ib);
    return (static_cast<uint64_t>(ia) << 32) | ib;
}

void PhysicsWorld::SendTrigger(Collider* self, Collider* other, int phase) {
    for (auto& ref : Listeners(self)) {
        Component* comp = ref.Get();
        if (!comp) continue;
        if (phase == kEnter)
            comp->OnTriggerEnter(other);
        else if (phase == kStay)
            comp->OnTriggerStay(other);
        else
            comp->OnTriggerExit(other);
    }
}

void PhysicsWorld::SendCollision(Collider* self, const Collision& c, int phase) {
    for (auto& ref : Listeners(self)) {
        Component* comp = ref.Get();
        if (!comp) continue;
        if (phase == kEnter)
            comp->OnCollisionEnter(c);
        else if (phase == kStay)
            comp->OnCollisionStay(c);
        else
            comp->OnCollisionExit(c);
    }
}

namespace {
Collision MakeCollision(Collider* self, Collider* other, std::vector<ContactPoint> contacts, const Vector3& impulse) {
    Collision c;
    c.collider = other;
    c.rigidbody = other->attachedRigidbody();
    c.gameObject = other->gameObject();
    c.transform = other->transform();
    c.contacts = std::move(contacts);
    c.impulse = impulse;
    c.relativeVelocity = BodyVelocity(other) - BodyVelocity(self);
    for (auto& p : c.contacts) {
        p.thisCollider = self;
        p.otherCollider = other;
    }
    return c;
}

std::vector<ContactPoint> Mirror(const std::vector<ContactPoint>& in) {
    std::vector<ContactPoint> out = in;
    for (auto& p : out) p.normal = -p.normal;
    return out;
}
}  // namespace

void PhysicsWorld::RaiseExitsFor(Collider* c) {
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
        if (p.trigger) {
            if (aLive) SendTrigger(a, b, kExit);
            if (bLive) SendTrigger(b, a, kExit);
        } else {
            if (aLive) SendCollision(a, MakeCollision(a, b, {}, Vector3(0.0f)), kExit);
            if (bLive) SendCollision(b, MakeCollision(b, a, {}, Vector3(0.0f)), kExit);
        }
    }
}

void PhysicsWorld::DispatchEvents() {
    std::vector<Found> found;
    std::unordered_map<uint64_t, size_t> index;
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
            auto it = index.find(key);
            if (it == index.end()) {
                bool c0First = c0->GetInstanceID() < c1->GetInstanceID();
                Found f{c0First ? c0 : c1, c0First ? c1 : c0, trigger, {}, Vector3(0.0f)};
                it = index.emplace(key, found.size()).first;
                found.push_back(std::move(f));
            }
            Found& f = found[it->second];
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

    dispatching_ = true;
    std::vector<uint64_t> seen;
    for (Found& f : found) {
        // Earlier callbacks may have disabled either side.
        if (f.a->world_ != this || f.b->world_ != this) continue;
        uint64_t key = PairKey(f.a, f.b);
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
            if (f.a->world_ == this && f.b->world_ == this) SendTrigger(f.b, f.a, phase);
        } else {
            Collision ca = MakeCollision(f.a, f.b, f.contacts, f.impulse);
            SendCollision(f.a, ca, phase);
            if (f.a->world_ == this && f.b->world_ == this)
                SendCollision(f.b, MakeCollision(f.b, f.a, Mirror(f.contacts), -f.impulse), phase);
        }
    }
    // Pairs no longer touching.
    std::sort(seen.begin(), seen.end());
    std::vector<PairState> ended;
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
            SendTrigger(b, a, kExit);
        } else {
            SendCollision(a, MakeCollision(a, b, {}, Vector3(0.0f)), kExit);
            SendCollision(b, MakeCollision(b, a, {}, Vector3(0.0f)), kExit);
        }
    }
    dispatching_ = false;
}

}  // namespace eng
