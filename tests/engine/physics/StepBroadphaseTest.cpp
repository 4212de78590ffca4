// The broadphase answers a moving leaf's pairing with the resting tree from leaves gathered around a
// larger box: twin broadphases, one Bullet's own, run the same boxes (resting ones, some taken away
// or added, some moved now and then; moving ones at all speeds, jumping, stopping long enough to come
// to rest and starting again) and must hold the same pairs in the same order, the same counts and
// the same trees, step by step. The resting objects met by a box about a mover (a fast body's sweep)
// come from the gathered leaves in the order of a walk of the tree.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include <btBulletCollisionCommon.h>

#include "engine/physics/StepBroadphase.h"

namespace {

using namespace eng;

// Refuses some pairs by the first proxy it is handed, so the order of the two matters.
struct OneSidedFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        return p0->m_uniqueId % 7 != 3 || p1->m_uniqueId % 2 == 0;
    }
};

bool SameVec(const btVector3& a, const btVector3& b) { return std::memcmp(&a, &b, 3 * sizeof(btScalar)) == 0; }

// A tree as its leaves' proxies and every node's box, in order.
void Shape(const btDbvtNode* n, std::vector<float>& out) {
    if (!n) return;
    for (int k = 0; k < 3; ++k) {
        out.push_back(n->volume.Mins()[k]);
        out.push_back(n->volume.Maxs()[k]);
    }
    if (n->isleaf()) {
        out.push_back(float(static_cast<btBroadphaseProxy*>(n->data)->m_uniqueId));
        return;
    }
    Shape(n->childs[0], out);
    Shape(n->childs[1], out);
}

template <typename B>
struct Side {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    OneSidedFilter filter;
    B bp;
    std::vector<btBroadphaseProxy*> proxies;  // null once taken away
    Side() { bp.getOverlappingPairCache()->setOverlapFilterCallback(&filter); }
    ~Side() {
        for (btBroadphaseProxy* p : proxies)
            if (p) bp.destroyProxy(p, &dispatcher);
    }
    void Add(const btVector3& lo, const btVector3& hi) {
        // Each proxy's object stands for its number (both sides the same).
        void* object = reinterpret_cast<void*>(static_cast<uintptr_t>(proxies.size() + 1));
        proxies.push_back(bp.createProxy(lo, hi, BOX_SHAPE_PROXYTYPE, object, -1, -1, &dispatcher));
    }
    void Remove(size_t i) {
        bp.destroyProxy(proxies[i], &dispatcher);
        proxies[i] = nullptr;
    }
    void Move(size_t i, const btVector3& lo, const btVector3& hi) { bp.setAabb(proxies[i], lo, hi, &dispatcher); }
};

void ExpectSame(Side<btDbvtBroadphase>& a, Side<StepBroadphase>& b, int step) {
    auto& pa = a.bp.getOverlappingPairCache()->getOverlappingPairArray();
    auto& pb = b.bp.getOverlappingPairCache()->getOverlappingPairArray();
    ASSERT_EQ(pa.size(), pb.size()) << "step " << step;
    for (int i = 0; i < pa.size(); ++i) {
        ASSERT_EQ(pa[i].m_pProxy0->m_uniqueId, pb[i].m_pProxy0->m_uniqueId) << "step " << step << " pair " << i;
        ASSERT_EQ(pa[i].m_pProxy1->m_uniqueId, pb[i].m_pProxy1->m_uniqueId) << "step " << step << " pair " << i;
    }
    ASSERT_EQ(a.bp.m_newpairs, b.bp.m_newpairs) << "step " << step;
    ASSERT_EQ(a.bp.m_updates_call, b.bp.m_updates_call) << "step " << step;
    ASSERT_EQ(a.bp.m_updates_done, b.bp.m_updates_done) << "step " << step;
    ASSERT_EQ(a.bp.m_fixedleft, b.bp.m_fixedleft) << "step " << step;
    ASSERT_EQ(a.bp.m_cid, b.bp.m_cid) << "step " << step;
    for (size_t i = 0; i < a.proxies.size(); ++i) {
        if (!a.proxies[i]) continue;
        auto* x = static_cast<btDbvtProxy*>(a.proxies[i]);
        auto* y = static_cast<btDbvtProxy*>(b.proxies[i]);
        ASSERT_EQ(x->stage, y->stage) << "step " << step << " proxy " << i;
        ASSERT_TRUE(SameVec(x->leaf->volume.Mins(), y->leaf->volume.Mins()) &&
                    SameVec(x->leaf->volume.Maxs(), y->leaf->volume.Maxs()))
            << "step " << step << " proxy " << i;
    }
    // The stage lists, in order (the order their proxies join the resting tree in).
    for (int s = 0; s <= btDbvtBroadphase::STAGECOUNT; ++s) {
        btDbvtProxy* x = a.bp.m_stageRoots[s];
        btDbvtProxy* y = b.bp.m_stageRoots[s];
        for (; x && y; x = x->links[1], y = y->links[1]) ASSERT_EQ(x->m_uniqueId, y->m_uniqueId) << "step " << step;
        ASSERT_TRUE(!x && !y) << "step " << step << " stage " << s;
    }
    for (int s = 0; s < 2; ++s) {
        std::vector<float> ta, tb;
        Shape(a.bp.m_sets[s].m_root, ta);
        Shape(b.bp.m_sets[s].m_root, tb);
        ASSERT_TRUE(ta.size() == tb.size() && std::memcmp(ta.data(), tb.data(), ta.size() * sizeof(float)) == 0)
            << "step " << step << " set " << s;
    }
}

// Bullet's own broadphase and ours, fed the same boxes and moves.
class StepBroadphasePairs : public ::testing::Test {
protected:
    Side<btDbvtBroadphase> theirs;
    Side<StepBroadphase> ours;
    template <typename F>
    void both(F&& f) {
        f(theirs);
        f(ours);
    }
};

TEST_F(StepBroadphasePairs, PairsAsBulletsBroadphase) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    // A field of resting boxes of all sizes, and a few movers among them.
    constexpr int kResting = 300, kMovers = 6;
    std::vector<btVector3> at, size;
    for (int i = 0; i < kResting + kMovers; ++i) {
        at.emplace_back(unit(rng) * 60.0f, unit(rng) * 4.0f, unit(rng) * 60.0f);
        float s = i < kResting ? (i % 10 == 0 ? 6.0f : 0.3f + unit(rng) * 1.5f) : 0.4f + 0.3f * float(i % 3);
        size.emplace_back(s, s * (0.5f + unit(rng)), s);
        both([&](auto& side) { side.Add(at[i] - size[i], at[i] + size[i]); });
    }
    std::vector<btVector3> velocity;
    for (int m = 0; m < kMovers; ++m)
        velocity.emplace_back((unit(rng) - 0.5f) * 0.6f * float(m + 1), (unit(rng) - 0.5f) * 0.05f, (unit(rng) - 0.5f) * 0.6f);
    int sweeps = 0;
    size_t met = 0;
    for (int step = 0; step < 2500; ++step) {
        // Some churn in every stretch: how often the resting tree changes.
        bool churn = (step / 500) % 2 == 1;
        for (int m = 0; m < kMovers; ++m) {
            size_t i = kResting + m;
            if (!theirs.proxies[i]) continue;
            // Movers rest a while now and then (long enough to join the resting tree) and jump.
            bool resting = (step / 500) % 2 == 1 && (step / 40 + m) % 7 == 0;
            if (resting) continue;
            // One stands still a while but is told its box all the same; one creeps.
            bool still = m == 1 && (step / 60) % 3 == 0;
            bool creeping = m == 2 && (step / 50) % 2 == 0;
            if (!still) at[i] += creeping ? velocity[m] * 0.002f : velocity[m];
            if (step % 300 == 17 * m) at[i] = btVector3(unit(rng) * 60.0f, 1.0f, unit(rng) * 60.0f);
            for (int k = 0; k < 3; ++k) {
                float limit = k == 1 ? 4.0f : 60.0f;
                if (at[i][k] < 0 || at[i][k] > limit) velocity[m][k] = -velocity[m][k];
            }
            both([&](auto& side) { side.Move(i, at[i] - size[i], at[i] + size[i]); });
        }
        // Resting boxes told their unchanged boxes, one moved a little, one taken away, one added:
        // often in some stretches (the resting tree changes all the time), seldom in others.
        size_t r = size_t(rng() % kResting);
        if (theirs.proxies[r] && (churn || step % 211 == 0))
            both([&](auto& side) { side.Move(r, at[r] - size[r], at[r] + size[r]); });
        if (step % (churn ? 23 : 229) == 0) {
            size_t q = size_t(rng() % kResting);
            at[q] += btVector3(0.2f, 0, 0);
            if (theirs.proxies[q]) both([&](auto& side) { side.Move(q, at[q] - size[q], at[q] + size[q]); });
        }
        if (step % (churn ? 97 : 479) == 50) {
            size_t q = size_t(rng() % kResting);
            if (theirs.proxies[q]) both([&](auto& side) { side.Remove(q); });
        }
        if (step % (churn ? 131 : 997) == 70) {
            at.emplace_back(unit(rng) * 60.0f, 1.0f, unit(rng) * 60.0f);
            size.emplace_back(0.5f, 0.5f, 0.5f);
            both([&](auto& side) { side.Add(at.back() - size.back(), at.back() + size.back()); });
        }
        both([&](auto& side) { side.bp.calculateOverlappingPairs(&side.dispatcher); });
        ExpectSame(theirs, ours, step);
        if (HasFatalFailure()) return;
        // The resting objects met by boxes about each mover (a sweep's), against a walk of the tree.
        for (int m = 0; m < kMovers; ++m) {
            auto* proxy = static_cast<btDbvtProxy*>(ours.proxies[kResting + m]);
            if (!proxy) continue;
            btDbvtVolume box = proxy->leaf->volume;
            float grow = 1.2f * unit(rng) - 0.1f;
            box.Expand(btVector3(grow, grow * 0.5f, grow));
            std::vector<btCollisionObject*> got, walked;
            if (!ours.bp.RestingObjectsMeeting(proxy, box, got)) continue;
            ++sweeps;
            std::vector<const btDbvtNode*> stack{ours.bp.m_sets[1].m_root};
            while (!stack.empty()) {
                const btDbvtNode* n = stack.back();
                stack.pop_back();
                if (!n || !Intersect(n->volume, box)) continue;
                if (n->isleaf()) {
                    walked.push_back(static_cast<btCollisionObject*>(static_cast<btBroadphaseProxy*>(n->data)->m_clientObject));
                } else {
                    stack.push_back(n->childs[1]);
                    stack.push_back(n->childs[0]);
                }
            }
            ASSERT_EQ(got, walked) << "step " << step << " mover " << m;
            met += got.size();
        }
    }
    // Pairings in the calm stretches were answered from gathered leaves.
    EXPECT_GT(ours.bp.shortcuts(), 1000u);
    EXPECT_GT(ours.bp.unmoved(), 1000u);
    EXPECT_GT(sweeps, 1000);
    EXPECT_GT(met, size_t(sweeps));
    EXPECT_GT(theirs.bp.getOverlappingPairCache()->getNumOverlappingPairs(), 10);
}

// More movers than the broadphase keeps gathered leaves for: the entries are taken over in turn and
// looked up by id among many (ids a hint's count apart among them), and the pairs are still Bullet's.
TEST_F(StepBroadphasePairs, MoreMoversThanKeptEntriesPairAsBulletsBroadphase) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    constexpr int kResting = 200, kMovers = 80;
    std::vector<btVector3> at, velocity;
    const btVector3 half(0.5f, 0.5f, 0.5f);
    for (int i = 0; i < kResting + kMovers; ++i) {
        at.emplace_back(unit(rng) * 40.0f, unit(rng) * 2.0f, unit(rng) * 40.0f);
        velocity.emplace_back((unit(rng) - 0.5f) * 0.8f, 0.0f, (unit(rng) - 0.5f) * 0.8f);
        both([&](auto& side) { side.Add(at[i] - half, at[i] + half); });
    }
    for (int step = 0; step < 300; ++step) {
        for (int m = 0; m < kMovers; ++m) {
            size_t i = kResting + m;
            // Some stand still now and then: their leaves rest, and their entries are passed on.
            if ((step / 30 + m) % 5 == 0) continue;
            at[i] += velocity[i];
            for (int k : {0, 2})
                if (at[i][k] < 0 || at[i][k] > 40.0f) velocity[i][k] = -velocity[i][k];
            both([&](auto& side) { side.Move(i, at[i] - half, at[i] + half); });
        }
        both([&](auto& side) { side.bp.calculateOverlappingPairs(&side.dispatcher); });
        ExpectSame(theirs, ours, step);
        if (HasFatalFailure()) return;
    }
    EXPECT_GT(theirs.bp.getOverlappingPairCache()->getNumOverlappingPairs(), 10);
}

}  // namespace
