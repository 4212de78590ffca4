// The fountain's drop is a template spawned again and again in a race: every copy carries the
// values its file gives, as the first one does.

#include "race/RaceFixture.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/SceneFile.h"
#include "engine/physics/Rigidbody.h"
#include "race/props/TrackPropComponents.h"

namespace {

class TemplateCopiesTest : public RaceFixture {};

TEST_F(TemplateCopiesTest, EveryDropCarriesItsFilesValues) {
    auto drop = eng::Templates::Load("IPSpecific/Track Data/Pieces/FountainDrop");
    ASSERT_TRUE(drop);
    for (int copy = 0; copy < 3; ++copy) {
        SCOPED_TRACE(copy);
        eng::SceneObject* o = eng::Templates::Instantiate(*drop, nullptr, false);
        ASSERT_NE(o, nullptr);
        auto* body = o->GetComponent<eng::Rigidbody>();
        ASSERT_NE(body, nullptr);
        EXPECT_FLOAT_EQ(body->mass(), 0.2f);
        EXPECT_FLOAT_EQ(body->drag(), 0.1f);
        auto* end = o->GetComponent<SelfDestruction>();
        ASSERT_NE(end, nullptr);
        EXPECT_FLOAT_EQ(end->Delay, 1.6f);
        auto* trail = o->GetComponentInChildren<eng::ParticleSystem>();
        ASSERT_NE(trail, nullptr);
        EXPECT_EQ(trail->main.maxParticles, 240);
        EXPECT_FLOAT_EQ(trail->main.startLifetime.max, 0.5f);
        EXPECT_FLOAT_EQ(trail->shape.angle, 40.0f);
        EXPECT_EQ(o->tag(), "IgnoreForces");
    }
}

}  // namespace
