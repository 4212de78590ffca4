// The thumbnail tools headless: which names may become files, what each tool places and takes away
// and when it asks for its pictures (nothing is drawn headless, so each asks and is told no screen).
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneFile.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "menus/tools/RenderCharacters.h"
#include "menus/tools/RenderPieces.h"
#include "menus/tools/RenderRides.h"
#include "menus/tools/SnapShot.h"
#include "race/RaceFixture.h"
#include "race/rider/CharacterScriptable.h"
#include "support/Screenshots.h"

namespace {

// Drives the thumbnail tools by building scene objects in code, letting engine time pass and
// reading the log back. Each tool is added to an inactive object, given its fields and only then
// activated, so that it starts with a full setup. Without a screen, the refusals in the log are
// the record of what was asked for and when. The window fixture at the end reuses these helpers
// and checks the PNG on disk as well as the log.
class SnapshotTools : public RaceFixture {
protected:
    // The pictures asked for so far, by name, in order.
    std::vector<std::string> Asked(const eng::LogCapture& log) const {
        std::vector<std::string> out;
        const std::string mark = "no screenshot for \"";
        for (const auto& l : log.Lines()) {
            size_t at = l.message.find(mark);
            // The name runs from behind the mark to the closing quote, which has to be the
            // message's last character. For a picture of Coin the message has 24 characters and
            // the mark 19, so 24 - 0 - 19 - 1 = 4 are kept.
            if (at != std::string::npos) out.push_back(l.message.substr(at + mark.size(), l.message.size() - at - mark.size() - 1));
        }
        return out;
    }
    std::shared_ptr<eng::TemplateAsset> Template(const std::string& path) {
        return eng::Resources::Load<eng::TemplateAsset>(path);
    }
    // Tells whether such an object is there, not how many: two of the same name still give 1.
    int Named(const std::string& name) { return engine->Find(name) ? 1 : 0; }
};

TEST_F(SnapshotTools, ANameNeverLeavesTheDataFolder) {
    EXPECT_EQ(SnapShot::PathFor("CH_Ava"), dataDir.string() + "/CH_Ava.png");
    // An empty path is the refusal. Both kinds of slash, the colon and the line break are refused
    // beside the empty and dot names, even where the system would accept them in a file name.
    for (const char* bad : {"", ".", "..", "../escape", "a/b", "/etc/passwd", "a\\b", "C:evil", "new\nline"})
        EXPECT_EQ(SnapShot::PathFor(bad), "") << bad;
    eng::LogCapture log;
    // Make has to refuse by the same rule: the error is logged and no save message may follow.
    SnapShot::Make("RenderPieces", "../escape");
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "would leave the data folder"));
    EXPECT_FALSE(log.Contains("Screenshot saved at"));
}

TEST_F(SnapshotTools, TheRideCameraBacksOffUntilTheRideFits) {
    // 60 degrees: phi / 2 = pi / 6, so a radius of pi / 6 sits 1 unit away.
    EXPECT_NEAR(RenderRides::CameraOffset(3.14159265f / 6.0f, 60.0f).z, -1.0f, 1e-5f);
    // The camera moves straight back, so x stays 0 for another radius and another angle too.
    EXPECT_EQ(RenderRides::CameraOffset(2.0f, 40.0f).x, 0.0f);
    auto duck = Template("IPSpecific/Player/Rides/RI_Duck");
    ASSERT_TRUE(duck);
    EXPECT_EQ(RenderRides::NameOf(*duck), "RI_Duck");
}

TEST_F(SnapshotTools, RidesArePhotographedSixTenthsOfASecondApartAndNonRidesSkipped) {
    eng::SceneObject* pivot = engine->CreateObject("Pivot");
    // As a child of the pivot, the camera has a local position that is its offset from the pivot.
    eng::SceneObject* camObj = engine->CreateObject("Camera", pivot->transform());
    eng::Camera* camera = camObj->AddComponent<eng::Camera>();
    camera->SetFieldOfView(40.0f);
    eng::SceneObject* tool = engine->CreateObject("RenderRides");
    tool->SetActive(false);
    RenderRides* rides = tool->AddComponent<RenderRides>();
    // The Coin carries no ride and stands between two templates that do, so the test shows that
    // the tool carries on after it.
    rides->Rides = {Template("IPSpecific/Player/Rides/RI_Duck"), Template("IPSpecific/Track Data/Pieces/Coin"),
                    Template("IPSpecific/Player/Rides/RI_Tube")};
    ASSERT_TRUE(rides->Rides[0] && rides->Rides[1] && rides->Rides[2]);
    rides->Pivot = pivot;
    rides->Camera = camera;
    eng::LogCapture log;
    tool->SetActive(true);
    // The checks fall at 0.45, 0.55 and 1.15 seconds. With the duck at about 0.5 and a gap of 0.6,
    // the tube comes at about 1.1. Had the Coin taken a turn of its own, the tube would come at
    // about 1.7 and miss the last check.
    engine->RunSeconds(0.45);
    EXPECT_TRUE(Asked(log).empty());
    EXPECT_LT(camObj->transform()->localPosition().z, 0.0f) << "the camera backs off behind the pivot";
    engine->RunSeconds(0.1);
    EXPECT_EQ(Asked(log), std::vector<std::string>{"RI_Duck"});
    engine->RunSeconds(0.6);
    EXPECT_EQ(Asked(log), (std::vector<std::string>{"RI_Duck", "RI_Tube"}));
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "Ńo ride component was foound in this ride! "));
    // The last ride is removed only after its picture is asked for, so a little more time has to
    // pass before the tube is looked up.
    engine->RunSeconds(0.2);
    EXPECT_EQ(Named("Coin"), 0) << "a template without a ride is gone before the next picture";
    EXPECT_EQ(Named("RI_Tube"), 0);
}

TEST_F(SnapshotTools, EachReturnPhotographsThePieceOnShowAndPlacesTheNext) {
    eng::SceneObject* tool = engine->CreateObject("RenderPieces");
    tool->SetActive(false);
    RenderPieces* pieces = tool->AddComponent<RenderPieces>();
    // The unset entry in the middle still uses up an index, as the steps below show.
    pieces->Pieces = {Template("IPSpecific/Track Data/Pieces/Coin"), nullptr, Template("IPSpecific/Track Data/Pieces/Diamond")};
    eng::LogCapture log;
    tool->SetActive(true);
    engine->RunFrames(2);
    EXPECT_TRUE(Asked(log).empty()) << "the first run only places piece 0";
    ASSERT_TRUE(pieces->currentPiece);
    // The index already points at the entry to place next, not at the piece on show.
    EXPECT_EQ(pieces->currentIndex, 1);
    // One full key press: down for a frame, then released so that the next one counts as new. The
    // 0.6 seconds leave time for the picture to be asked for and the next piece to be placed.
    auto press = [&] {
        eng::InputSystem::Ensure().PressKey(eng::KeyCode::Return);
        engine->RunFrames(1);
        eng::InputSystem::Ensure().ReleaseKey(eng::KeyCode::Return);
        engine->RunSeconds(0.6);
    };
    // What holds after each press. The names add up over the presses, because one log capture
    // spans them all; the index goes on rising past the three entries.
    struct Step {
        std::vector<std::string> asked;
        int index;
        bool shown;
    } steps[] = {
        {{"Coin"}, 2, false},            // the unset entry places nothing
        {{"Coin"}, 3, true},             // nothing on show: no picture, the diamond placed
        {{"Coin", "Diamond"}, 4, false}, // past the end: the last piece photographed and removed
        {{"Coin", "Diamond"}, 5, false},
    };
    for (const Step& s : steps) {
        press();
        EXPECT_EQ(Asked(log), s.asked) << s.index;
        EXPECT_EQ(pieces->currentIndex, s.index);
        EXPECT_EQ(static_cast<bool>(pieces->currentPiece), s.shown) << s.index;
    }
}

TEST_F(SnapshotTools, CharactersArePhotographedInTheirPosesHalfASecondApart) {
    auto ava = eng::Resources::Load<CharacterScriptable>("IPSpecific/Player/Characters/CH_Ava");
    auto kai = eng::Resources::Load<CharacterScriptable>("IPSpecific/Player/Characters/CH_Kai");
    ASSERT_TRUE(ava && kai);
    eng::SceneObject* tool = engine->CreateObject("RenderCharacters");
    tool->SetActive(false);
    RenderCharacters* chars = tool->AddComponent<RenderCharacters>();
    chars->Characters = {ava, kai};
    chars->Poses = {"SwimmingTube", "Idle"};
    eng::LogCapture log;
    tool->SetActive(true);
    engine->RunFrames(1);
    // Unlike the rides, the first character is asked for within the first frame. The picture takes
    // the character's Name field, not the path the asset was loaded from.
    EXPECT_EQ(Asked(log), std::vector<std::string>{ava->Name});
    // Slightly over the half second, so that the second picture falls inside the run.
    engine->RunSeconds(0.52);
    EXPECT_EQ(Asked(log), (std::vector<std::string>{ava->Name, kai->Name}));
}

}  // namespace

namespace {

// Drawn in a window under Xvfb, a tool's picture is a real PNG in the data folder.
class SnapshotToolsScreenshot : public SnapshotTools {
protected:
    eng::EngineConfig Config() const override { return eng::EngineConfig{false}; }
    // The display is started once for the whole suite and shared by its tests.
    static void SetUpTestSuite() { test::ShotDisplay::Start(); }
    static void TearDownTestSuite() { test::ShotDisplay::Stop(); }
    void SetUp() override {
        // A skip here leaves out the test body, but GoogleTest still calls TearDown.
        if (!test::ShotDisplay::ok()) GTEST_SKIP() << "SKIPPED: " << test::ShotDisplay::why() << "; nothing is drawn";
        SnapshotTools::SetUp();
    }
    void TearDown() override {
        shots.Close();
        // Without a display the base SetUp never ran, so its TearDown must not run either.
        if (test::ShotDisplay::ok()) SnapshotTools::TearDown();
    }
    test::ShotWindow shots;
};

TEST_F(SnapshotToolsScreenshot, ARidesPictureIsWrittenIntoTheDataFolder) {
    // A display alone is not enough: the window also needs its OpenGL context, and without one the
    // test is skipped, not failed.
    if (!shots.Open(*engine)) GTEST_SKIP() << "SKIPPED: no OpenGL 3.3 context on this display";
    eng::SceneObject* pivot = engine->CreateObject("Pivot");
    eng::SceneObject* camObj = engine->CreateObject("Camera", pivot->transform());
    eng::Camera* camera = camObj->AddComponent<eng::Camera>();
    eng::SceneObject* tool = engine->CreateObject("RenderRides");
    tool->SetActive(false);
    RenderRides* rides = tool->AddComponent<RenderRides>();
    rides->Rides = {Template("IPSpecific/Player/Rides/RI_Duck")};
    rides->Pivot = pivot;
    rides->Camera = camera;
    eng::LogCapture log;
    tool->SetActive(true);
    const std::string png = (dataDir / "RI_Duck.png").string();
    // The file appears some time after the activation, so the engine runs until it exists, for 10
    // seconds at the longest. The assert stops the test before the picture is read if it never
    // came.
    ASSERT_TRUE(RunRealUntil([&] { return std::filesystem::exists(png); }, 10.0));
    EXPECT_TRUE(log.Contains(eng::LogLevel::Info, "Screenshot saved at \"" + png + "\""));
    EXPECT_TRUE(test::NotBlackNorFlat(png));
}

}  // namespace
