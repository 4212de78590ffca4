// Track files: both versions read, version 1 written, ids renumbered by first appearance, the local
// folder's names and worlds, and outside texts that must be refused.
#include <filesystem>
#include <fstream>

#include "TrackTestUtil.h"
#include "app/IOUtil.h"
#include "platform/DeviceFolders.h"
#include "tracks/Track.h"
#include "tracks/TrackJson.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

// Gives a test its own data folder, set as the platform's folder after the base fixture has reset
// the shared state. Texts go in through Local or the Track calls and are read back through Track,
// so nothing here depends on files of the machine it runs on.
class TrackFileTest : public tracktest::TrackTest {
protected:
    void SetUp() override {
        TrackTest::SetUp();
        // The process id keeps parallel runs apart, and the test name keeps apart the tests of one
        // run.
        dir = fs::temp_directory_path() / ("sp-trackfiles-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder left by an aborted run with the same process id would otherwise add its files
        // to the name listing test.
        fs::remove_all(dir);
        fs::create_directories(dir);
        platform::SetDataFolder(dir.string());
    }
    void TearDown() override {
        // With an error code the removal can't throw, so the base teardown below still runs if a
        // file can't be deleted.
        std::error_code ec;
        fs::remove_all(dir, ec);
        TrackTest::TearDown();
    }
    // Writes the text as given, so a test can put down files that Track itself would not write.
    // The name needs its extension here. The stream is a temporary and closes at the end of the
    // statement, so the file is complete on return.
    void Local(const std::string& file, const std::string& text) {
        fs::create_directories(dir / "Tracks");
        std::ofstream(dir / "Tracks" / file) << text;
    }
    fs::path dir;
};

TEST_F(TrackFileTest, AVersionOneBlockBecomesAPlacementOnTheBuildPlane) {
    // Version 1 stores numbers: id 3 becomes "3", the neighbour -1 becomes the empty string, and R
    // is an angle in degrees about z. P has no z and the block no scale, so they come back as 0
    // and 1.
    auto t = Track::InternalLoadTrack(
        R"({"trackVersion":1,"World":2,"Blocks":[{"ID":3,"N":[-1,7],"Source":"Start","P":{"x":1,"y":2},"R":90}]})");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->WorldIndex, 2);
    ASSERT_EQ(t->Blocks.size(), 1u);
    const PieceData& b = t->Blocks[0];
    EXPECT_EQ(b.ID, "3");
    EXPECT_EQ(b.Neighbors, (std::vector<std::string>{"", "7"}));
    EXPECT_EQ(b.Source, "Start");
    EXPECT_EQ(b.Position, Vector3(1, 2, 0));
    EXPECT_TRUE(Quat::Equal(b.Rotation, Quat::AngleAxis(90.0f, {0, 0, 1})));
    EXPECT_EQ(b.Scale, Vector3(1.0f));
}

TEST_F(TrackFileTest, VersionsAreProbedAndUnknownOnesRefused) {
    // Without a trackVersion the text is read in the older form, with z, a full quaternion and a
    // scale, here mirrored in x. World 0 is out of range and becomes 1.
    auto v0 = Track::InternalLoadTrack(
        R"({"World":0,"Blocks":[{"ID":0,"N":[-1,-1],"Source":"Straight","P":{"x":1,"y":2,"z":4},"R":{"x":0,"y":0,"z":0,"w":1},"S":{"x":-1,"y":1,"z":1}}]})");
    ASSERT_TRUE(v0);
    EXPECT_EQ(v0->WorldIndex, 1);
    EXPECT_EQ(v0->Blocks[0].Position.z, 4.0f);
    EXPECT_EQ(v0->Blocks[0].Scale.x, -1.0f);
    LogCapture log;
    EXPECT_FALSE(Track::InternalLoadTrack(R"({"trackVersion":2,"Blocks":[]})"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Unknown track version used! 2"));
}

TEST_F(TrackFileTest, SavingNumbersIdsByFirstAppearance) {
    Track t;
    t.WorldIndex = 0;
    PieceData a("Start", {0, 0, 0}, Quat::Identity(), Vector3(1.0f));
    PieceData b("CheckPoint", {12.5f, -3, 0}, Quat::Euler(0, 0, 350), Vector3(1.0f));
    // The links use the ids the pieces got on construction, so they have to be set after both
    // pieces exist.
    a.Neighbors = {"", b.ID};
    b.Neighbors = {a.ID, "not-a-piece"};
    t.Blocks = {a, b};
    JsonTrackNew j = TrackConverterNew::TrackToJsonTrack(t);
    EXPECT_EQ(j.World, 1);
    ASSERT_EQ(j.Blocks->size(), 2u);
    EXPECT_EQ((*j.Blocks)[0].ID, 0);
    // Numbers are given out as ids turn up: a is 0, its empty neighbour is -1 and takes no number,
    // and b, first met as a's neighbour, is 1.
    EXPECT_EQ(*(*j.Blocks)[0].N, (std::vector<int>{-1, 1}));
    EXPECT_EQ((*j.Blocks)[1].ID, 1);
    EXPECT_EQ(*(*j.Blocks)[1].N, (std::vector<int>{0, 2}));  // an unknown id gets a number of its own
    // The angle is written as 350, not as the equal turn of -10.
    EXPECT_NEAR((*j.Blocks)[1].R, 350.0f, 1e-3f);
    // Through the text and back, the numbers stay as ids in string form. The link "2" survives
    // although no block has that id.
    auto back = Track::InternalLoadTrack(t.ToJson());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->WorldIndex, 1);
    EXPECT_EQ(back->Blocks[0].Neighbors, (std::vector<std::string>{"", "1"}));
    EXPECT_EQ(back->Blocks[1].Neighbors, (std::vector<std::string>{"0", "2"}));
    EXPECT_EQ(back->Blocks[1].Position, Vector3(12.5f, -3, 0));
}

TEST_F(TrackFileTest, AVersionZeroPieceSavedAgainLiesFlatWithUnitScale) {
    // The quaternion is a tilt of 30 degrees about x, as sin 15° is 0.2588 and cos 15° is 0.9659.
    // Version 1 has room for just x, y and one angle about z, so the depth of 4, the tilt and the
    // mirrored scale are lost on saving.
    auto v0 = Track::InternalLoadTrack(
        R"({"Blocks":[{"ID":0,"N":[-1,-1],"Source":"Straight","P":{"x":1,"y":2,"z":4},"R":{"x":0.2588190,"y":0,"z":0,"w":0.9659258},"S":{"x":-1,"y":1,"z":1}}]})");
    ASSERT_TRUE(v0);
    auto again = Track::InternalLoadTrack(v0->ToJson());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->Blocks[0].Position, Vector3(1, 2, 0));
    EXPECT_EQ(again->Blocks[0].Scale, Vector3(1.0f));
    Vector3 e = Quat::EulerAngles(again->Blocks[0].Rotation);
    EXPECT_NEAR(e.x, 0.0f, 1e-3f);
    EXPECT_NEAR(e.y, 0.0f, 1e-3f);
}

TEST_F(TrackFileTest, OutsideTextsAreBoundedAndValidated) {
    LogCapture log;
    // Spaces inside the array are legal JSON and an empty block list is accepted, so the refusal
    // can come only from the length, just over 1,048,576 characters.
    std::string big = R"({"trackVersion":1,"Blocks":[)" + std::string(1u << 20, ' ') + "]}";
    EXPECT_FALSE(Track::InternalLoadTrack(big));
    std::string many = R"({"trackVersion":1,"Blocks":[)";
    // The blocks come to about 29 KB, far below the length refused above, so it is not the size of
    // the text that rules them out.
    for (int i = 0; i < 1001; ++i) many += std::string(i ? "," : "") + R"({"ID":0,"N":[],"Source":"S"})";
    EXPECT_FALSE(Track::InternalLoadTrack(many + "]}"));
    // In order: an empty text, no JSON, no Blocks, a block without N, a number beyond double, one
    // that fits a double but not a float, a version given as a string, and an array at the top.
    for (const char* bad : {"", "not json", R"({"trackVersion":1})", R"({"trackVersion":1,"Blocks":[{"ID":1}]})",
                            R"({"trackVersion":1,"Blocks":[{"ID":1,"N":[],"P":{"x":1e400,"y":0}}]})",
                            R"({"trackVersion":1,"Blocks":[{"ID":1,"N":[],"R":1e39}]})",
                            R"({"trackVersion":"1","Blocks":[]})", R"([1,2])"})
        EXPECT_FALSE(Track::InternalLoadTrack(bad)) << bad;
    // Neighbour lists of any length and worlds outside 1 to 3.
    auto odd = Track::InternalLoadTrack(R"({"trackVersion":1,"World":-2,"Blocks":[{"ID":1,"N":[],"Source":"S"},{"ID":2,"N":[1,1,1,1],"Source":"S"}]})");
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->WorldIndex, 1);
    // Asking for a neighbour past the end of the list gives the empty id, so callers need not
    // check the length first.
    EXPECT_EQ(odd->Blocks[0].Neighbor(1), "");
    EXPECT_EQ(odd->Blocks[1].Neighbors.size(), 4u);
    // World 7 falls back to 1 and is not clamped to 3, the largest valid one.
    EXPECT_EQ(Track::InternalLoadTrack(R"({"trackVersion":1,"World":7,"Blocks":[]})")->WorldIndex, 1);
    EXPECT_EQ(Track::InternalLoadTrack(R"({"trackVersion":1,"World":3,"Blocks":[]})")->WorldIndex, 3);
}

TEST_F(TrackFileTest, PieceSourcesMustBePlainNames) {
    for (const char* ok : {"Start", "CheckPoint_10m", "Loop"}) EXPECT_TRUE(Track::IsPlainPieceName(ok)) << ok;
    // Refused are the empty name, both kinds of path separator, the parent folder, a name of 200
    // characters and one with a line break.
    const std::string bad[] = {"", "../Start", "Old/Start", "a\\b", "..", std::string(200, 'a'), std::string("a\nb")};
    for (const std::string& b : bad) EXPECT_FALSE(Track::IsPlainPieceName(b)) << b;
}

TEST_F(TrackFileTest, LocalTrackNamesLeaveOutSharedAndDownloadedLevels) {
    // The listing goes by file name and drops the extension: local_1 is included although it holds
    // no blocks.
    Local("local_1.json", "{}");
    Local("UCL_ABCD1234.json", "{}");
    Local("ucl_downloaded.json", "{}");
    Local("notes.txt", "x");
    EXPECT_EQ(Track::GetAllLocalTrackNames(), (std::vector<std::string>{"local_1"}));
}

TEST_F(TrackFileTest, TheWorldOfASharedLevelFallsBackToTheLastDownload) {
    // Neither the level nor a last download has a file yet, which gives world 1.
    EXPECT_EQ(Track::GetWorldIndexForLocalTrack("UCL_ABCD1234"), 1);
    Local("ucl_downloaded.json", R"({"trackVersion":1,"World":3,"Blocks":[]})");
    EXPECT_EQ(Track::GetWorldIndexForLocalTrack("UCL_ABCD1234"), 3);
    Local("local_2.json", R"({"World":2,"Blocks":[{"ID":0,"N":[],"P":{"x":0,"y":0,"z":0},"R":{"x":0,"y":0,"z":0,"w":1}}]})");
    EXPECT_EQ(Track::GetWorldIndexForLocalTrack("local_2"), 2);
    // The empty name gives 1 although the download with world 3 is still there, so the fallback
    // does not apply to it.
    EXPECT_EQ(Track::GetWorldIndexForLocalTrack(""), 1);
}

TEST_F(TrackFileTest, SaveLoadAndRenameLocalFiles) {
    Track t;
    t.WorldIndex = 2;
    t.Blocks.emplace_back("Start", Vector3(0.0f), Quat::Identity(), Vector3(1.0f));
    t.SaveAs("local_0");
    auto text = Track::LoadJson("local_0", TrackFileLocation::LocalFolder);
    ASSERT_TRUE(text);
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    // It also fixes the order of the keys: the version first, then the world.
    EXPECT_EQ(text->rfind(R"({"trackVersion":1,"World":2,)", 0), 0u);
    // The target of the rename already exists, so the rename has to replace its content.
    Track::SaveJson("local_5", "{}");
    EXPECT_TRUE(Track::RenameFile("local_0", "local_5"));
    EXPECT_EQ(*Track::LoadJson("local_5", TrackFileLocation::LocalFolder), *text);
    // The first rename moved local_0 away, so there is no source left and the result is false.
    EXPECT_FALSE(Track::RenameFile("local_0", "local_6"));
    EXPECT_FALSE(Track::LoadJson("nothing", TrackFileLocation::LocalFolder));
    EXPECT_TRUE(Track::LoadJson("TEMPLATE", TrackFileLocation::InternalFolder));
}

TEST_F(TrackFileTest, TheAsyncLoadParsesOnAWorkerAndCallsBackOnce) {
    Local("local_3.json", R"({"trackVersion":1,"World":2,"Blocks":[]})");
    auto* owner = engine->CreateObject("Owner")->AddComponent<eng::Component>();
    std::vector<std::optional<Track>> got;
    // The callbacks write to a local vector by reference, so the test has to keep running frames
    // until the three have reported.
    owner->StartRoutine(Track::LoadASyncRoutine("local_3", TrackFileLocation::LocalFolder,
                                                [&](std::optional<Track> t) { got.push_back(std::move(t)); }));
    owner->StartRoutine(Track::LoadASyncRoutine("missing", TrackFileLocation::LocalFolder,
                                                [&](std::optional<Track> t) { got.push_back(std::move(t)); }));
    LogCapture log;
    owner->StartRoutine(Track::LoadASyncRoutine("NoSuchLevel", TrackFileLocation::InternalFolder,
                                                [&](std::optional<Track> t) { got.push_back(std::move(t)); }));
    // Worker hops need a little real time between frames.
    ASSERT_TRUE(engine->RunUntil(
        [&] {
            // Without this wait the 400 frames could pass before a worker has finished parsing.
            engine->routines().WaitForWorkers(0.05);
            return got.size() == 3;
        },
        400))
        << got.size();
    int found = 0;
    // The results may arrive in another order than the routines were started, so they are counted
    // rather than looked up by index. A failed load calls back too, with an empty optional.
    for (auto& t : got) found += t.has_value() && t->WorldIndex == 2;
    EXPECT_EQ(found, 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Failed to load track resource!"));
}

}  // namespace
