// The spring follower's step moves its object once for both halves; it must give to the bit what
// the linear half and then the angular half give, each moving the object itself, wherever its
// target is (its parent as in the rider, beside it, below it, or with the follower at the root).
#include <cstring>
#include <random>
#include <string>

#include "race/CamFxFixture.h"
#include "engine/core/Math.h"
#include "race/rider/SpringDynamics.h"

namespace {

template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

enum class Target { Parent, Beside, Below, FromRoot };

struct Case {
    const char* name;
    Target target;
};

class SpringStep : public CamFxFixture, public ::testing::WithParamInterface<Case> {
protected:
    struct Rig {
        eng::Transform* mover = nullptr;  // what the test jolts: the rider, or the target itself
        eng::Transform* target = nullptr;
        SpringDynamics* spring = nullptr;
    };
    Rig Make(const std::string& name) {
        Rig r;
        eng::Transform* rider = engine->CreateObject((name + "Rider").c_str())->transform();
        rider->SetPositionAndRotation({2.0f, 1.0f, -3.0f}, eng::Quat::Euler(5, 30, -8));
        rider->SetLocalScale({1.1f, 0.9f, 1.0f});
        Target t = GetParam().target;
        eng::Transform* parent = t == Target::FromRoot ? nullptr : rider;
        eng::SceneObject* o = engine->CreateObject((name + "SpringBody").c_str(), parent);
        o->transform()->SetLocalPosition({0.1f, 0.3f, -0.05f});
        r.mover = rider;
        r.target = rider;
        if (t == Target::Beside) {
            r.target = engine->CreateObject((name + "Anchor").c_str(), rider)->transform();
            r.target->SetLocalPosition({-0.2f, 0.25f, 0.1f});
            r.mover = r.target;
        } else if (t == Target::Below) {
            r.target = engine->CreateObject((name + "Seat").c_str(), o->transform())->transform();
            r.target->SetLocalPosition({0.037f, 0.113f, -0.021f});
            r.target->SetLocalRotation(eng::Quat::Euler(13, 27, -9));
        }
        r.spring = o->AddComponent<SpringDynamics>();
        r.spring->target = r.target;
        r.spring->linearLimit = 0.15f;
        r.spring->linearSpring = 12.0f;
        r.spring->linearDamping = 4.0f;
        r.spring->angularLimit = 0.3f;
        r.spring->angularSpring = 10.0f;
        r.spring->angularDamping = 4.0f;
        // The first step places the follower; from then on a step is the two halves.
        r.spring->FixedUpdate();
        return r;
    }
};

TEST_P(SpringStep, OneMoveForBothHalvesGivesWhatTheHalvesGiveInTurn) {
    Rig halves = Make("A"), whole = Make("B");
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    for (int i = 0; i < 500; ++i) {
        SCOPED_TRACE("step " + std::to_string(i));
        // Jolts, turns and drifts of the rider (or the anchor), as a ride over a track gives them.
        if (i % 4 != 3) {
            eng::Vector3 p = halves.mover->localPosition() + eng::Vector3(u(rng), u(rng), u(rng)) * (i % 9 == 0 ? 0.6f : 0.05f);
            eng::Quaternion q = halves.mover->localRotation() * eng::Quat::Euler(u(rng) * 12, u(rng) * 12, u(rng) * 12);
            for (Rig* r : {&halves, &whole}) {
                r->mover->SetLocalPosition(p);
                r->mover->SetLocalRotation(q);
            }
        }
        halves.spring->UpdateLPosition();
        halves.spring->UpdateAPosition();
        whole.spring->FixedUpdate();
        eng::Transform* a = halves.spring->transform();
        eng::Transform* b = whole.spring->transform();
        ASSERT_TRUE(SameBits(a->localPosition(), b->localPosition()));
        ASSERT_TRUE(SameBits(a->localRotation(), b->localRotation()));
        ASSERT_TRUE(SameBits(a->position(), b->position()));
        ASSERT_TRUE(SameBits(a->rotation(), b->rotation()));
        ASSERT_TRUE(SameBits(halves.spring->LocalPosition, whole.spring->LocalPosition));
        ASSERT_TRUE(SameBits(halves.spring->LocalRotation, whole.spring->LocalRotation));
        ASSERT_TRUE(SameBits(halves.spring->lVelocity, whole.spring->lVelocity));
        ASSERT_TRUE(SameBits(halves.spring->aVelocity, whole.spring->aVelocity));
    }
    // It lagged and moved all along: the comparison is not of objects standing still.
    EXPECT_GT(eng::Vec::Magnitude(whole.spring->lVelocity) + eng::Vec::Magnitude(whole.spring->aVelocity), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Targets, SpringStep,
                         ::testing::Values(Case{"Parent", Target::Parent}, Case{"Beside", Target::Beside},
                                           Case{"Below", Target::Below}, Case{"FromRoot", Target::FromRoot}),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
