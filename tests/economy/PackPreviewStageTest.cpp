// The pack preview's 3D stage as the menu scene holds it (its shipped template): what it reads from a
// pack, the riders it dresses, the batches of a whole catalogue, the ramp's slowed time.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "OffersTestEnv.h"
#include "data/DataCharacterModel.h"
#include "data/DataManager.h"
#include "data/DataSelectable.h"
#include "data/DataStoreModels.h"
#include "data/ParsedDataSheet.h"
#include "economy/preview/PreviewModeHandler.h"
#include "economy/store/PackHighlightEffect.h"
#include "engine/core/SceneFile.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "race/rider/Character.h"
#include "race/rider/CharacterScriptable.h"
#include "race/rider/Player.h"

namespace {

class PackPreviewStage : public econtest::OffersTest {
protected:
    void SetUp() override {
        OffersTest::SetUp();
        root = eng::Templates::Instantiate("Templates/Economy/PackPreviewStage");
        ASSERT_NE(root, nullptr);
        ASSERT_TRUE(PreviewModeHandler::Exists());
        stage = PreviewModeHandler::Instance();
    }
    void TearDown() override {
        // Hiding comes first because it restores a time scale of its own; the reset to 1 after it
        // then has the last word. The scale is static, so a test that left 0.9 or 0.5 behind would
        // slow the next one.
        if (PreviewModeHandler::IsShowingPreviewScreen) stage->Hide();
        eng::Time::SetTimeScale(1.0f);
        OffersTest::TearDown();
    }
    // Dereferences the lookup unchecked, so the id must be a row of the shipped sheet.
    const DataIAPPack& Pack(int id) { return *DataManager::DataSheet()->IAPPacks->GetById(id); }
    // Replaces the sheet's characters with `count` of them, the first `female` of them female.
    void SheetWithCharacters(int count, int female) {
        std::vector<DataCharacter> rows;
        for (int i = 0; i < count; ++i) {
            DataCharacter c;
            c.id = 100 + i;
            c.identifier = "CH_Test" + std::to_string(i);
            c.name = c.identifier;
            c.available = true;
            c.sex = i < female ? Sex::Female : Sex::Male;
            rows.push_back(c);
        }
        // Swaps the characters in the sheet that is in force, so it must be called before
        // LoadPackData reads them. The identifiers run from CH_Test0, and the tests read the sex
        // back from that number.
        DataManager::DataSheet()->Characters = std::make_shared<DataCharacterModel>(rows);
    }
    // Skips slots that are empty and riders that exist but are still being put together, so the
    // result can be shorter than the number of slots.
    std::vector<Player*> DressedRiders() {
        std::vector<Player*> out;
        for (auto& slot : stage->previewPlayerInstances)
            if (Player* p = slot.playerObj.Get(); p && p->IsFullyInitialized()) out.push_back(p);
        return out;
    }

    eng::SceneObject* root = nullptr;
    PreviewModeHandler* stage = nullptr;
};

TEST_F(PackPreviewStage, CountsWhatEachShippedPackGives) {
    struct Case {
        int pack, characters, rides, diamonds;
    };
    // Gold only; all characters; all rides; a character, a ride and diamonds; two characters, one ride.
    for (Case c : {Case{0, 0, 0, 0}, Case{1, 13, 0, 0}, Case{2, 0, 13, 0}, Case{3, 1, 1, 100}, Case{6, 2, 1, 200}}) {
        stage->LoadPackData(Pack(c.pack));
        EXPECT_EQ(stage->GetNumberOfCharactersInPack(), c.characters) << "pack " << c.pack;
        EXPECT_EQ(stage->GetNumberOfRidesInPack(), c.rides) << "pack " << c.pack;
        EXPECT_EQ(stage->GetNumberOfDiamondsInPack(), c.diamonds) << "pack " << c.pack;
    }
}

// The 23 characters split into 10, 10 and 3, and a fourth batch must repeat the first. With 12
// females, the first batch can be filled entirely from the selected character's sex.
TEST_F(PackPreviewStage, AllCharactersShowInBatchesOfTenTenAndThreeThenFromTheFirstAgain) {
    SheetWithCharacters(23, 12);
    Profile().CharacterSkinSelections.mainSelectedSkin.identifier = "CH_Test0";  // female
    stage->secondsUntilNextSpawn = 0.0f;  // a rider every frame
    // The second round checks that Hide leaves nothing behind that would shift or shorten the
    // batches of the next preview.
    for (int preview = 0; preview < 2; ++preview) {
        stage->LoadPackData(Pack(1));
        EXPECT_EQ(stage->GetNumberOfCharactersInPack(), 23);
        // The check below cuts the seven characters of "CH_Test" off each identifier: "CH_Test11"
        // gives 11, which is below 12 and so female.
        ASSERT_EQ(stage->charactersInPack.size(), 10u);
        // The player's own sex first.
        for (const std::string& id : stage->charactersInPack) EXPECT_LT(std::stoi(id.substr(7)), 12) << id;
        std::vector<std::vector<std::string>> batches{stage->charactersInPack};
        stage->Show(false);
        EXPECT_TRUE(PreviewModeHandler::IsShowingPreviewScreen);
        for (int frame = 0; frame < 400 && batches.size() < 4; ++frame) {
            Frames(1);
            // A batch is noted when the list differs from the last one noted. An empty list is
            // passed over, so a gap between two batches is not taken for a batch.
            if (stage->charactersInPack != batches.back() && !stage->charactersInPack.empty())
                batches.push_back(stage->charactersInPack);
        }
        ASSERT_EQ(batches.size(), 4u) << "preview " << preview;
        EXPECT_EQ(batches[1].size(), 10u);
        EXPECT_EQ(batches[2].size(), 3u);
        EXPECT_EQ(batches[3], batches[0]);
        // The insert fails on a repeat, so reaching 23 entries proves that the three batches cover
        // each character exactly once.
        std::set<std::string> once;
        for (int b = 0; b < 3; ++b)
            for (const std::string& id : batches[b]) EXPECT_TRUE(once.insert(id).second) << id << " twice";
        EXPECT_EQ(once.size(), 23u);
        stage->Hide();
        EXPECT_FALSE(PreviewModeHandler::IsShowingPreviewScreen);
        EXPECT_TRUE(stage->charactersInPack.empty());
        EXPECT_TRUE(stage->allCharacterBatches.empty());
    }
}

TEST_F(PackPreviewStage, RampModeSlowsGameTimeAndRestoresItAndAlternatesTheSpawnPoints) {
    // Deliberately not 1, so that restoring the earlier scale can be told apart from resetting to
    // the normal one.
    eng::Time::SetTimeScale(0.9f);
    stage->LoadPackData(Pack(1));
    stage->Show(true);
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 0.75f);
    eng::SceneObject* ramp = root->transform()->Find("RampSet")->gameObject();
    EXPECT_TRUE(ramp->activeInHierarchy());
    // With two slots each rider takes the other slot.
    std::vector<std::string> points;
    std::vector<float> at;
    int slot = stage->selectedPreviewPlayerIndex;
    while (points.size() < 4 && eng::Time::time() < 60.0f) {
        Frames(1);
        // Riders alternate between two slots, so the index changes exactly when a new rider is
        // taken. Frames without a change are not recorded.
        if (stage->selectedPreviewPlayerIndex == slot) continue;
        slot = stage->selectedPreviewPlayerIndex;
        eng::Transform* last = stage->lastSpawnPoint.Get();
        points.push_back(last ? last->gameObject()->name() : "-");
        at.push_back(eng::Time::time());
    }
    ASSERT_EQ(points.size(), 4u);
    EXPECT_EQ(points, (std::vector<std::string>{"SpawnPoint 2", "SpawnPoint 1", "SpawnPoint 2", "SpawnPoint 1"}));
    // The times are sampled once a frame, hence the tolerance. The interval is in scaled time: at
    // 0.75, 2.5 game seconds last about 3.3 real ones.
    for (size_t i = 1; i < at.size(); ++i) EXPECT_NEAR(at[i] - at[i - 1], 2.5f, 0.1f) << "game time between riders";
    stage->Hide();
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 0.9f);
    EXPECT_FALSE(ramp->activeInHierarchy());
    // Shown twice without a hide between, it still restores the time scale it found first.
    stage->LoadPackData(Pack(1));
    stage->Show(true);
    // If this second call saved the scale it finds, it would save the slowed 0.75, and the Hide
    // below would bring that back instead of 0.9.
    stage->Show(true);
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 0.75f);
    // Loads left in flight at the end of a test would hold the same paths in the next one.
    ASSERT_TRUE(RunUntil([&] { return stage->hasLoadedCharacter; }, 600));
    stage->Hide();
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 0.9f);
    // A second hide (the screen hides the stage after a purchase and again on leaving) keeps it.
    eng::Time::SetTimeScale(0.5f);
    // 0.5 stands for a scale set by someone else since the first hide. Restoring again would
    // overwrite it with 0.9.
    stage->Hide();
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 0.5f);
}

TEST_F(PackPreviewStage, AListWithNothingToLoadStillLetsRidersShow) {
    // The neon board rides only with its own character: nothing of the pack's ride list is loaded.
    stage->LoadPackData(Pack(6));
    // The pack does list a ride, so the case tested is a filled list from which nothing gets
    // loaded, not an empty one.
    ASSERT_EQ(stage->ridesInPack, std::vector<std::string>{"RI_NeonBoard"});
    stage->secondsUntilNextSpawn = 0.5f;
    Profile().RideSkinSelections.mainSelectedSkin.identifier = "RI_Kayak";
    stage->Show(false);
    // Checked before any frame has run: with no load to wait for, the list must count as loaded at
    // once. Otherwise no answer would ever set the flag, and riders would wait for it forever.
    EXPECT_TRUE(stage->hasLoadedRide);
    ASSERT_TRUE(RunUntil([&] { return !DressedRiders().empty(); }, 600))
        << "scale " << eng::Time::timeScale() << " loaded " << stage->hasLoadedCharacter << stage->hasLoadedRide
        << " pool " << stage->characterPool.size() << " slot " << stage->selectedPreviewPlayerIndex << " t "
        << eng::Time::time() << " showing " << PreviewModeHandler::IsShowingPreviewScreen;
    Player* rider = DressedRiders().front();
    EXPECT_EQ(rider->CharInstance->CharData->Name.empty(), false);
    // Showing the preview switches off the highlight of pack buttons, and hiding it must switch it
    // on again, or they would stay without decoration in the store.
    EXPECT_FALSE(PackHighlightEffect::shouldHighlight);
    stage->Hide();
    EXPECT_TRUE(PackHighlightEffect::shouldHighlight);
    // Destruction is not expected to be complete when Hide returns, so the slots are checked only
    // after two frames.
    Frames(2);
    for (auto& slot : stage->previewPlayerInstances) EXPECT_FALSE(slot.playerObj) << "riders are destroyed";
}

TEST_F(PackPreviewStage, TwoPackCharactersTakeTurnsOnThePlayersOwnRide) {
    stage->LoadPackData(Pack(3));
    // Replaces what the pack gave, after LoadPackData has filled the lists and before Show starts
    // loading from them. With no pack rides left, the ride selected in the profile is used.
    stage->charactersInPack = {"CH_Rex", "CH_Ruby"};
    stage->ridesInPack.clear();
    stage->secondsUntilNextSpawn = 0.5f;
    Profile().RideSkinSelections.mainSelectedSkin.identifier = "RI_Kayak";
    stage->Show(false);
    // Recording starts only when both characters are in the pool. With one loaded, the same
    // character could take two turns in a row.
    ASSERT_TRUE(RunUntil([&] { return stage->hasLoadedCharacter && stage->characterPool.size() == 2; }, 600));
    std::vector<std::string> worn;
    int slot = stage->selectedPreviewPlayerIndex;
    for (int frame = 0; frame < 1200 && worn.size() < 4; ++frame) {
        Frames(1);
        if (stage->selectedPreviewPlayerIndex == slot) continue;
        slot = stage->selectedPreviewPlayerIndex;
        // Notes the character chosen for each newly taken slot. Four entries are enough to show
        // the pattern A, B, A, B that the checks below ask for.
        worn.push_back(stage->characterPool.at(stage->selectedCharacterIndex)->Name);
    }
    ASSERT_EQ(worn.size(), 4u);
    EXPECT_NE(worn[0], worn[1]);
    EXPECT_EQ(worn[0], worn[2]);
    EXPECT_EQ(worn[1], worn[3]);
    // Being chosen comes before being dressed, so the last rider may need more frames until both
    // slots hold a complete one.
    ASSERT_TRUE(RunUntil([&] { return DressedRiders().size() == 2; }, 600));
}

// Show starts loads that answer in later frames. Those that answer after Hide belong to a preview
// that is over and must be dropped, or the next preview would start with this pack's characters
// and rides in its pools.
TEST_F(PackPreviewStage, LoadsAnsweringAfterTheHideDressNoLaterPreview) {
    stage->LoadPackData(Pack(3));
    stage->Show(false);
    stage->Hide();  // before any load has answered
    // Leaves the outstanding loads time to answer; checked straight after Hide, the pools would be
    // empty in any case.
    Frames(30);
    EXPECT_TRUE(stage->characterPool.empty());
    EXPECT_TRUE(stage->ridePool.empty());
}

}  // namespace
