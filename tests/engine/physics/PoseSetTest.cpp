// A body's position and rotation set in one call must leave the transform, Bullet's pose and every
// later read exactly as setting the position and then the rotation does: the rider is steered back
// onto its track this way every step, and races repeat to the digit.
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "engine/core/Transform.h"
#include "engine/physics/BulletUtil.h"
#include "engine/physics/PhysicsFixture.h"

using namespace physics_test;

namespace {

template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

bool SamePose(const btTransform& a, const btTransform& b) {
    for (int r = 0; r < 3; ++r)
        if (!SameBits(a.getBasis()[r], b.getBasis()[r])) return false;
    return SameBits(a.getOrigin(), b.getOrigin());
}

struct Twin {
    SceneObject* parent = nullptr;
    SceneObject* object = nullptr;
    Rigidbody* body = nullptr;
};

struct Case {
    const char* name;
    bool parented;    // under a turned, scaled, moving parent
    bool centre;      // a centre of mass of its own
    bool resting;     // kinematic and detecting nothing: out of Bullet
};

class PoseSet : public PhysicsTest, public ::testing::WithParamInterface<Case> {
protected:
    Twin Make(const char* name) {
        Twin t;
        const Case& c = GetParam();
        if (c.parented) {
            t.parent = engine.CreateObject((std::string(name) + "Parent").c_str());
            t.parent->transform()->SetPositionAndRotation({1.5f, -0.25f, 3.0f}, Quat::Euler(20, -35, 10));
            t.parent->transform()->SetLocalScale({1.25f, 0.8f, 1.1f});
        }
        t.object = engine.CreateObject(name, t.parent ? t.parent->transform() : nullptr);
        t.object->transform()->SetLocalPosition({0.3f, 2.0f, -0.7f});
        auto* cap = t.object->AddComponent<CapsuleCollider>();
        cap->SetHeight(0.8f);
        cap->SetRadius(0.2f);
        cap->SetCenter({0.0f, 0.1f, 0.05f});
        t.body = t.object->AddComponent<Rigidbody>();
        if (c.centre) t.body->SetCenterOfMass({0.05f, 0.2f, -0.03f});
        if (c.resting) {
            t.body->SetIsKinematic(true);
            t.body->SetDetectCollisions(false);
        }
        return t;
    }
};

TEST_P(PoseSet, OneCallGivesWhatThePositionThenTheRotationGive) {
    // The twins never step: they would meet. Each round gives both the same pose in Bullet (as a
    // step leaves it before the write-back), moves both parents alike and sets both.
    Twin a = Make("A"), b = Make("B");
    world->SyncTransforms();
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (int i = 0; i < 400; ++i) {
        SCOPED_TRACE("round " + std::to_string(i));
        Quaternion turn = Quat::Euler(u(rng) * 180, u(rng) * 180, u(rng) * 180);
        btTransform step(ToBt(turn), btVector3(u(rng) * 50, u(rng) * 5, u(rng) * 50));
        if (a.parent && i % 3 == 0) {
            Vector3 pp(u(rng) * 20, u(rng), u(rng) * 20);
            Quaternion pr = Quat::Euler(u(rng) * 90, u(rng) * 90, 0);
            a.parent->transform()->SetPositionAndRotation(pp, pr);
            b.parent->transform()->SetPositionAndRotation(pp, pr);
        }
        a.body->body()->setWorldTransform(step);
        b.body->body()->setWorldTransform(step);
        Vector3 p(u(rng) * 60, u(rng) * 6, u(rng) * 60);
        // Unnormalised, as a product of turns hands it over; now and then not finite.
        Quaternion q = Quat::Euler(u(rng) * 180, u(rng) * 180, u(rng) * 180) * (1.0f + u(rng) * 1e-3f);
        if (i % 50 == 7) p.y = nan;
        if (i % 50 == 19) q.z = std::numeric_limits<float>::infinity();
        a.body->SetPosition(p);
        a.body->SetRotation(q);
        b.body->SetPositionAndRotation(p, q);
        Transform* ta = a.object->transform();
        Transform* tb = b.object->transform();
        ASSERT_TRUE(SameBits(ta->localPosition(), tb->localPosition()));
        ASSERT_TRUE(SameBits(ta->localRotation(), tb->localRotation()));
        ASSERT_TRUE(SamePose(a.body->body()->getWorldTransform(), b.body->body()->getWorldTransform()));
        ASSERT_TRUE(SamePose(a.body->body()->getInterpolationWorldTransform(),
                             b.body->body()->getInterpolationWorldTransform()));
        // What a sync then makes of them (a pose it takes as stale would be worked out again).
        world->SyncTransforms();
        ASSERT_TRUE(SamePose(a.body->body()->getWorldTransform(), b.body->body()->getWorldTransform()));
        ASSERT_TRUE(SameBits(a.body->position(), b.body->position()));
        ASSERT_TRUE(SameBits(a.body->rotation(), b.body->rotation()));
        ASSERT_TRUE(SameBits(ta->position(), tb->position()));
        ASSERT_TRUE(SameBits(ta->rotation(), tb->rotation()));
    }
}

INSTANTIATE_TEST_SUITE_P(Bodies, PoseSet,
                         ::testing::Values(Case{"Root", false, false, false}, Case{"RootCentre", false, true, false},
                                           Case{"Parented", true, false, false},
                                           Case{"ParentedCentre", true, true, false},
                                           Case{"Resting", true, true, true}),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
