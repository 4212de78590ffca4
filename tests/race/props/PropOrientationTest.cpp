// Props that hold their orientation: one keeps a fixed world rotation whatever its parent does, the
// other turns to face the race camera.

#include "race/CamFxFixture.h"
#include "race/DirectorFixture.h"
#include "engine/render/Camera.h"
#include "race/camera/MainCamera.h"
#include "race/props/TrackPropComponents.h"

namespace {

// An angle between the two, not equal components: the world rotation is worked out through the
// parent and picks up rounding.
bool Same(const eng::Quaternion& a, const eng::Quaternion& b) { return eng::Quat::Angle(a, b) < 0.05f; }

class GlobalRotationTest : public CamFxFixture {};

TEST_F(GlobalRotationTest, TheWorldRotationStaysWhileTheParentTurns) {
    eng::SceneObject* parent = engine->CreateObject("Spinner");
    eng::SceneObject* o = engine->CreateObject("Sign", parent->transform());
    auto* g = o->AddComponent<GlobalRotation>();
    g->rotation = eng::Vector3(0.0f, 45.0f, 0.0f);
    // Moving the parent counts as a change of the child's transform too; without a change the
    // component writes nothing, as the next test shows.
    parent->transform()->SetPosition(eng::Vector3(5.0f, 0.0f, 0.0f));  // placed on the track
    engine->RunFrames(1);
    const eng::Quaternion held = eng::Quat::Euler(0.0f, 45.0f, 0.0f);
    EXPECT_TRUE(Same(o->transform()->rotation(), held));
    for (float angle : {90.0f, 180.0f, 275.0f}) {
        // Turns about two axes, so keeping only the heading would not be enough.
        parent->transform()->SetRotation(eng::Quat::AngleAxis(angle, eng::Vector3(0, 1, 0)) *
                                         eng::Quat::AngleAxis(angle * 0.5f, eng::Vector3(1, 0, 0)));
        parent->transform()->SetPosition(eng::Vector3(angle, 0.0f, 0.0f));
        engine->RunFrames(1);
        EXPECT_TRUE(Same(o->transform()->rotation(), held)) << angle;
        // The component's own write changes the transform as well; if the flag stayed set, it
        // would write again in every frame.
        EXPECT_FALSE(o->transform()->hasChanged) << "the flag is cleared";
    }
}

TEST_F(GlobalRotationTest, WhileTheTransformStaysStillNothingIsWritten) {
    eng::SceneObject* o = engine->CreateObject("Sign");
    auto* g = o->AddComponent<GlobalRotation>();
    g->rotation = eng::Vector3(0.0f, 45.0f, 0.0f);
    o->transform()->SetPosition(eng::Vector3(5.0f, 0.0f, 0.0f));  // placed on the track
    engine->RunFrames(1);
    // The field alone changes here, which does not touch the transform, so the new angle waits
    // until the move below.
    g->rotation = eng::Vector3(0.0f, 90.0f, 0.0f);
    engine->RunFrames(2);
    EXPECT_TRUE(Same(o->transform()->rotation(), eng::Quat::Euler(0.0f, 45.0f, 0.0f))) << "no change seen, none made";
    o->transform()->SetPosition(eng::Vector3(1.0f, 0.0f, 0.0f));
    engine->RunFrames(1);
    EXPECT_TRUE(Same(o->transform()->rotation(), eng::Quat::Euler(0.0f, 90.0f, 0.0f)));
}

class BillboardTest : public DirectorFixture {};

TEST_F(BillboardTest, ItFacesTheCameraDirectorWithTheWorldUpAsUp) {
    eng::SceneObject* rig = engine->CreateObject("Race Camera");
    rig->AddComponent<eng::Camera>();
    level->MainCamera = rig->AddComponent<MainCamera>();
    eng::SceneObject* o = engine->CreateObject("Palm");
    o->transform()->SetPosition(eng::Vector3(2.0f, 1.0f, 0.0f));
    o->AddComponent<Billboard>();
    // The camera stands level along z, level along x, and then raised: the last offset (0, 5, -5)
    // makes the prop look 45 degrees upward.
    struct Case {
        eng::Vector3 camera;
    } cases[] = {{{2.0f, 1.0f, -10.0f}}, {{12.0f, 1.0f, 0.0f}}, {{2.0f, 6.0f, -5.0f}}};
    for (const Case& c : cases) {
        rig->transform()->SetPosition(c.camera);
        engine->RunFrames(1);
        const eng::Vector3 forward = eng::Vec::Normalize(c.camera - o->transform()->position());
        // A dot product of 0.9999 allows an error of about 0.8 degrees.
        EXPECT_GT(eng::Vec::Dot(o->transform()->forward(), forward), 0.9999f) << c.camera.x << "," << c.camera.z;
        // The right axis stays level while the forward axis may tilt, which is what the world up
        // as up means.
        EXPECT_NEAR(eng::Vec::Dot(o->transform()->right(), eng::Vector3(0, 1, 0)), 0.0f, 1e-4f) << "no roll";
    }
}

// A billboard turned 30 degrees, after two frames with nothing to face.
void ExpectBillboardKeepsItsTurn(eng::Engine& engine) {
    eng::SceneObject* o = engine.CreateObject("Palm");
    // A turn other than the identity, so that a billboard reset to no rotation would fail as well.
    const eng::Quaternion start = eng::Quat::Euler(0.0f, 30.0f, 0.0f);
    o->transform()->SetRotation(start);
    o->AddComponent<Billboard>();
    engine.RunFrames(2);
    EXPECT_TRUE(Same(o->transform()->rotation(), start));
}

TEST_F(BillboardTest, WithoutACameraDirectorItStaysAsItWas) {
    // The race director is there but holds no camera; the fixture below has no director at all,
    // which is a separate case to guard.
    level->MainCamera = nullptr;
    ExpectBillboardKeepsItsTurn(*engine);
}

class BillboardAlone : public CamFxFixture {};

TEST_F(BillboardAlone, InASceneWithoutARaceDirectorItDoesNothing) { ExpectBillboardKeepsItsTurn(*engine); }

}  // namespace
