#include "engine/physics/StepBroadphase.h"

namespace eng {
namespace {

// How far past a moving leaf's box the resting leaves are gathered: a few steps of a fast rider.
constexpr btScalar kGatherRoom = 1.0f;
// Moving objects followed at once (the riders' bodies, heads and the like); more take turns.
constexpr size_t kKeptMax = 16;

// The stage lists: a proxy joins at the front and leaves from anywhere.
void List(btDbvtProxy* p, btDbvtProxy*& list) {
    p->links[0] = nullptr;
    p->links[1] = list;
    if (list) list->links[0] = p;
    list = p;
}
void Unlist(btDbvtProxy* p, btDbvtProxy*& list) {
    if (p->links[0])
        p->links[0]->links[1] = p->links[1];
    else
        list = p->links[1];
    if (p->links[1]) p->links[1]->links[0] = p->links[0];
}

}  // namespace

void StepBroadphase::setAabb(btBroadphaseProxy* absproxy, const btVector3& aabbMin, const btVector3& aabbMax,
                             btDispatcher* dispatcher) {
    auto* proxy = static_cast<btDbvtProxy*>(absproxy);
    if (proxy->stage == STAGECOUNT) {
        // A resting leaf moves to the moving tree: the resting one changes.
        ++version_;
        btDbvtBroadphase::setAabb(absproxy, aabbMin, aabbMax, dispatcher);
        return;
    }
    if (proxy->leaf->volume.Contain(btDbvtVolume::FromMM(aabbMin, aabbMax))) {
        // Still inside its leaf's room (a body standing or creeping): the trees and the pairs stay
        // as they are; the update is counted, the box kept, the proxy put first in this step's list.
        ++m_updates_call;
        Unlist(proxy, m_stageRoots[proxy->stage]);
        proxy->m_aabbMin = aabbMin;
        proxy->m_aabbMax = aabbMax;
        proxy->stage = m_stageCurrent;
        List(proxy, m_stageRoots[m_stageCurrent]);
        ++unmoved_;
        return;
    }
    if (m_deferedcollide) {
        btDbvtBroadphase::setAabb(absproxy, aabbMin, aabbMax, dispatcher);
        return;
    }
    // Bullet's own update, told to leave the pairing for later (it counts a moved leaf as done);
    // then the pairing as it would have made it: the resting tree first, then the moving one.
    unsigned done = m_updates_done;
    m_deferedcollide = true;
    btDbvtBroadphase::setAabb(absproxy, aabbMin, aabbMax, dispatcher);
    m_deferedcollide = false;
    if (m_updates_done == done) return;
    if (m_sets[1].m_root) PairWithResting(proxy, proxy->leaf->volume);
    PairWithMoving(proxy);
}

void StepBroadphase::Pair(const btDbvtNode* leaf, btDbvtProxy* proxy) {
    m_paircache->addOverlappingPair(static_cast<btDbvtProxy*>(leaf->data), proxy);
    ++m_newpairs;
}

void StepBroadphase::PairWithMoving(btDbvtProxy* proxy) {
    // The walk's order, passing over the proxy's own leaf.
    const btDbvtNode* own = proxy->leaf;
    if (!m_sets[0].m_root) return;
    // A node's second child is taken next at once instead of through the stack: the same order.
    stack_.clear();
    for (const btDbvtNode* n = m_sets[0].m_root;;) {
        if (n != own && Intersect(n->volume, own->volume)) {
            if (!n->isleaf()) {
                stack_.push_back(n->childs[0]);
                n = n->childs[1];
                continue;
            }
            Pair(n, proxy);
        }
        if (stack_.empty()) break;
        n = stack_.back();
        stack_.pop_back();
    }
}

StepBroadphase::Kept* StepBroadphase::Find(int id) {
    // Ids are unique among the kept: the entry the hint names, when it holds the id, is the one.
    uint8_t& hint = hints_[static_cast<unsigned>(id) % kHints];
    if (hint < kept_.size() && kept_[hint].id == id) return &kept_[hint];
    for (Kept& k : kept_) {
        if (k.id == id) {
            hint = static_cast<uint8_t>(&k - kept_.data());
            return &k;
        }
    }
    return nullptr;
}

void StepBroadphase::PairWithResting(btDbvtProxy* proxy, const btDbvtVolume& volume) {
    Kept* kept = Find(proxy->m_uniqueId);
    if (!kept) {
        if (kept_.size() < kKeptMax) {
            kept = &kept_.emplace_back();
        } else {
            kept = &kept_[nextKept_];
            nextKept_ = (nextKept_ + 1) % kKeptMax;
        }
        kept->id = proxy->m_uniqueId;
        kept->version = 0;
        hints_[static_cast<unsigned>(kept->id) % kHints] = static_cast<uint8_t>(kept - kept_.data());
    }
    if (kept->version != version_ || !kept->box.Contain(volume)) {
        // The walk's order: a node's second child and all below it before its first.
        kept->version = version_;
        kept->box = volume;
        kept->box.Expand(btVector3(kGatherRoom, kGatherRoom, kGatherRoom));
        kept->leaves.clear();
        stack_.clear();
        for (const btDbvtNode* n = m_sets[1].m_root;;) {
            if (Intersect(n->volume, kept->box)) {
                if (!n->isleaf()) {
                    stack_.push_back(n->childs[0]);
                    n = n->childs[1];
                    continue;
                }
                kept->leaves.push_back(n);
            }
            if (stack_.empty()) break;
            n = stack_.back();
            stack_.pop_back();
        }
    } else {
        ++shortcuts_;
    }
    // A leaf meeting the box is met by the walk: every node above it holds it, so meets the box too.
    for (const btDbvtNode* leaf : kept->leaves)
        if (Intersect(leaf->volume, volume)) Pair(leaf, proxy);
}

bool StepBroadphase::RestingObjectsMeeting(const btBroadphaseProxy* proxy, const btDbvtVolume& box,
                                           std::vector<btCollisionObject*>& out) const {
    for (const Kept& k : kept_) {
        if (k.id != proxy->m_uniqueId) continue;
        if (k.version != version_ || !k.box.Contain(box)) return false;
        // Gathered second children first: the other way round, leaf for leaf, read backwards.
        for (size_t i = k.leaves.size(); i-- > 0;) {
            const btDbvtNode* leaf = k.leaves[i];
            if (Intersect(leaf->volume, box))
                out.push_back(static_cast<btCollisionObject*>(static_cast<btBroadphaseProxy*>(leaf->data)->m_clientObject));
        }
        return true;
    }
    return false;
}

void StepBroadphase::destroyProxy(btBroadphaseProxy* absproxy, btDispatcher* dispatcher) {
    if (static_cast<btDbvtProxy*>(absproxy)->stage == STAGECOUNT) ++version_;
    btDbvtBroadphase::destroyProxy(absproxy, dispatcher);
}

void StepBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
    // The resting tree is rebuilt in part while optimisation is owed on it, and gains the leaves
    // that stood still (which owes optimisation of all of it again).
    bool owed = m_fixedleft != 0;
    int leaves = m_sets[1].m_leaves;
    btDbvtBroadphase::calculateOverlappingPairs(dispatcher);
    if (owed || m_fixedleft != 0 || leaves != m_sets[1].m_leaves) ++version_;
}

void StepBroadphase::resetPool(btDispatcher* dispatcher) {
    ++version_;
    btDbvtBroadphase::resetPool(dispatcher);
}

}  // namespace eng
