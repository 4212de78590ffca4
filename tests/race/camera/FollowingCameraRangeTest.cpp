// The following camera keeps the logs of its distance range: a range changed mid-race must move
// the camera to the new distance at once.

#include "race/CamFxFixture.h"
#include "race/camera/Followable.h"
#include "race/camera/FollowingCamera.h"

namespace {

class FollowingCameraRangeTest : public CamFxFixture {};

TEST_F(FollowingCameraRangeTest, ANewRangeTakesEffectOnTheNextFrame) {
    eng::SceneObject* target = engine->CreateObject("Ride");
    target->transform()->SetPosition({5, 2, 0});
    auto* followable = target->AddComponent<Followable>();
    eng::SceneObject* camObject = engine->CreateObject("Follow");
    auto* cam = camObject->AddComponent<eng::Camera>();
    cam->SetFieldOfView(60.0f);
    cam->SetEnabled(false);
    camObject->SetActive(false);
    auto* follow = camObject->AddComponent<FollowingCamera>();
    follow->Target = followable;
    follow->DistanceRange = {8.0f, 14.0f};
    follow->HorizonScreenArea = eng::Rect(0.0f, 0.0f, 0.3f, 0.3f);
    follow->PlayerScreenArea = eng::Rect(0.0f, 0.0f, 0.3f, 0.3f);
    camObject->SetActive(true);
    // At rest the camera stands at the range's near end behind the target.
    const struct {
        eng::Vector2 range;
        float z;
    } cases[] = {{{8.0f, 14.0f}, -8.0f}, {{5.0f, 9.0f}, -5.0f}, {{5.0f, 20.0f}, -5.0f}, {{12.0f, 12.0f}, -12.0f},
                 {{8.0f, 14.0f}, -8.0f}};
    for (const auto& c : cases) {
        follow->DistanceRange = c.range;
        engine->RunFrames(1);
        EXPECT_NEAR(camObject->transform()->position().z, c.z, 1e-3f) << c.range.x << ".." << c.range.y;
    }
}

}  // namespace
