/*
 * Checks how a camera turns world points into screen pixels and back, into rays and into matrices,
 * and when it counts as the main one. A fresh engine per test has an 800 by 600 screen and one
 * tagged camera, moved and tilted so that a mapping that ignored its pose would fail. Expected
 * values come from geometry: a point straight ahead lands in the middle of the camera's pixel
 * rect, with its distance as z.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTexture.h"

namespace eng {
namespace {

void ExpectNear(const Vector3& a, const Vector3& b, float tol) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        rs = engine.AddOwnedSystem<RenderSystem>();
        rs->SetScreenSize(800, 600);
        SceneObject* o = engine.CreateObject("Main Camera");
        o->SetTag("MainCamera");
        cam = o->AddComponent<Camera>();
        o->transform()->SetPosition({1.0f, 2.0f, -10.0f});
        o->transform()->SetEulerAngles({10.0f, 20.0f, 0.0f});
    }
    Engine engine;
    RenderSystem* rs = nullptr;
    Camera* cam = nullptr;
};

TEST_F(CameraTest, MainIsTheTaggedEnabledCamera) {
    EXPECT_EQ(Camera::main(), cam);
    cam->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    EXPECT_EQ(Camera::allCamerasCount(), 0);
}

TEST_F(CameraTest, PointInFrontMapsToScreenCentreAtItsDistance) {
    Vector3 p = cam->transform()->position() + cam->transform()->forward() * 7.0f;
    ExpectNear(cam->WorldToScreenPoint(p), {400.0f, 300.0f, 7.0f}, 1e-3f);
    // Right and up in the world are right and up on the screen (left-handed world, +y up).
    Vector3 s = cam->WorldToScreenPoint(p + cam->transform()->right() + cam->transform()->up());
    EXPECT_GT(s.x, 400.0f);
    EXPECT_GT(s.y, 300.0f);
}

TEST_F(CameraTest, ScreenWorldRoundTripsInBothProjections) {
    // The camera stands at z = -10 and looks mostly along +z, so all three points are in front of
    // it, the last one too.
    const Vector3 points[] = {{3.0f, 1.0f, 5.0f}, {-4.0f, 3.5f, 20.0f}, {1.0f, 2.0f, 0.0f}};
    for (bool ortho : {false, true}) {
        cam->SetOrthographic(ortho);
        cam->SetOrthographicSize(8.0f);
        for (const Vector3& w : points) {
            Vector3 s = cam->WorldToScreenPoint(w);
            ExpectNear(cam->ScreenToWorldPoint(s), w, 2e-3f);
        }
    }
}

TEST_F(CameraTest, RayThroughAScreenPointPassesThroughTheWorldPoint) {
    Vector3 w{2.0f, 3.0f, 12.0f};
    Vector3 s = cam->WorldToScreenPoint(w);
    CameraRay ray = cam->ScreenPointToRay(s);
    // A screen point's z is a distance from the camera, so giving it the near plane's distance
    // yields the spot where the ray must start.
    ExpectNear(ray.origin, cam->ScreenToWorldPoint({s.x, s.y, cam->nearClipPlane()}), 1e-4f);
    float along = Vec::Dot(w - ray.origin, ray.direction);
    ExpectNear(ray.GetPoint(along), w, 2e-3f);
}

TEST_F(CameraTest, ViewportRectAndTargetTextureSetThePixelRect) {
    // Right half, bottom half: x = 0.5 * 800 = 400, and the size is 400 by 300. Its middle is (400
    // + 200, 150), which is where the point straight ahead lands below.
    cam->SetRect({0.5f, 0.0f, 0.5f, 0.5f});
    EXPECT_EQ(cam->pixelRect(), (Rect{400.0f, 0.0f, 400.0f, 300.0f}));
    EXPECT_FLOAT_EQ(cam->aspect(), 400.0f / 300.0f);
    Vector3 centre = cam->transform()->position() + cam->transform()->forward() * 3.0f;
    ExpectNear(cam->WorldToScreenPoint(centre), {600.0f, 150.0f, 3.0f}, 1e-3f);
    cam->SetRect({0.0f, 0.0f, 1.0f, 1.0f});
    cam->SetTargetTexture(std::make_shared<RenderTexture>(256, 128));
    EXPECT_EQ(cam->pixelWidth(), 256);
    EXPECT_EQ(cam->pixelHeight(), 128);
    // Pixels are now measured against the 256 wide texture, not the screen: 128 / 256 = 0.5.
    cam->SetPixelRect({0.0f, 0.0f, 128.0f, 128.0f});
    EXPECT_FLOAT_EQ(cam->rect().width, 0.5f);
}

TEST_F(CameraTest, SetProjectionStaysUntilReset) {
    Matrix4x4 p = cam->projectionMatrix();
    Matrix4x4 shifted = p;
    shifted[2][0] = 0.25f;  // lens shift
    cam->SetProjectionMatrix(shifted);
    // Changed while the custom matrix is in force: it must not show yet, but must be remembered
    // for the reset.
    cam->SetFieldOfView(30.0f);
    EXPECT_EQ(cam->projectionMatrix(), shifted);
    cam->ResetProjectionMatrix();
    EXPECT_NE(cam->projectionMatrix(), p);  // the new field of view now applies
    cam->SetFieldOfView(60.0f);
    EXPECT_EQ(cam->projectionMatrix(), p);
}

TEST_F(CameraTest, WorldToCameraLooksDownNegativeZ) {
    cam->transform()->SetPosition({0.0f, 0.0f, 0.0f});
    cam->transform()->SetRotation(Quat::Identity());
    // The world's forward is +z while view space looks down -z, so a point 5 ahead comes out at z
    // = -5.
    Vector4 v = cam->worldToCameraMatrix() * Vector4(0.0f, 0.0f, 5.0f, 1.0f);
    EXPECT_FLOAT_EQ(v.z, -5.0f);
    EXPECT_FLOAT_EQ(cam->fieldOfView(), 60.0f);
}

}  // namespace
}  // namespace eng
