// What a step writes back to transforms: simulated bodies and kinematic bodies given a target, parents
// before their descendants; kinematic bodies with no target stay where their transforms put them.
#include <string>
#include <vector>

#include "engine/physics/PhysicsFixture.h"

using namespace physics_test;

namespace {

// A chain link0 <- link1 <- ... of bodies of the kinds in the row, one step: each simulated link must
// end where its own velocity took it and each targeted one at its target (both written after the links
// above them), each idle kinematic link where the links above carried it.
struct ChainCase {
    const char* name;
    std::vector<char> kinds;  // 's' simulated, 'm' kinematic with a move target, 'k' kinematic, idle
};

class WriteBackChain : public PhysicsTest, public ::testing::WithParamInterface<ChainCase> {};

TEST_P(WriteBackChain, EachLinkEndsWhereItsOwnMotionTookIt) {
    const std::vector<char>& kinds = GetParam().kinds;
    std::vector<SceneObject*> chain;
    std::vector<Rigidbody*> bodies;
    for (size_t i = 0; i < kinds.size(); ++i) {
        chain.push_back(Sphere(("link" + std::to_string(i)).c_str(), {0, 10.0f * static_cast<float>(i), 0}, 0.2f, false));
    }
    // Registered deepest first, so the world's list is the reverse of the write order.
    bodies.resize(kinds.size());
    for (size_t i = kinds.size(); i-- > 0;) {
        bodies[i] = chain[i]->AddComponent<Rigidbody>();
        bodies[i]->SetUseGravity(false);
        bodies[i]->SetIsKinematic(kinds[i] != 's');
    }
    for (size_t i = 1; i < chain.size(); ++i) chain[i]->transform()->SetParent(chain[i - 1]->transform(), true);
    Steps(1);
    // Where each link should be after one more step (0.01 s), worked out from the root down.
    std::vector<Vector3> want(kinds.size());
    Vector3 carried(0.0f);  // how far the links above moved this one
    for (size_t i = 0; i < kinds.size(); ++i) {
        Vector3 start = chain[i]->transform()->position();
        if (kinds[i] == 's') {
            bodies[i]->SetVelocity({static_cast<float>(i + 1), 0, 0});
            want[i] = start + Vector3(0.01f * static_cast<float>(i + 1), 0, 0);
        } else if (kinds[i] == 'm') {
            want[i] = start + Vector3(0, 0, 0.5f * static_cast<float>(i + 1));
            bodies[i]->MovePosition(want[i]);
        } else {
            want[i] = start + carried;
        }
        carried = want[i] - start;
    }
    Steps(1);
    for (size_t i = 0; i < kinds.size(); ++i) {
        Vector3 p = chain[i]->transform()->position();
        EXPECT_NEAR(p.x, want[i].x, 1e-4f) << i;
        EXPECT_NEAR(p.y, want[i].y, 1e-4f) << i;
        EXPECT_NEAR(p.z, want[i].z, 1e-4f) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, WriteBackChain,
    ::testing::Values(ChainCase{"AllSimulated", {'s', 's', 's', 's'}},
                      ChainCase{"TargetUnderSimulated", {'s', 'm', 's'}},
                      ChainCase{"IdleKinematicBetween", {'s', 'k', 's', 'k'}},
                      ChainCase{"TargetsAndIdle", {'m', 'k', 'm', 's'}},
                      ChainCase{"IdleRootCarriesNothing", {'k', 's', 'm'}}),
    [](const ::testing::TestParamInfo<ChainCase>& info) { return std::string(info.param.name); });

}  // namespace
