// The character's head sweeps its sphere, each physics step, along the way it went since the step
// before, and ends the race as a head hit when it meets something of its layers: a wall on one leg
// of its way hits, a wall only on the straight line from its first place to its last does not.
#include <ostream>
#include <string>

#include "race/DirectorFixture.h"
#include "engine/core/Layers.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"

namespace {

struct SweepCase {
    const char* name;
    eng::Vector3 wall;
    const char* wallLayer;
    float headRadius;  // 0: a head without a sphere
    bool hits;
};
void PrintTo(const SweepCase& c, std::ostream* os) { *os << c.name; }

class HeadSweep : public DirectorFixture, public ::testing::WithParamInterface<SweepCase> {};

TEST_P(HeadSweep, MeetsWhatLiesOnAStepsWay) {
    const SweepCase& c = GetParam();
    Play();
    auto* head = engine->FindObjectOfType<CharacterHead>();
    ASSERT_NE(head, nullptr);
    head->gameObject()->SetLayer(eng::LayerMask::NameToLayer("Character"));
    head->Layers = eng::LayerMask::GetMask({"Obstacle"});
    if (c.headRadius > 0.0f) {
        auto* sphere = head->gameObject()->AddComponent<eng::SphereCollider>();
        sphere->SetRadius(c.headRadius);
        head->colliderComponent = sphere;
    }
    eng::SceneObject* wall = engine->CreateObject("Wall");
    wall->SetLayer(eng::LayerMask::NameToLayer(c.wallLayer));
    wall->AddComponent<eng::BoxCollider>()->SetSize(eng::Vector3(0.2f));
    wall->transform()->SetPosition(c.wall);
    // Two legs at a right angle: up, then across; the corner they cut holds no leg.
    eng::Transform* t = head->transform();
    t->SetPosition(eng::Vector3(0.0f));
    head->FixedUpdate();
    for (const eng::Vector3& p : {eng::Vector3(0.0f, 2.0f, 0.0f), eng::Vector3(2.0f, 2.0f, 0.0f)}) {
        t->SetPosition(p);
        head->FixedUpdate();
    }
    EXPECT_EQ(!character->IsAlive, c.hits);
    EXPECT_EQ(level->GameState == GameState::Playing, !c.hits);
}

INSTANTIATE_TEST_SUITE_P(
    Walls, HeadSweep,
    ::testing::Values(SweepCase{"OnTheSecondLeg", {1.0f, 2.0f, 0.0f}, "Obstacle", 0.1f, true},
                      SweepCase{"OnTheFirstLeg", {0.0f, 1.0f, 0.0f}, "Obstacle", 0.1f, true},
                      SweepCase{"OnTheCutCorner", {1.0f, 1.0f, 0.0f}, "Obstacle", 0.1f, false},
                      SweepCase{"OfAnotherLayer", {1.0f, 2.0f, 0.0f}, "Default", 0.1f, false},
                      SweepCase{"ForAHeadWithoutASphere", {1.0f, 2.0f, 0.0f}, "Obstacle", 0.0f, false}),
    [](const ::testing::TestParamInfo<SweepCase>& info) { return std::string(info.param.name); });

}  // namespace
