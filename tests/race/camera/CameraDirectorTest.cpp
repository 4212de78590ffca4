// The camera director: cuts and cross-fades between target cameras, the slow-motion warps and the
// physics step they set, the shake, the following camera's framing, the fixed time step holder.

#include "race/CamFxFixture.h"
#include "engine/anim/AnimationCurve.h"
#include "engine/core/Log.h"
#include "race/camera/Followable.h"
#include "race/camera/FollowingCamera.h"
#include "race/camera/MainCamera.h"
#include "race/TimeStepChangerScript.h"

namespace {

using Curve = MainCamera::FadeCurve;

// Halfway between A and B lies x 5 with a field of view of 60. The rig's own 50 degrees belong to
// neither target, so a view the director has not written can be told apart.
class CameraDirector : public CamFxFixture {
protected:
    void SetUp() override {
        CamFxFixture::SetUp();
        eng::SceneObject* rig = engine->CreateObject("Rig");
        rig->AddComponent<eng::Camera>()->SetFieldOfView(50.0f);
        director = rig->AddComponent<MainCamera>();
        director->blendTransform = rig->transform();
        a = TargetCamera("A", {0, 0, 0}, 40.0f);
        b = TargetCamera("B", {10, 0, 0}, 80.0f);
        engine->RunFrames(1);
    }
    eng::Vector3 Rig() const { return director->blendTransform->position(); }

    MainCamera* director = nullptr;
    eng::Camera *a = nullptr, *b = nullptr;
};

TEST_F(CameraDirector, TheDirectorTakesItsOwnCameraWhenNoneIsSet) {
    EXPECT_EQ(director->Camera.Get(), director->GetComponent<eng::Camera>());
}

// EaseIn squares the fraction, 0.5 to 0.25, and EaseOut mirrors it, 1 - 0.25 = 0.75. Smooth gives
// 0.1 at 0.25, which fits t*t / (t*t + (1-t)*(1-t)) = 0.0625 / 0.625. A value outside the known
// curves, here 9, is treated as Linear.
TEST_F(CameraDirector, FadeCurvesMapTheFadeFractionToAWeight) {
    struct Case {
        Curve curve;
        float t, weight;
    } cases[] = {{Curve::Linear, 0.25f, 0.25f},  {Curve::EaseIn, 0.5f, 0.25f},   {Curve::EaseOut, 0.5f, 0.75f},
                 {Curve::Smooth, 0.5f, 0.5f},    {Curve::Smooth, 0.25f, 0.1f},   {Curve::Smooth, 1.0f, 1.0f},
                 {static_cast<Curve>(9), 0.3f, 0.3f}};
    for (const Case& c : cases)
        EXPECT_NEAR(MainCamera::Blender::ApplyCurve(c.t, c.curve), c.weight, 1e-5f) << static_cast<int>(c.curve) << " " << c.t;
}

TEST_F(CameraDirector, ACutAtOnceSnapsToTheTargetAndKeepsTheRigOnItWhileItMoves) {
    director->SetCamera(a, 0.0f, Curve::Linear);
    // Moved after the cut but before the frame: the rig must go where the target is when the frame
    // runs, not where it stood at the call.
    a->transform()->SetPosition({3, 4, 5});
    engine->RunFrames(1);
    EXPECT_EQ(Rig(), eng::Vector3(3, 4, 5));
    EXPECT_FLOAT_EQ(director->Camera->fieldOfView(), 40.0f);
    a->transform()->SetPosition({6, 4, 5});
    engine->RunFrames(1);
    EXPECT_EQ(Rig(), eng::Vector3(6, 4, 5));
    EXPECT_EQ(director->blenders.size(), 1u);
}

TEST_F(CameraDirector, ASmoothFadeIsHalfwayAfterHalfItsTimeAndDropsTheOlderCutOnceDone) {
    director->SetCamera(a, 0.0f, Curve::Smooth);
    engine->RunFrames(1);
    director->SetCamera(b, 2.0f, Curve::Smooth);
    // Ten frames make 1 s, half of the 2 s fade. Smooth's weight there is 0.5, so x is halfway
    // from 0 to 10 and the field of view halfway from 40 to 80.
    engine->RunFrames(10);  // 1 s of game time
    EXPECT_NEAR(Rig().x, 5.0f, 0.01f);
    EXPECT_NEAR(director->Camera->fieldOfView(), 60.0f, 0.05f);
    EXPECT_EQ(director->blenders.size(), 2u) << "A stays until B has completed";
    engine->RunFrames(10);
    EXPECT_NEAR(Rig().x, 10.0f, 1e-4f);
    ASSERT_EQ(director->blenders.size(), 1u);
    EXPECT_EQ(director->blenders[0].Camera.Get(), b);
}

TEST_F(CameraDirector, ACutAtOnceAfterAFadeInTheSameFrameDropsBothOlderCuts) {
    eng::Camera* c = TargetCamera("C", {0, 7, 0});
    director->SetCamera(a, 0.0f, Curve::Smooth);
    engine->RunFrames(1);
    director->SetCamera(b, 1.0f, Curve::Smooth);
    // The cut to C is complete on the first frame, and a completed cut drops what is older, the
    // fade to B included, although that one is far from done.
    director->SetCamera(c, 0.0f, Curve::Smooth);
    engine->RunFrames(1);
    ASSERT_EQ(director->blenders.size(), 1u);
    EXPECT_EQ(director->blenders[0].Camera.Get(), c);
    EXPECT_EQ(Rig(), eng::Vector3(0, 7, 0));
}

TEST_F(CameraDirector, ACutToAMissingCameraNeverCompletesNorMovesTheRig) {
    director->SetCamera(a, 0.0f, Curve::Smooth);
    engine->RunFrames(1);
    // A zero-length cut to a real camera completes in its first frame. Without a camera it stays
    // incomplete, so it cannot drop A, and both remain in the list until the cut to B completes.
    director->SetCamera(nullptr, 0.0f, Curve::Smooth);
    a->transform()->SetPosition({1, 2, 3});
    engine->RunFrames(3);
    EXPECT_EQ(Rig(), eng::Vector3(1, 2, 3)) << "the completed cut to A still holds the rig";
    EXPECT_EQ(director->blenders.size(), 2u);
    director->SetCamera(b, 0.0f, Curve::Smooth);
    engine->RunFrames(1);
    EXPECT_EQ(director->blenders.size(), 1u) << "a newer completed cut drops it";
}

// Scales multiply, 0.5 x 0.4 = 0.2, and the physics step is 0.01 times the scale: 0.002. A scale
// of 0.05 would give 0.0005, which is raised to 0.001.
TEST_F(CameraDirector, WarpsMultiplyIntoTheTimeScaleAndTheStepNeverFallsBelowAMillisecond) {
    struct Case {
        std::vector<float> values;
        float scale, step;
    } cases[] = {{{0.5f, 0.4f}, 0.2f, 0.002f}, {{0.05f}, 0.05f, 0.001f}, {{1.0f}, 1.0f, 0.01f}};
    for (const Case& c : cases) {
        // The 5 s warps of the case before would still be running and would multiply into this
        // one.
        director->Reset();
        for (float v : c.values) director->WarpTime(eng::AnimationCurve::Constant(0.0f, 5.0f, v));
        engine->RunFrames(1);
        EXPECT_NEAR(eng::Time::timeScale(), c.scale, 1e-6f);
        EXPECT_NEAR(eng::Time::fixedDeltaTime(), c.step, 1e-7f);
    }
}

TEST_F(CameraDirector, AFinishedWarpLeavesItsLastValueInForce) {
    director->WarpTime(eng::AnimationCurve::Linear(0.0f, 0.2f, 0.5f, 0.3f));
    engine->RunFrames(8);  // real time runs past the curve's end
    EXPECT_TRUE(director->timeWarps.empty());
    EXPECT_NEAR(eng::Time::timeScale(), 0.3f, 1e-5f);
    // The 0.3 left behind is not a factor for the next warp: multiplied in, it would hold the
    // result at 0.3 and time would not get back to 1.
    director->WarpTime(eng::AnimationCurve::Linear(0.0f, 0.2f, 0.3f, 1.0f));
    engine->RunFrames(8);
    EXPECT_NEAR(eng::Time::timeScale(), 1.0f, 1e-5f);
}

TEST_F(CameraDirector, WhilePausedWarpsRunOutOnRealTimeButNothingIsWritten) {
    director->WarpTime(eng::AnimationCurve::Constant(0.0f, 0.3f, 0.5f));
    GameController::PauseGame();
    // The warp lasts 0.3 s and the six frames 0.6 s, so it ends during the pause; the step must
    // still be the one read here.
    const float step = eng::Time::fixedDeltaTime();
    engine->RunFrames(6);
    EXPECT_TRUE(director->timeWarps.empty()) << "dropped while paused";
    EXPECT_EQ(eng::Time::timeScale(), 0.0f);
    EXPECT_EQ(eng::Time::fixedDeltaTime(), step);
}

TEST_F(CameraDirector, AWarpWithoutACurveWarnsAndOneWithASingleKeyIsIgnored) {
    eng::LogCapture log;
    director->WarpTime(nullptr);
    // A single key spans no time, so there is nothing to play.
    director->WarpTime(eng::AnimationCurve({eng::Keyframe(0.0f, 0.5f)}));
    EXPECT_TRUE(director->timeWarps.empty());
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "timeCurve == null"));
}

TEST_F(CameraDirector, ResetRestoresTheTimeAndEmptiesEveryList) {
    director->SetCamera(a, 1.0f, Curve::Linear);
    director->Shake(MainCamera::Shaker(2.0f, 1.0f, 1.0f, 1.0f));
    director->WarpTime(eng::AnimationCurve::Constant(0.0f, 5.0f, 0.5f));
    // One frame lets the warp write its 0.5 before the pause sets the scale to 0, so Reset has
    // both to undo.
    engine->RunFrames(1);
    GameController::PauseGame();
    director->Reset();
    EXPECT_TRUE(director->blenders.empty() && director->shakers.empty() && director->timeWarps.empty());
    EXPECT_FALSE(GameController::IsPaused());
    EXPECT_EQ(eng::Time::timeScale(), 1.0f);
    EXPECT_EQ(eng::Time::fixedDeltaTime(), 0.01f);
}

TEST_F(CameraDirector, AShakeRisesFromNothingAndIsDoneOnceItHasDiedDown) {
    MainCamera::Shaker shake(eng::Vector3(10.0f), eng::Vector3(3.0f), 4.0f, 1.0f);
    EXPECT_GE(shake.Offset, 0.0f);
    EXPECT_LE(shake.Offset, 100.0f);
    EXPECT_TRUE(eng::Quat::Angle(shake.Evaluate(), eng::Quat::Identity()) < 1e-3f) << "no attack yet";
    EXPECT_FALSE(shake.IsDone);
    engine->RunFrames(60);  // 6 s: |(10, 10, 10) x 2^-6| is below the threshold
    // IsDone is brought up to date by Evaluate, and no director evaluates this shaker. The
    // strength halves each second: |(10, 10, 10)| is about 17.3, and 17.3 / 64 leaves about 0.27
    // after 6 s.
    shake.Evaluate();
    EXPECT_TRUE(shake.IsDone);
}

TEST_F(CameraDirector, TheShakeTransformIsHeldStraight) {
    eng::SceneObject* shakeObject = engine->CreateObject("Shake", director->transform());
    director->shakeTransform = shakeObject->transform();
    shakeObject->transform()->SetLocalRotation(eng::Quat::Euler(10, 20, 30));
    engine->RunFrames(1);
    EXPECT_EQ(shakeObject->transform()->localRotation(), eng::Quat::Identity());
}

TEST_F(CameraDirector, AStepHolderKeepsItsStep) {
    auto* holder = engine->CreateObject("Holder")->AddComponent<TimeStepChangerScript>();
    engine->RunFrames(1);
    EXPECT_FLOAT_EQ(eng::Time::fixedDeltaTime(), 0.03f);
    // A step written by someone else must be overwritten on the next frame; a holder that set its
    // step just once at the start would fail here.
    eng::Time::SetFixedDeltaTime(0.005f);
    engine->RunFrames(1);
    EXPECT_FLOAT_EQ(eng::Time::fixedDeltaTime(), 0.03f);
    engine->DestroyImmediate(holder->gameObject());
    EXPECT_FLOAT_EQ(eng::Time::fixedDeltaTime(), 0.03f) << "no game flow controller to restore it";
}

class FollowingCameraTest : public CamFxFixture {
protected:
    // A camera following a ride at (5, 2, 0), 8 to 14 m away, woken with its settings in place.
    FollowingCamera* MakeFollowing() {
        eng::SceneObject* target = engine->CreateObject("Ride");
        target->transform()->SetPosition({5, 2, 0});
        auto* followable = target->AddComponent<Followable>();
        eng::SceneObject* camObject = engine->CreateObject("Follow");
        auto* cam = camObject->AddComponent<eng::Camera>();
        cam->SetFieldOfView(60.0f);
        cam->SetEnabled(false);
        // On an active object the follower would wake inside AddComponent, before it has a target.
        // Inactive, it waits until SetActive(true), when the target, the range and the screen
        // areas are set.
        camObject->SetActive(false);
        auto* follow = camObject->AddComponent<FollowingCamera>();
        follow->Target = followable;
        follow->DistanceRange = {8.0f, 14.0f};
        follow->HorizonScreenArea = eng::Rect(0.0f, 0.0f, 0.3f, 0.3f);
        follow->PlayerScreenArea = eng::Rect(0.0f, 0.0f, 0.3f, 0.3f);
        camObject->SetActive(true);
        return follow;
    }
};

// Half of 60 degrees is 30, and tan 30 is about 0.577; times 1280 / 720 that gives about 1.026 for
// the horizontal size.
TEST_F(FollowingCameraTest, AtRestItSeesTheTargetAtItsScreenPointFromTheRestDistance) {
    FollowingCamera* follow = MakeFollowing();
    eng::SceneObject* camObject = follow->gameObject();
    engine->RunFrames(2);
    EXPECT_NEAR(follow->verticalSize, std::tan(30.0f * eng::Mathf::Deg2Rad), 1e-5f);
    EXPECT_NEAR(follow->horizontalSize, follow->verticalSize * 1280.0f / 720.0f, 1e-4f);
    const eng::Vector3 p = camObject->transform()->position();
    EXPECT_NEAR(p.x, 5.0f, 1e-3f);
    EXPECT_NEAR(p.y, 2.0f, 1e-3f);
    EXPECT_NEAR(p.z, -8.0f, 1e-3f) << "behind the target along the view axis, at the rest distance";
}

// The camera keeps the logs of its distance range: a range changed mid-race moves it to the new
// distance at once.
TEST_F(FollowingCameraTest, ANewRangeTakesEffectOnTheNextFrame) {
    FollowingCamera* follow = MakeFollowing();
    eng::SceneObject* camObject = follow->gameObject();
    // At rest the camera stands at the range's near end behind the target.
    const struct {
        eng::Vector2 range;
        float z;
    } cases[] = {{{8.0f, 14.0f}, -8.0f}, {{5.0f, 9.0f}, -5.0f}, {{5.0f, 20.0f}, -5.0f}, {{12.0f, 12.0f}, -12.0f},
                 {{8.0f, 14.0f}, -8.0f}};
    // The expected z is minus the range's near end. From {5, 9} to {5, 20} the far end alone
    // changes and the camera stays where it is, and {12, 12} is a range with no width at all.
    for (const auto& c : cases) {
        follow->DistanceRange = c.range;
        engine->RunFrames(1);
        EXPECT_NEAR(camObject->transform()->position().z, c.z, 1e-3f) << c.range.x << ".." << c.range.y;
    }
}

TEST_F(FollowingCameraTest, WithoutATargetItSaysSoWhenItWakes) {
    eng::LogCapture log;
    // The object is active, so the component wakes inside AddComponent and the error is there
    // without a frame being run.
    engine->CreateObject("Follow")->AddComponent<FollowingCamera>();
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "Following Camera needs a target! Please set the Target"));
}

}  // namespace
