// The level editor as a player sees it, drawn by OpenGL under Xvfb: the template level with a
// straight just pulled out of the palette and its handles, zoomed out and panned so that the build
// area's frame shows, written as editor.png into $SP_SHOT_DIR (the build's screenshots folder without
// it). Skips without a display.
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "support/Screenshots.h"
#include "tracks/editor/EditorGameFixture.h"
#include "tracks/editor/LevelEditorInput.h"

namespace {

class EditorScreenShots : public EditorGameFixture {
protected:
    eng::EngineConfig Config() const override { return eng::EngineConfig{false}; }
    static void SetUpTestSuite() { test::ShotDisplay::Start(); }
    static void TearDownTestSuite() { test::ShotDisplay::Stop(); }
    void SetUp() override {
        if (!test::ShotDisplay::ok()) GTEST_SKIP() << "SKIPPED: " << test::ShotDisplay::why() << "; the editor is not looked at";
        EditorGameFixture::SetUp();
    }
    void TearDown() override {
        shots.Close();
        if (test::ShotDisplay::ok()) EditorGameFixture::TearDown();
    }
    test::ShotWindow shots;
};

TEST_F(EditorScreenShots, TheLevelFramePaletteAndHandlesAreSeen) {
    if (!shots.Open(*engine, 1280, 720)) GTEST_SKIP() << "SKIPPED: no OpenGL 3.3 context on this display";
    ASSERT_TRUE(OpenEditor(""));
    const std::string screen = kScreen;
    ASSERT_TRUE(test::TapObject(*engine, screen + "/Tutorial/GotIt"));
    Wait(0.5);
    // One level out by the wheel, then a pan to the right brings the frame's left side in.
    auto& in = eng::InputSystem::Ensure();
    in.MouseMove({700, 300});
    engine->RunFrames(1);
    in.MouseWheel({0, -1});
    engine->RunFrames(2);
    LevelEditorViewController* editor = LevelEditorViewController::SceneInstance();
    EXPECT_FLOAT_EQ(editor->InputArea->ZoomLevel, -6.0f);
    test::DragFinger(*engine, {500, 420}, {900, 380}, 10);
    Wait(0.5);
    auto* start = dynamic_cast<TrackPiece*>(Find("Start"));
    ASSERT_NE(start, nullptr);
    eng::SceneObject* cell = ScrollToCell("Straight");
    ASSERT_NE(cell, nullptr);
    test::DragFinger(*engine, CenterOf(cell), OnScreen(start->GetWorldNode(1) + eng::Vector3(12.0f, 2.0f, 0.0f)), 12);
    Wait(0.5);
    ASSERT_NE(Piece::Selected(), nullptr);

    std::string shot = test::ShotPath("", "editor.png");
    ASSERT_TRUE(shots.Capture(*engine, shot));
    EXPECT_TRUE(test::NotBlackNorFlat(shot)) << "see " << shot;
    test::FrameLook look = test::Look(shot);
    EXPECT_GT(look.colourful, 0.25f) << "the park's colours are missing; see " << shot;
    EXPECT_GT(float(look.Near(eng::Color(1, 1, 1, 1), 0.1f)) / float(look.samples.size()), 0.005f)
        << "no readable text; see " << shot;
    EXPECT_TRUE(test::TextFits(screen + "/TopBar/Counter/Value", screen + "/TopBar/Counter"));
    EXPECT_TRUE(test::Apart(screen + "/Palette", screen + "/TopBar/Test"));
    // The frame (orange) shows left of the level, where the pan put it.
    eng::Vector2 edge = OnScreen({-101.0f, 150.0f, 0.0f});
    EXPECT_GT(edge.x, 170.0f) << "the frame hides under the palette; see " << shot;
    EXPECT_LT(edge.x, 1280.0f);
}

}  // namespace
