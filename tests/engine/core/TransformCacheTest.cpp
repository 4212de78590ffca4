// Cached world poses against the same poses worked out from scratch: whatever moved, was re-parented,
// swapped or read in between, every world matrix, rotation, inverse conversion and lossy scale must
// be the one a fresh walk from the root gives, to the bit. The quaternion helpers' vector paths against their plain formulas.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Engine.h"

using namespace eng;

namespace {

// A child's world matrix from its parent's, written out term by term as the plain formula reads:
// the columns of R * S, then each column and the position carried through the parent's matrix.
Matrix4x4 ReferenceWorld(const Transform* t) {
    const Quaternion q = t->localRotation();
    const Vector3 s = t->localScale();
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    Vector3 c0(1.0f - 2.0f * (yy + zz), 2.0f * (xy + wz), 2.0f * (xz - wy));
    Vector3 c1(2.0f * (xy - wz), 1.0f - 2.0f * (xx + zz), 2.0f * (yz + wx));
    Vector3 c2(2.0f * (xz + wy), 2.0f * (yz - wx), 1.0f - 2.0f * (xx + yy));
    if (s.x != 1.0f || s.y != 1.0f || s.z != 1.0f) {
        c0 *= s.x;
        c1 *= s.y;
        c2 *= s.z;
    }
    const Vector3 p = t->localPosition();
    Matrix4x4 m;
    if (!t->parent()) {
        m[0] = Vector4(c0, 0.0f);
        m[1] = Vector4(c1, 0.0f);
        m[2] = Vector4(c2, 0.0f);
        m[3] = Vector4(p, 1.0f);
        return m;
    }
    const Matrix4x4 pm = ReferenceWorld(t->parent());
    m[0] = pm[0] * c0.x + pm[1] * c0.y + pm[2] * c0.z;
    m[1] = pm[0] * c1.x + pm[1] * c1.y + pm[2] * c1.z;
    m[2] = pm[0] * c2.x + pm[1] * c2.y + pm[2] * c2.z;
    m[3] = pm[0] * p.x + pm[1] * p.y + pm[2] * p.z + pm[3];
    return m;
}

// The library's own product, parent first.
Quaternion ReferenceRotation(const Transform* t) {
    if (!t->parent()) return t->localRotation();
    return ReferenceRotation(t->parent()) * t->localRotation();
}

// Back from the world, level by level from the root: each level's inverse rotation, then a
// quotient by every axis of its scale (0 on an axis of scale 0).
Vector3 Unscale(const Transform* t, const Vector3& d) {
    const Vector3 s = t->localScale();
    return Vector3(s.x != 0 ? d.x / s.x : 0, s.y != 0 ? d.y / s.y : 0, s.z != 0 ? d.z / s.z : 0);
}
Vector3 ReferenceInversePoint(const Transform* t, const Vector3& p) {
    const Vector3 local = t->parent() ? ReferenceInversePoint(t->parent(), p) : p;
    return Unscale(t, Quat::Inverse(t->localRotation()) * (local - t->localPosition()));
}
Vector3 ReferenceInverseVector(const Transform* t, const Vector3& v) {
    const Vector3 local = t->parent() ? ReferenceInverseVector(t->parent(), v) : v;
    return Unscale(t, Quat::Inverse(t->localRotation()) * local);
}
Vector3 ReferenceLossyScale(const Transform* t) {
    Vector3 s = t->localScale();
    for (const Transform* p = t->parent(); p; p = p->parent()) s *= p->localScale();
    return s;
}

float Bits(uint32_t u) {
    float f;
    std::memcpy(&f, &u, sizeof f);
    return f;
}

class TransformCacheTest : public ::testing::Test {
protected:
    // Random rotations, not always of unit length, with exact zeros and negative zeros among them.
    Quaternion RandomRotation() {
        std::uniform_real_distribution<float> u(-1.0f, 1.0f);
        Quaternion q(u(rng), u(rng), u(rng), u(rng));
        if (rng() % 4 == 0) q.x = 0.0f;
        if (rng() % 6 == 0) q.z = -0.0f;
        return rng() % 3 ? Quat::Normalize(q) : q;
    }
    Vector3 RandomVector(float lo, float hi) {
        std::uniform_real_distribution<float> u(lo, hi);
        return {u(rng), u(rng), u(rng)};
    }
    Vector3 RandomScale() {
        if (rng() % 2) return Vector3(1.0f);
        Vector3 s = RandomVector(0.5f, 2.0f);
        if (rng() % 4 == 0) s.y = -s.y;  // a mirror
        // Exactly 1 on some axes only, or -1 (the unit test on the scale looks at every axis).
        if (rng() % 3 == 0) s[static_cast<int>(rng() % 3)] = 1.0f;
        if (rng() % 3 == 0) s[static_cast<int>(rng() % 3)] = 1.0f;
        if (rng() % 8 == 0) s[static_cast<int>(rng() % 3)] = -1.0f;
        return s;
    }
    Transform* Pick() { return nodes[rng() % nodes.size()]->transform(); }

    static constexpr Vector3 kProbe{0.7f, -1.3f, 2.9f};
    void ExpectFresh(const char* after, int round) {
        for (SceneObject* o : nodes) {
            const Transform* t = o->transform();
            ASSERT_TRUE(SameBits(t->localToWorldMatrix(), ReferenceWorld(t)))
                << o->name() << " matrix after " << after << " in round " << round;
            ASSERT_TRUE(SameBits(t->rotation(), ReferenceRotation(t)))
                << o->name() << " rotation after " << after << " in round " << round;
            ASSERT_TRUE(SameBits(t->InverseTransformPoint(kProbe), ReferenceInversePoint(t, kProbe)))
                << o->name() << " inverse point after " << after << " in round " << round;
            ASSERT_TRUE(SameBits(t->InverseTransformVector(kProbe), ReferenceInverseVector(t, kProbe)))
                << o->name() << " inverse vector after " << after << " in round " << round;
            ASSERT_TRUE(SameBits(t->lossyScale(), ReferenceLossyScale(t)))
                << o->name() << " lossy scale after " << after << " in round " << round;
        }
    }

    Engine engine;
    std::mt19937 rng{29};
    std::vector<SceneObject*> nodes;
};

TEST_F(TransformCacheTest, CachedWorldPosesMatchAFreshWalkThroughEveryKindOfChange) {
    // Two chains deep enough to run past the room the walk keeps on its stack, and a bushy tree.
    for (int i = 0; i < 80; ++i) {
        Transform* parent = nullptr;
        if (i > 0 && i != 40) parent = i < 60 ? nodes.back()->transform() : nodes[rng() % nodes.size()]->transform();
        nodes.push_back(engine.CreateObject("n" + std::to_string(i), parent));
        Transform* t = nodes.back()->transform();
        t->SetLocalPosition(RandomVector(-2.0f, 2.0f));
        t->SetLocalRotation(RandomRotation());
        t->SetLocalScale(RandomScale());
    }
    ExpectFresh("building", 0);
    const char* names[] = {"a local position", "a local rotation", "a local scale", "the same local pose",
                           "a world position", "a world rotation", "a world pose", "a re-parenting",
                           "a swap of the transform", "a turn about a point", "a sibling reorder",
                           "a new child left where it was made"};
    for (int round = 1; round <= 1500; ++round) {
        // Read a few poses first, so that caches hold at random places when the change comes.
        for (int r = 0, n = static_cast<int>(rng() % 6); r < n; ++r) {
            Transform* t = Pick();
            if (rng() % 2) (void)t->position();
            else (void)t->rotation();
        }
        const int kind = static_cast<int>(rng() % 12);
        Transform* t = Pick();
        switch (kind) {
        case 0: t->SetLocalPosition(RandomVector(-2.0f, 2.0f)); break;
        case 1: t->SetLocalRotation(RandomRotation()); break;
        case 2: t->SetLocalScale(RandomScale()); break;
        case 3: t->SetLocalRotation(Quaternion(t->localRotation())); break;
        case 4: t->SetPosition(RandomVector(-5.0f, 5.0f)); break;
        case 5: t->SetRotation(RandomRotation()); break;
        case 6: t->SetPositionAndRotation(RandomVector(-5.0f, 5.0f), RandomRotation()); break;
        case 7: {
            Transform* to = Pick();
            if (to == t || to->IsChildOf(t)) to = nullptr;
            t->SetParent(to, rng() % 2 == 0);
            break;
        }
        case 8:
            t->gameObject()->ReplaceTransform<Transform>();
            break;
        case 9: t->RotateAround(RandomVector(-1.0f, 1.0f), RandomVector(-1.0f, 1.0f), 37.0f); break;
        case 10: t->SetAsFirstSibling(); break;
        case 11: nodes.push_back(engine.CreateObject("m" + std::to_string(round), t)); break;
        }
        ExpectFresh(names[kind], round);
    }
}

TEST_F(TransformCacheTest, AMoveReachesDescendantsBelowAnAlreadyStaleTransform) {
    Transform* a = engine.CreateObject("a")->transform();
    Transform* b = engine.CreateObject("b", a)->transform();
    Transform* c = engine.CreateObject("c", b)->transform();
    c->SetLocalPosition({0, 0, 1});
    (void)c->position();
    // b is stale and c below it too; moving b again, then a, must still reach c.
    b->SetLocalPosition({0, 1, 0});
    b->SetLocalPosition({0, 2, 0});
    a->SetLocalRotation(Quat::Euler(0, 90, 0));
    EXPECT_TRUE(SameBits(c->localToWorldMatrix(), ReferenceWorld(c)));
    EXPECT_TRUE(SameBits(c->rotation(), ReferenceRotation(c)));
    // Only the rotation read: the matrices below stay stale, and the next move must still reach them.
    (void)c->rotation();
    a->SetLocalPosition({3, 0, 0});
    EXPECT_TRUE(SameBits(c->localToWorldMatrix(), ReferenceWorld(c)));
    // Only the matrix read: the rotations below stay stale.
    a->SetLocalRotation(Quat::Euler(10, 0, 0));
    (void)c->position();
    a->SetLocalRotation(Quat::Euler(0, 0, 30));
    EXPECT_TRUE(SameBits(c->rotation(), ReferenceRotation(c)));
    EXPECT_TRUE(SameBits(c->localToWorldMatrix(), ReferenceWorld(c)));
}

TEST_F(TransformCacheTest, AnObjectMadeUnderAMovedParentStandsWhereTheParentPutsIt) {
    Transform* a = engine.CreateObject("a")->transform();
    a->SetPositionAndRotation({1, 2, 3}, Quat::Euler(0, 90, 0));
    (void)a->position();
    Transform* b = engine.CreateObject("b", a)->transform();
    EXPECT_TRUE(SameBits(b->localToWorldMatrix(), ReferenceWorld(b)));
    EXPECT_TRUE(SameBits(b->rotation(), ReferenceRotation(b)));
    // A new root keeps the identity it starts with until it moves.
    Transform* r = engine.CreateObject("r")->transform();
    EXPECT_TRUE(SameBits(r->localToWorldMatrix(), ReferenceWorld(r)));
    r->SetLocalPosition({0, 0, 5});
    EXPECT_TRUE(SameBits(r->localToWorldMatrix(), ReferenceWorld(r)));
}

TEST(QuaternionVectorPaths, NormalizeAndInverseGiveThePlainFormulasBits) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<Quaternion> cases = {
        {1, 0, 0, 0},           {0.5f, 0.5f, 0.5f, 0.5f},  {0.1f, -0.2f, 0.3f, -0.9f}, {-0.0f, 0.0f, -0.0f, 1.0f},
        {3, 4, 12, 84},         {1e-20f, 0, 0, 0},          {0, 0, 0, 0},               {1e-4f, 1e-4f, 0, 0},
        {1e18f, 1e18f, 0, 1},   {Bits(1), 0, 0, Bits(7)},   {inf, 0, 0, 0},             {nan, 0.5f, 0.5f, 0.5f},
        {0.7071068f, 0, 0.7071068f, 0},
    };
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-3.0f, 3.0f);
    for (int i = 0; i < 2000; ++i) cases.emplace_back(u(rng), u(rng), u(rng), u(rng));
    for (const Quaternion& q : cases) {
        float m = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
        Quaternion n = m < std::numeric_limits<float>::epsilon() ? Quat::Identity()
                                                                 : Quaternion(q.w / m, q.x / m, q.y / m, q.z / m);
        EXPECT_TRUE(SameBits(Quat::Normalize(q), n)) << q.w << " " << q.x << " " << q.y << " " << q.z;
        EXPECT_TRUE(SameBits(Quat::Inverse(q), glm::inverse(q))) << q.w << " " << q.x << " " << q.y << " " << q.z;
    }
}

TEST(QuaternionVectorPaths, AChildsWorldRotationIsTheLibrarysProductToTheBit) {
    Engine engine;
    Transform* p = engine.CreateObject("p")->transform();
    Transform* c = engine.CreateObject("c", p)->transform();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<std::pair<Quaternion, Quaternion>> cases = {
        {{1, 0, 0, 0}, {1, 0, 0, 0}},
        {{-0.0f, 0.0f, -0.0f, 0.0f}, {0.0f, -0.0f, 0.0f, -0.0f}},
        {{0.5f, -0.5f, 0.5f, -0.5f}, {0.1f, 0.2f, 0.3f, 0.4f}},
        {{nan, 0, 0, 0}, {1, 0, 0, 0}},
        {{1, 0, 0, 0}, {0, -nan, 0, 0}},
        {{1e30f, 1e30f, 0, 0}, {1e30f, -1e30f, 1, 1}},
    };
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> u(-2.0f, 2.0f);
    for (int i = 0; i < 2000; ++i)
        cases.push_back({Quaternion(u(rng), u(rng), u(rng), u(rng)), Quaternion(u(rng), u(rng), u(rng), u(rng))});
    for (const auto& [a, b] : cases) {
        p->SetLocalRotation(a);
        c->SetLocalRotation(b);
        EXPECT_TRUE(SameBits(c->rotation(), a * b)) << a.w << " " << a.x << " " << b.w << " " << b.x;
    }
}

}  // namespace
