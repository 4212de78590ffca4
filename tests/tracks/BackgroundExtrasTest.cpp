// The smaller scenery parts: the gyroscope parallax, the turntable, the backdrop and the background
// snapshot.
#include <filesystem>

#include "TrackTestUtil.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Texture2D.h"
#include "platform/DeviceFolders.h"
#include "tracks/Backdrop.h"
#include "tracks/BackgroundTurntable.h"
#include "tracks/Parallax.h"
#include "tracks/RenderBackground.h"

using namespace eng;

namespace {

using BackgroundExtrasTest = tracktest::TrackTest;

TEST_F(BackgroundExtrasTest, TurningTheDeviceShiftsAndShearsTheCameraThenSettlesBack) {
    SceneObject* o = engine->CreateObject("Menu Camera");
    auto* cam = o->AddComponent<Camera>();
    // The camera is already on the object, and the component is expected to have found it by
    // itself.
    auto* p = o->AddComponent<Parallax>();
    EXPECT_EQ(p->cameraComponent.Get(), cam);
    EXPECT_EQ(p->normal, Vector3(0, 0, 1));
    // Only the second component of the input is set, so the sideways shear P[2][0] must change
    // while P[2][1] stays exactly zero.
    p->Step({0.0f, 0.5f, 0.0f}, 0.1f);
    Matrix4x4 P = cam->projectionMatrix();
    EXPECT_NE(P[2][0], 0.0f);
    EXPECT_EQ(P[2][1], 0.0f);
    EXPECT_LE(std::fabs(P[2][0]), 1.0f);
    Vector3 shifted = o->transform()->localPosition();
    EXPECT_NE(shifted.x, 0.0f);
    EXPECT_EQ(shifted.z, 0.0f);
    // 200 steps of 0.1 without any turning, enough for the shift to die down to within 0.001.
    for (int i = 0; i < 200; ++i) p->Step({0, 0, 0}, 0.1f);
    EXPECT_NEAR(o->transform()->localPosition().x, 0.0f, 1e-3f);
    // Off while the menus do not ask for it.
    Parallax::Active = false;
    // A position the settling would pull back towards zero, so finding it unchanged shows that the
    // frame did nothing.
    o->transform()->SetLocalPosition({1, 1, 1});
    engine->RunFrames(1);
    EXPECT_EQ(o->transform()->localPosition(), Vector3(1, 1, 1));
}

TEST_F(BackgroundExtrasTest, TheTurntableTurnsWithItsTargetAndCarriesItsCamera) {
    SceneObject* target = engine->CreateObject("Target");
    // Minus a quarter of the circumference of a circle of radius 10, about -15.7. Rolled off on
    // that radius it is 15.7 / 10 = 1.57 radians, the 90 degrees expected below.
    target->transform()->SetPosition({-3.14159265f * 10.0f * 0.5f, 4, 2});
    SceneObject* table = engine->CreateObject("Table");
    engine->CreateObject("Camera", table->transform())->AddComponent<Camera>();
    auto* t = table->AddComponent<BackgroundTurntable>();
    t->Target = Ref<Transform>(target->transform());
    t->Radius = 10.0f;
    t->Altitude = 3.0f;
    engine->RunFrames(1);
    EXPECT_NEAR(table->transform()->eulerAngles().y, 90.0f, 1e-2f);
    // The numbers fit the target's height 4 plus Altitude 3, and the target's z of 2 minus Radius
    // 10.
    EXPECT_EQ(t->cameraComponent->transform()->localPosition(), Vector3(0, 7, -8));
}

TEST_F(BackgroundExtrasTest, TheBackdropIsDrawnForItsCameraOnly) {
    SceneObject* o = engine->CreateObject("Camera");
    auto* cam = o->AddComponent<Camera>();
    auto* b = o->AddComponent<Backdrop>();
    b->Texture = Texture2D::White();
    // The render events are raised by hand, so no frame is drawn. The backdrop has to be gone
    // after the second one, or it would still be set once this camera is done.
    cam->onPreRender.Invoke(cam);
    EXPECT_EQ(cam->backdrop(), Texture2D::White());
    cam->onPostRender.Invoke(cam);
    EXPECT_EQ(cam->backdrop(), nullptr);
}

TEST_F(BackgroundExtrasTest, TheSnapshotIsAskedForUnderTheDataFolder) {
    // The process id keeps test programs running side by side out of each other's folder.
    auto dir = std::filesystem::temp_directory_path() / ("sp-snapshot-" + std::to_string(::getpid()));
    platform::SetDataFolder(dir.string());
    LogCapture log;
    engine->CreateObject("Snap")->AddComponent<RenderBackground>();
    engine->RunFrames(1);
    // Checks the logged path, not that a file exists.
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Screenshot saved at \"" + (dir / "Background.png").string() + "\""));
}

}  // namespace
