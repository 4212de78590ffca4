// World poses in a hierarchy: every way of moving, scaling, re-parenting or swapping a transform must
// reach every descendant, also after their world poses were read (and so cached) in between.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Engine.h"

using namespace eng;

namespace {

// Compares axis by axis, so a failure names the axis. The tolerance absorbs the rounding of
// rotations and divisions; tests that need exact values use EXPECT_EQ instead.
void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// A transform kind with its own hook, as the UI's rectangles have.
class DerivedTransform : public Transform {};

// A chain of a, b and c, each moved by 1 along a different axis, so c starts at (1, 1, 1) and each
// axis of its position shows which ancestor's move arrived.
class TransformTest : public ::testing::Test {
protected:
    void SetUp() override {
        a = engine.CreateObject("a")->transform();
        b = engine.CreateObject("b", a)->transform();
        c = engine.CreateObject("c", b)->transform();
        a->SetLocalPosition({1, 0, 0});
        b->SetLocalPosition({0, 1, 0});
        c->SetLocalPosition({0, 0, 1});
    }
    Engine engine;
    Transform *a = nullptr, *b = nullptr, *c = nullptr;
};

TEST_F(TransformTest, EveryMoveOfAnAncestorReachesTheGrandchildAfterItWasRead) {
    ExpectNear(c->position(), {1, 1, 1});
    a->SetLocalPosition({5, 0, 0});
    ExpectNear(c->position(), {5, 1, 1});
    a->SetLocalRotation(Quat::Euler(0, 90, 0));  // +z turns to +x
    // The offset from a to c is (0, 1, 1); the turn makes it (1, 1, 0), and a stands at (5, 0, 0).
    ExpectNear(c->position(), {6, 1, 0});
    ExpectNear(c->forward(), {1, 0, 0});
    a->SetLocalScale({2, 2, 2});
    // Scale applies before rotation: (0, 1, 1) doubles to (0, 2, 2), turns to (2, 2, 0), and a's 5
    // is added.
    ExpectNear(c->position(), {7, 2, 0});
    ExpectNear(c->lossyScale(), {2, 2, 2});
    b->SetPosition({0, 0, 0});  // world placement through a moved parent
    // From a the world origin lies at (-5, 0, 0); turning back gives (0, 0, -5), and dividing by
    // the scale of 2 gives -2.5.
    ExpectNear(b->localPosition(), {0, 0, -2.5f});
    ExpectNear(c->position(), {2, 0, 0});
    a->Translate({0, 3, 0}, false);
    ExpectNear(c->position(), {2, 3, 0});
    a->RotateAround(Vector3(0, 3, 0), Vector3(0, 1, 0), 180.0f);
    // Half a turn about the vertical line through (0, 3, 0) takes x from 2 to -2 and leaves the
    // height alone.
    ExpectNear(c->position(), {-2, 3, 0});
}

TEST_F(TransformTest, MatricesAndPointConversionsFollowTheHierarchy) {
    a->SetLocalRotation(Quat::Euler(0, 0, 90));
    b->SetLocalScale({1, 2, 3});
    Vector3 p(0.5f, -1.0f, 2.0f);
    Vector3 w = c->TransformPoint(p);
    // The matrix and the direct conversion are separate routes to the same point and must agree;
    // the lines below check that each inverse undoes its own forward call.
    ExpectNear(Mat::MultiplyPoint3x4(c->localToWorldMatrix(), p), w);
    ExpectNear(c->InverseTransformPoint(w), p);
    ExpectNear(Mat::MultiplyPoint3x4(c->worldToLocalMatrix(), w), p);
    ExpectNear(c->InverseTransformVector(c->TransformVector(p)), p);
    ExpectNear(c->InverseTransformDirection(c->TransformDirection(p)), p);
    // A later change of the grandparent shows in every conversion of the grandchild.
    a->SetLocalPosition({10, 0, 0});
    // a went from x = 1 to x = 10, so every world point below it shifts by 9 and the turn and
    // scale stay as they were.
    ExpectNear(c->TransformPoint(p), w + Vector3(9, 0, 0));
    ExpectNear(c->InverseTransformPoint(w + Vector3(9, 0, 0)), p);
    // Matrices are stored by column, and the fourth column holds the world position.
    ExpectNear(Vector3(c->localToWorldMatrix()[3]), c->position());
}

// A world position is worked out four lanes at a time; it must be the parent's TransformPoint of
// the local position to the bit, scaled or not, or races would not repeat the same way.
TEST_F(TransformTest, AWorldPositionIsItsParentsTransformPointToTheBit) {
    // Covers no turn or scale, a turn alone, an uneven scale with a mirrored axis, and a quarter
    // turn with one stretched axis. No scale may be 0, since b takes the reciprocal.
    struct Case {
        Vector3 euler, scale;
    } cases[] = {{{0, 0, 0}, {1, 1, 1}}, {{10, 33, -71}, {1, 1, 1}}, {{-5, 120, 7}, {0.3f, 2, -1.5f}}, {{90, 0, 45}, {1, 1, 3}}};
    for (const Case& k : cases) {
        a->SetLocalRotation(Quat::Euler(k.euler));
        a->SetLocalScale(k.scale);
        b->SetLocalRotation(Quat::Euler(k.euler * 0.5f));
        b->SetLocalScale(Vector3(1.0f) / k.scale);
        c->SetLocalPosition({0.37f, -1.9f, 2.45f});
        Vector3 viaParent = b->TransformPoint(c->localPosition());
        Vector3 own = c->position();
        // Exact equality on purpose: ExpectNear would hide a last-digit difference between the two
        // routes.
        EXPECT_EQ(own.x, viaParent.x);
        EXPECT_EQ(own.y, viaParent.y);
        EXPECT_EQ(own.z, viaParent.z);
        EXPECT_EQ(Vector3(c->localToWorldMatrix()[3]), own);
    }
}

TEST_F(TransformTest, AZeroScaleFlattensInverseConversionsInsteadOfDividingByZero) {
    b->SetLocalScale({0, 1, 1});
    // Level by level: minus a gives (2, 4, 5), minus b gives (2, 3, 5), the zero scale turns x
    // into 0, and minus c gives (0, 3, 4). A real division would leave an infinity in x.
    Vector3 local = c->InverseTransformPoint({3, 4, 5});
    EXPECT_EQ(local.x, 0.0f);
    ExpectNear(local, {0, 3, 4});
    // A vector ignores the positions on the way, so y and z come back unchanged.
    ExpectNear(c->InverseTransformVector({3, 4, 5}), {0, 4, 5});
}

TEST_F(TransformTest, ReparentingMovesTheSubtreeOrKeepsItsWorldPose) {
    Transform* d = engine.CreateObject("d")->transform();
    d->SetLocalPosition({0, 10, 0});
    ExpectNear(c->position(), {1, 1, 1});
    // With false b keeps its local (0, 1, 0) and so jumps to d, landing at (0, 11, 0) with c one
    // further along z.
    b->SetParent(d, false);
    ExpectNear(c->position(), {0, 11, 1});
    // With true the world pose stays and the local one is worked out again: b becomes (-1, 11, 0)
    // under a. That is why moving a to x = 2 next puts c at x = 1.
    b->SetParent(a, true);
    ExpectNear(c->position(), {0, 11, 1});
    a->SetLocalPosition({2, 0, 0});
    ExpectNear(c->position(), {1, 11, 1});
    // As a root b no longer follows a, so the move to 50 must leave c where it was.
    b->SetParent(nullptr, true);
    a->SetLocalPosition({50, 0, 0});
    ExpectNear(c->position(), {1, 11, 1});
}

TEST_F(TransformTest, ASwappedTransformKeepsItsChildrenFollowing) {
    ExpectNear(c->position(), {1, 1, 1});
    b->gameObject()->ReplaceTransform<DerivedTransform>();
    // b still points at the transform that was replaced, so everything after this goes through nb.
    // The new one takes over the local pose, the parent and the children, which the unchanged
    // position of c shows.
    Transform* nb = b->gameObject()->transform();
    ASSERT_NE(nb, b);
    EXPECT_EQ(c->parent(), nb);
    ExpectNear(c->position(), {1, 1, 1});
    a->SetLocalPosition({4, 0, 0});
    ExpectNear(c->position(), {4, 1, 1});
    nb->SetLocalPosition({0, 2, 0});
    ExpectNear(c->position(), {4, 2, 1});
}

TEST_F(TransformTest, HasChangedIsRaisedForTheMovedTransformAndEveryDescendant) {
    a->hasChanged = false;
    b->hasChanged = false;
    c->hasChanged = false;
    EXPECT_FALSE(a->hasChanged);
    EXPECT_FALSE(c->hasChanged);
    // A move marks the transform and what is below it, not what is above, so a stays unmarked.
    b->SetLocalPosition({0, 2, 0});
    EXPECT_FALSE(a->hasChanged);
    EXPECT_TRUE(b->hasChanged);
    EXPECT_TRUE(c->hasChanged);
    // Each transform has its own flag: clearing c's leaves b's raised.
    c->hasChanged = false;
    EXPECT_FALSE(c->hasChanged);
    EXPECT_TRUE(b->hasChanged);
    // Moved again before anything read the world pose: still reaches the child.
    a->SetLocalPosition({0, 0, 0});
    a->SetLocalPosition({1, 0, 0});
    EXPECT_TRUE(c->hasChanged);
    c->hasChanged = true;
    EXPECT_TRUE(c->hasChanged);
    // The flag is already true here and cannot show another move; the stamp still changes.
    uint64_t before = c->changeStamp();
    a->SetLocalPosition({3, 0, 0});
    EXPECT_NE(c->changeStamp(), before);
    EXPECT_TRUE(engine.CreateObject("e", c)->transform()->hasChanged == false);
}

// Move notices heard through the one hook, as the physics world hears them.
std::vector<Transform*> g_moved;
// A plain function has no state of its own, so it records into a global that the test empties
// before each set.
void HearMove(Transform* t) { g_moved.push_back(t); }

TEST_F(TransformTest, ASetThatChangesNothingIsToldLikeAMoveAndTheCachesStillHold) {
    Transform* d = engine.CreateObject("d", c)->transform();
    d->SetLocalPosition({0, 0, 2});
    // With no turns or scales in the chain this is exactly (1, 1, 3), which lets the loop compare
    // with == after the pose is worked out again.
    const Vector3 before = d->position();
    const Quaternion turned = d->rotation();
    Transform::Watch(d, 1);
    Transform::SetMoveHook(&HearMove);
    struct Case {
        const char* name;
        Transform* on;
        std::function<void(Transform*)> set;
    } cases[] = {
        {"local position", b, [](Transform* t) { t->SetLocalPosition(t->localPosition()); }},
        {"local rotation", a, [](Transform* t) { t->SetLocalRotation(t->localRotation()); }},
        {"local scale", b, [](Transform* t) { t->SetLocalScale(t->localScale()); }},
        {"world position at the root", a, [](Transform* t) { t->SetPosition(t->position()); }},
        {"world rotation at the root", a, [](Transform* t) { t->SetRotation(t->rotation()); }},
        {"both at the root", a, [](Transform* t) { t->SetPositionAndRotation(t->position(), t->rotation()); }},
        // Through a parent that stands square the local pose worked out again is the same one.
        {"world position through a parent", d, [](Transform* t) { t->SetPosition(t->position()); }},
        {"world rotation through a parent", d, [](Transform* t) { t->SetRotation(t->rotation()); }},
        {"both through a parent", d, [](Transform* t) { t->SetPositionAndRotation(t->position(), t->rotation()); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        d->hasChanged = false;
        const uint64_t stamp = d->changeStamp();
        g_moved.clear();
        Transform::NewNoticeRound();
        k.set(k.on);
        EXPECT_TRUE(d->hasChanged);
        EXPECT_GT(d->changeStamp(), stamp);
        // One notice, naming the transform that was set, even where the watched one is d further
        // down.
        EXPECT_EQ(g_moved, std::vector<Transform*>{k.on});
        EXPECT_EQ(d->position(), before);
        EXPECT_EQ(d->rotation(), turned);
    }
    // A real move after them still reaches the grandchild's caches.
    b->SetLocalPosition({0, 5, 0});
    EXPECT_NE(d->position(), before);
    // b, c and d are neither turned nor scaled, so the offsets of c and d, 1 + 2, simply add up to
    // 3 along z.
    ExpectNear(d->position(), a->TransformPoint(b->localPosition() + Vector3(0, 0, 3)));
    // The hook is static and outlives this test's engine, so it is taken off here and the watch on
    // d is given back.
    Transform::SetMoveHook(nullptr);
    Transform::Watch(d, -1);
}

TEST_F(TransformTest, RestNoticesFollowTheWatchedTransformThroughReparenting) {
    std::vector<Transform*> heard;
    // The hook lambda captures nothing and reaches the local list through this static pointer. The
    // hook must be removed before heard goes out of scope.
    static std::vector<Transform*>* sink = nullptr;
    sink = &heard;
    Transform::SetRestHook([](Transform* t) { sink->push_back(t); });
    Transform* other = engine.CreateObject("other")->transform();
    Transform::WatchRest(c, 1);
    // Watching c is counted on its ancestor too, which is how a move of a is known to concern it;
    // other has no watched descendant yet, so its move stays silent.
    EXPECT_EQ(a->restWatchers(), 1u);
    other->SetLocalPosition({1, 2, 3});
    EXPECT_TRUE(heard.empty());
    a->SetLocalPosition({2, 0, 0});
    EXPECT_EQ(heard, std::vector<Transform*>{a});
    heard.clear();
    c->SetParent(other);
    // Re-parenting carries the count from the old ancestor to the new one; otherwise a would go on
    // giving notices and other would give none.
    EXPECT_EQ(a->restWatchers(), 0u);
    EXPECT_EQ(other->restWatchers(), 1u);
    EXPECT_EQ(heard, std::vector<Transform*>{c}) << "the reparenting moves it";
    heard.clear();
    a->SetLocalPosition({3, 0, 0});
    EXPECT_TRUE(heard.empty());
    other->SetLocalPosition({0, 0, 0});
    EXPECT_EQ(heard, std::vector<Transform*>{other});
    // Every +1 needs its -1: the count on other returns to 0 and its moves fall silent again.
    Transform::WatchRest(c, -1);
    EXPECT_EQ(other->restWatchers(), 0u);
    heard.clear();
    other->SetLocalPosition({1, 0, 0});
    EXPECT_TRUE(heard.empty());
    Transform::SetRestHook(nullptr);
}

}  // namespace
