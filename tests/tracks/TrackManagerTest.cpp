// The track manager: loading levels over frames from their files and templates, what stands in for
// missing files and pieces, the bounds check, the retry reset and the editor's pieces and saves.
#include <filesystem>
#include <fstream>

#include "TrackTestUtil.h"
#include "app/IOUtil.h"
#include "engine/core/Resources.h"
#include "platform/DeviceFolders.h"
#include "profile/PlayerData.h"
#include "tracks/TrackManager.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

// Counts its resets, so a test can tell a part that was reset once from one that was missed or
// reset twice.
class Resets : public Component, public IResettable {
public:
    int resets = 0;
    void ResetComponent() override { ++resets; }
};

// Sets up a manager with the three worlds' segment sets, a player profile and an empty data
// folder. Tests change the world through the profile, which they share with DataManager, and load
// through Load, which drives the engine's frames until the manager's routine ends.
class TrackManagerTest : public tracktest::TrackTest {
protected:
    void SetUp() override {
        TrackTest::SetUp();
        dir = fs::temp_directory_path() / ("sp-trackmanager-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        // The Tracks folder is made here because Local opens its file without creating folders,
        // and a stream that fails to open would drop the text without an error.
        fs::create_directories(dir / "Tracks");
        platform::SetDataFolder(dir.string());
        profile = std::make_shared<PlayerData>();
        // This has to follow the base setup, which clears the player data.
        DataManager::SetPlayerData(profile);
        manager = engine->CreateObject("Track Manager")->AddComponent<TrackManager>();
        // Worlds count from 1 but the list from 0, so World1 lies at index 0. The order of loading
        // is what ties a world to its set.
        for (int w = 1; w <= 3; ++w)
            manager->segmentSets.push_back(
                Resources::Load<TrackSegmentSet>("IPSpecific/Track Data/SegmentSets/World" + std::to_string(w)));
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
        TrackTest::TearDown();
    }
    // Takes the name without extension, and replaces the file if it exists.
    void Local(const std::string& name, const std::string& text) { std::ofstream(dir / "Tracks" / (name + ".json")) << text; }
    // Loads the tracks and runs frames (with time for the worker parses) until the load has finished.
    bool Load(std::vector<TrackLoadData> list) {
        auto l = std::make_shared<std::vector<TrackLoadData>>(std::move(list));
        RoutineHandle h = manager->LoadAllASync(l);
        // The result is false if the load is still running after 5000 frames, so callers assert on
        // it before looking at the tracks.
        return engine->RunUntil(
            [&] {
                engine->routines().WaitForWorkers(0.05);
                return !h.IsRunning();
            },
            5000);
    }
    fs::path dir;
    std::shared_ptr<PlayerData> profile;
    TrackManager* manager = nullptr;
};

TEST_F(TrackManagerTest, TwoLevelsLoadSideBySideIntoPlacedContainers) {
    ASSERT_TRUE(Load({{"Level_1_1", TrackFileLocation::InternalFolder}, {"Endless_1", TrackFileLocation::InternalFolder}}));
    EXPECT_TRUE(manager->AllTracksLoaded());
    ASSERT_EQ(manager->trackContainers.size(), 2u);
    EXPECT_EQ(manager->trackContainers[0]->gameObject()->name(), "Level_1_1");
    EXPECT_EQ(manager->trackContainers[1]->gameObject()->name(), "Endless_1");
    // The containers are placed so that the lowest point of their bounds lies at height 0.
    for (auto& c : manager->trackContainers) EXPECT_NEAR(c->Bounds().min().y, 0.0f, 1e-3f);
    // Both the list of containers in progress and the cache of piece templates serve the load
    // alone and are empty once it ends.
    EXPECT_TRUE(manager->loadingTrackContainers.empty());
    EXPECT_TRUE(manager->cachedPieceTemplates.empty());
    const auto& level = (*manager->tracks)[0];
    // The counter matches the number of blocks in the file, which also shows that no block of this
    // level became a placeholder, since those are not counted.
    EXPECT_EQ(level.totalBlockCounter, static_cast<int>(level.trackData->Blocks.size()));
    EXPECT_EQ(manager->GetTotalBlocksUsed(), level.totalBlockCounter + (*manager->tracks)[1].totalBlockCounter);
    EXPECT_EQ(manager->GetBuildingBlockUsedAmount("Start"), 2);
    EXPECT_EQ(manager->GetBuildingBlockUsedAmount("Nothing"), 0);
    // Linked pieces from the file: every track piece but the start has its previous neighbour.
    int linked = 0, trackPieces = 0;
    // The list holds plain pieces as well, so the cast picks out the track pieces, the ones that
    // have neighbours.
    for (auto& p : level.buildingBlocks)
        if (auto* tp = dynamic_cast<TrackPiece*>(p.Get())) {
            ++trackPieces;
            linked += tp->Neighbors[0] ? 1 : 0;
        }
    // Up to three track pieces may lack a previous neighbour, the start among them: of 20 track
    // pieces, 17 would have to be linked.
    EXPECT_GE(linked, trackPieces - 3) << "coins, obstacles and trigger volumes are pieces without neighbours";
    // The start is cached under the empty id. Its presence is checked first, because the index
    // operator used below would insert a missing entry and hide the fault.
    EXPECT_EQ(manager->cachedCheckpointPositions.count(""), 1u);
    // No checkpoint id is passed, which asks for the start.
    Vector3 start = manager->GetStartingPosition(std::nullopt);
    EXPECT_EQ(start, manager->cachedCheckpointPositions[""]);
    EXPECT_TRUE(manager->CheckPlayerInsideBounds(start));
    EXPECT_FALSE(manager->CheckPlayerInsideBounds(start + Vector3(0, -500, 0)));
}

TEST_F(TrackManagerTest, AMissingLevelBuildsTheTemplateAndSaysWhich) {
    LogCapture log;
    ASSERT_TRUE(Load({{"Level_9_99", TrackFileLocation::InternalFolder}}));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "track \"Level_9_99\" could not be loaded; \"TEMPLATE\" is built in its place"));
    const auto& t = (*manager->tracks)[0];
    // The template consists of two blocks, one of them the finish.
    EXPECT_EQ(t.totalBlockCounter, 2);
    EXPECT_EQ(manager->GetBuildingBlockUsedAmount("Finish"), 1);
}

TEST_F(TrackManagerTest, UnknownAndUnsafePieceNamesStandInAsUncountedPlaceholders) {
    Local("local_7", R"({"trackVersion":1,"World":2,"Blocks":[
        {"ID":0,"N":[-1,1],"Source":"Start","P":{"x":0,"y":0},"R":0},
        {"ID":1,"N":[0,-1],"Source":"NoSuchPiece","P":{"x":10,"y":0},"R":0},
        {"ID":2,"N":[-1,-1],"Source":"../Pieces/Start","P":{"x":20,"y":0},"R":0},
        {"ID":3,"N":[-1,-1],"Source":"","P":{"x":30,"y":0},"R":0},
        {"ID":4,"N":[-1,-1],"Source":"NoSuchPiece","P":{"x":40,"y":0},"R":0}]})");
    LogCapture log;
    profile->selectedWorldIndex = 2;
    ASSERT_TRUE(Load({{"local_7", TrackFileLocation::LocalFolder}}));
    const auto& t = (*manager->tracks)[0];
    // Placeholders take their block's place in the list, so an index here is still the index of
    // the block in the file.
    ASSERT_EQ(t.buildingBlocks.size(), 5u);
    int unknown = 0;
    for (auto& p : t.buildingBlocks) unknown += p && p->gameObject()->name() == "UnknownPiece";
    // Blocks 1 to 4 are placeholders: two have an unknown name, one holds a path and one is empty.
    EXPECT_EQ(unknown, 4);
    EXPECT_EQ(t.buildingBlocks[1].Get(), t.buildingBlocks[4].Get());  // one placeholder per source
    // Of the five blocks only the start counts as used.
    EXPECT_EQ(manager->GetTotalBlocksUsed(), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "TrackPiece \"NoSuchPiece\" not found in old folder."));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "TrackPiece \"../Pieces/Start\" is no plain piece name"));
    auto* start = dynamic_cast<TrackPiece*>(t.buildingBlocks[0].Get());
    ASSERT_NE(start, nullptr);
    // World 2 is index 1, as the manager's list of sets counts from 0.
    EXPECT_EQ(start->WorldIndex, 1);
    EXPECT_EQ(start->SegmentSet, manager->segmentSets[1]);
}

// A track file with nothing to race on, or links to blocks it lacks, is built but named in the log.
TEST_F(TrackManagerTest, AnEmptyOrBrokenTrackIsLogged) {
    // In the second case -1 means no link and is not counted, so 9 is the one bad link. In the
    // third, block 1 is in the file but has no piece, so the link from 0 to it counts as missing.
    // The link back from block 1 does not add to the count, which stays at 1.
    struct Case {
        const char* name;
        const char* blocks;
        const char* warning;  // "" for none
    } cases[] = {
        {"no blocks", "", "track \"local_1\" has no blocks"},
        {"a link to a missing block",
         R"({"ID":0,"N":[-1,1],"Source":"Start","P":{"x":0,"y":0},"R":0},
            {"ID":1,"N":[0,9],"Source":"Start","P":{"x":12,"y":0},"R":0})",
         "track \"local_1\" has 1 links to missing blocks, the first from \"1\" to \"9\""},
        {"a link to a block whose piece is missing",
         R"({"ID":0,"N":[-1,1],"Source":"Start","P":{"x":0,"y":0},"R":0},
            {"ID":1,"N":[0,-1],"Source":"NoSuchPiece","P":{"x":12,"y":0},"R":0})",
         "track \"local_1\" has 1 links to missing blocks, the first from \"0\" to \"1\""},
        {"sound links", R"({"ID":0,"N":[-1,1],"Source":"Start","P":{"x":0,"y":0},"R":0},
                           {"ID":1,"N":[0,-1],"Source":"Start","P":{"x":12,"y":0},"R":0})", ""},
    };
    // The cases share one manager and one file name, so a pass has to overwrite the file and clear
    // away its containers for the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Local("local_1", std::string(R"({"trackVersion":1,"World":1,"Blocks":[)") + c.blocks + "]}");
        // A new capture for each case keeps a warning from an earlier pass from satisfying, or
        // failing, this one.
        LogCapture log;
        ASSERT_TRUE(Load({{"local_1", TrackFileLocation::LocalFolder}}));
        if (c.warning[0]) {
            EXPECT_TRUE(log.Contains(LogLevel::Warning, c.warning));
        } else {
            // The fragments leave out name and count, so a warning with other numbers would be
            // noticed too.
            EXPECT_FALSE(log.Contains(LogLevel::Warning, "has no blocks"));
            EXPECT_FALSE(log.Contains(LogLevel::Warning, "links to missing blocks"));
        }
        for (auto& tc : manager->trackContainers)
            if (tc) engine->Destroy(tc->gameObject());
        // Destroyed objects go when a frame runs, so this keeps the old containers out of the next
        // load.
        engine->RunFrames(1);
    }
}

TEST_F(TrackManagerTest, SegmentSetsByTheSelectedWorldWithinRange) {
    auto* piece = engine->CreateObject("P")->AddComponent<TrackPiece>();
    // The selected world counts from 1 and the index from 0, so 3 gives 2. Worlds outside 1 to 3
    // give the first set: 4 becomes 0, not the last index.
    struct Case {
        int selected, index;
    } cases[] = {{0, 0}, {1, 0}, {3, 2}, {4, 0}, {-3, 0}};
    for (const auto& c : cases) {
        profile->selectedWorldIndex = c.selected;
        manager->SetTrackPieceInstanceSegmentSet(*piece);
        EXPECT_EQ(piece->WorldIndex, c.index) << c.selected;
        EXPECT_EQ(piece->SegmentSet, manager->segmentSets[static_cast<size_t>(c.index)]) << c.selected;
    }
    // A selected world of 0 is also corrected in the profile itself, to 1, and not just for this
    // piece.
    profile->selectedWorldIndex = 0;
    manager->SetTrackPieceInstanceSegmentSet(*piece);
    EXPECT_EQ(profile->selectedWorldIndex, 1);
}

TEST_F(TrackManagerTest, NewLocalNamesCountOnFromTheLargestNumber) {
    EXPECT_EQ(manager->GetNewLocalTrackName(), "local_0");
    // Eleven files make the numbers differ from their text order: as text, local_9 comes after
    // local_10, and counting on from it would give local_10, which exists.
    for (int i = 0; i <= 10; ++i) Local("local_" + std::to_string(i), "{}");
    // Only plain digits after the prefix count. Were the sign accepted, local_+30 would lead to
    // local_31, and UCL_local_99 shows that the prefix must be at the start.
    for (const char* odd : {"local_x", "local_-4", "local_+30", "local_", "UCL_local_99"}) Local(odd, "{}");
    EXPECT_EQ(manager->GetNewLocalTrackName(), "local_11");
}

TEST_F(TrackManagerTest, TheBoundsCheckIncludesTheFacesAndNeedsAContainer) {
    // Without a container there is nothing to be inside of, so the answer is false.
    EXPECT_FALSE(manager->CheckPlayerInsideBounds({0, 0, 0}));
    auto* c = engine->CreateObject("C")->AddComponent<TrackContainer>();
    // The second argument is the full size, so the box reaches from -5 to 5, and x = 5 lies on its
    // face.
    c->_bounds = Bounds(Vector3(0.0f), Vector3(10.0f));
    manager->trackContainers.emplace_back(c);
    EXPECT_TRUE(manager->CheckPlayerInsideBounds({5, 0, 0}));
    EXPECT_FALSE(manager->CheckPlayerInsideBounds({5.01f, 0, 0}));
}

TEST_F(TrackManagerTest, ARetryResetsEveryLivingResettablePart) {
    manager->tracks->emplace_back("T", TrackFileLocation::InternalFolder);
    auto* piece = engine->CreateObject("P")->AddComponent<Piece>();
    auto* a = piece->gameObject()->AddComponent<Resets>();
    auto* gone = engine->CreateObject("Gone")->AddComponent<Resets>();
    auto* b = engine->CreateObject("B")->AddComponent<Resets>();
    // The list mixes a part on the piece itself, one destroyed before the reset, an entry never
    // set and a part on another object. The reset has to pass over the middle two and still reach
    // the last.
    piece->ResettableComponents = {{Ref<Component>(a)}, {Ref<Component>(gone)}, {}, {Ref<Component>(b)}};
    manager->tracks->back().AddPiece(piece);
    // Destroyed at once, so the reference is already dead when the reset runs, with no frame in
    // between.
    engine->DestroyImmediate(gone->gameObject());
    manager->ResetTracks();
    EXPECT_EQ(a->resets, 1);
    EXPECT_EQ(b->resets, 1);
}

TEST_F(TrackManagerTest, TheEditorSpawnsDeletesClearsAndSaves) {
    ASSERT_TRUE(Load({{"TEMPLATE", TrackFileLocation::LocalFolder}}));  // no local file: the template
    ASSERT_EQ(manager->GetTotalBlocksUsed(), 2);
    Piece* templ = manager->LoadPieceTemplateNow("Straight");
    ASSERT_NE(templ, nullptr);
    Piece* before = Piece::Blocks().front();
    // Something is selected beforehand so that the next spawn can be seen to clear the selection.
    Piece::SetSelected(before);
    manager->SpawnPieceAt(templ, {30, 5, 0}, false);
    EXPECT_EQ(Piece::Selected(), nullptr);
    // With true the new piece becomes the selected one, which is how the test gets hold of it.
    manager->SpawnPieceAt(templ, {50, 5, 0}, true);
    Piece* spawned = Piece::Selected();
    ASSERT_NE(spawned, nullptr);
    EXPECT_EQ(spawned->Data.Source, "Straight");
    EXPECT_NEAR(spawned->PivotPosition().x, 50.0f, 1e-3f);
    EXPECT_EQ(manager->GetBuildingBlockUsedAmount("Straight"), 2);
    // Removes the selected piece, the one at x = 50. The one at x = 30 stays until Clear.
    manager->Delete();
    engine->RunFrames(1);
    EXPECT_EQ(manager->GetBuildingBlockUsedAmount("Straight"), 1);
    // The start and finish are persistent: neither Delete nor Clear removes them.
    for (Piece* p : Piece::Blocks())
        if (p->Data.Source == "Start") Piece::SetSelected(p);
    manager->Delete();
    EXPECT_EQ(manager->GetBuildingBlockUsedAmount("Start"), 1);
    manager->Clear();
    engine->RunFrames(1);
    EXPECT_EQ(manager->GetTotalBlocksUsed(), 2);
    EXPECT_EQ(manager->GetBuildingBlockUsedAmount("Straight"), 0);
    LogCapture log;
    PieceData missing("NoSuchPiece", Vector3(0.0f), Quat::Identity(), Vector3(1.0f));
    // In the editor an unknown piece gives null and an error, while loading a track puts a
    // placeholder in its place.
    EXPECT_EQ(manager->SpawnBuildingBlockEditor(missing, manager->trackContainers[0]->transform()), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "TrackPiece \"NoSuchPiece\" not found."));
    // The first save of the template names it.
    profile->selectedWorldIndex = 3;
    manager->Save();
    // No numbered local file exists yet, so the template gets the first free name.
    EXPECT_EQ((*manager->tracks)[0].levelName, "local_0");
    auto saved = Track::InternalLoadTrack(*Track::LoadJson("local_0", TrackFileLocation::LocalFolder));
    ASSERT_TRUE(saved);
    // The saved world is the one selected in the profile at the time of saving.
    EXPECT_EQ(saved->WorldIndex, 3);
    EXPECT_EQ(saved->Blocks.size(), Piece::Blocks().size());
    EXPECT_TRUE(manager->GetSavedTrackData(0));
    // One track is loaded, so index 1 has no saved data and gives an empty result.
    EXPECT_FALSE(manager->GetSavedTrackData(1));
    // The rename affects the file only; the loaded track keeps its level name, as the last check
    // shows.
    EXPECT_TRUE(manager->RenameTrackFile(0, "UCL_ABCDEFGH"));
    EXPECT_FALSE(manager->RenameTrackFile(3, "x"));
    EXPECT_EQ((*manager->tracks)[0].levelName, "local_0");
}

}  // namespace
