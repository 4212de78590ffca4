/*
 * Runs the local player profile through real files in a temporary folder: first start, reload,
 * damaged or missing files, and a crash in the middle of a save. A typical test loads a profile,
 * gives selectedLevelIndex a telling value, saves, drops the profile from DataManager and loads
 * again, so the value that comes back shows which file was read. Loading is asynchronous and needs
 * engine frames, which LoadProfile runs, while saving answers at once. The tutorial flag links the
 * steps: starting a new profile raises it and saving is refused while it is up, so tests lower it
 * before their first save.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "app/AppServices.h"
#include "app/IOUtil.h"
#include "app/Singleton.h"
#include "data/DataCharacterModel.h"
#include "data/DataLinks.h"
#include "data/DataManager.h"
#include "data/DataRideModel.h"
#include "data/ParsedDataSheet.h"
#include "data/RawDataSheet.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/data/Files.h"
#include "engine/data/JsonTree.h"
#include "profile/PlayerData.h"
#include "profile/ProfileServices.h"
#include "support/TempDataFolder.h"

namespace fs = std::filesystem;

namespace {

// Kept at file scope so that the capture-free hooks and the static reset share it. After a load,
// true means a new profile was started and false means an existing one was read.
bool g_tutorialPending = false;

class ProfileFixture : public ::testing::Test {
protected:
    // The two tutorial hooks are set after ProfileServices::Install so that nothing registered
    // there can replace them.
    void SetUp() override {
        ResetStatics();
        dataFolder = std::make_unique<test::TempDataFolder>("slidepark-profile");
        dir = dataFolder->path();
        engine = std::make_unique<eng::Engine>();
        ProfileServices::Install();
        DataLinks::Get().tutorialShouldPlay = [] { return g_tutorialPending; };
        DataManager::markTutorialShouldPlay = [] { g_tutorialPending = true; };
    }
    // The engine goes first, while the statics and the folder it may still use exist. The replace
    // hook is cleared as well, or a simulated crash would carry over into the next test.
    void TearDown() override {
        engine.reset();
        ResetStatics();
        eng::Files::SetBeforeReplaceHook({});
        dataFolder.reset();
    }
    // These statics outlive the fixture object, so they are reset on both sides of a test: nothing
    // is inherited from an earlier one and nothing is left behind.
    static void ResetStatics() {
        SingletonRegistry::ResetAll();
        AppServices::Reset();
        DataLinks::Reset();
        DataManager::SetDataSheet(nullptr);
        DataManager::SetPlayerData(nullptr);
        DataManager::OnUpdatedPlayerData().Clear();
        DataManager::markTutorialShouldPlay = nullptr;
        DataManager::onFocusRegained = nullptr;
        g_tutorialPending = false;
        eng::Time::Reset();
    }
    // Reads the sheet from the source tree, so these tests run against the real item tables. The
    // checks are EXPECT because gtest's ASSERT macros can't be used in a function that returns a
    // value.
    static std::shared_ptr<ParsedDataSheet> ShippedSheet() {
        std::ifstream in(std::string(SP_SOURCE_DIR) + "/resources/IPSpecific/datasheet_initial.json");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        RawDataSheet raw;
        std::string error;
        EXPECT_TRUE(RawDataSheet::FromJson(text, raw, &error)) << error;
        auto sheet = ParsedDataSheet::FromRaw(raw, &error);
        EXPECT_TRUE(sheet) << error;
        return sheet;
    }
    // Loads the local profile with the shipped sheet in force and runs frames until it is installed.
    bool LoadProfile() {
        // A sheet that a test has already put in force is kept. Without any sheet the load would
        // never finish.
        if (!DataManager::DataSheet()) DataManager::SetDataSheet(ShippedSheet());
        bool done = false, result = false;
        DataManager::Instance()->LoadLocalPlayerData([&](bool ok) {
            done = true;
            result = ok;
        });
        // The callback arrives during these frames. If the limit is reached first, done stays
        // false and the load counts as failed, just as when the callback reports false.
        engine->RunUntil([&] { return done; }, 20);
        return done && result;
    }
    bool SaveNow() { return DataManager::Instance()->SavePlayerDataLocally(false, nullptr); }
    fs::path ProfileFile() const { return dir / "Player" / "PlayerData.txt"; }
    // Goes round the save path on purpose: the backup stays as it was. The temporary stream closes
    // at the end of its statement, so the bytes are on disk before the next load.
    void WriteProfileFile(const std::string& text) {
        fs::create_directories(dir / "Player");
        std::ofstream(ProfileFile(), std::ios::binary) << text;
    }
    std::string ReadFile(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    std::unique_ptr<test::TempDataFolder> dataFolder;
    fs::path dir;
    std::unique_ptr<eng::Engine> engine;
};

TEST_F(ProfileFixture, FirstStartInstallsANewProfileWithTheFreeItemsAndWritesNothingDuringTheTutorial) {
    int updates = 0;
    DataManager::OnUpdatedPlayerData().Subscribe([&] { ++updates; });
    ASSERT_TRUE(LoadProfile());
    auto p = DataManager::PlayerData();
    ASSERT_TRUE(p);
    EXPECT_TRUE(g_tutorialPending);
    // Installing the profile and granting the free items must reach listeners as one update, not
    // one for each item.
    EXPECT_EQ(updates, 1);
    auto sheet = DataManager::DataSheet();
    for (const DataCharacter* c : sheet->Characters->GetUnlockedByDefault())
        EXPECT_TRUE(p->CharacterUnlocks.HasUnlocked(c->identifier)) << c->identifier;
    for (const DataRide* r : sheet->Rides->GetUnlockedByDefault())
        EXPECT_TRUE(p->RideUnlocks.HasUnlocked(r->identifier)) << r->identifier;
    EXPECT_EQ(p->CharacterSkinSelections.GetSelectedIdentifier(), sheet->Characters->First()->identifier);
    EXPECT_EQ(p->RideSkinSelections.GetSelectedIdentifier(), sheet->Rides->First()->identifier);

    // The refusal depends on the flag alone: the same profile is saved three lines further down,
    // once the flag is lowered.
    EXPECT_FALSE(SaveNow());
    EXPECT_FALSE(fs::exists(ProfileFile()));
    g_tutorialPending = false;
    EXPECT_TRUE(SaveNow());
    EXPECT_TRUE(fs::exists(ProfileFile()));
}

TEST_F(ProfileFixture, SavedProfileReloadsAndKeepsOwnedItemsAndSelections) {
    ASSERT_TRUE(LoadProfile());
    g_tutorialPending = false;
    auto p = DataManager::PlayerData();
    p->selectedLevelIndex = 7;
    // An odd number far above 2^53, which a double can't hold exactly. It comes back unchanged
    // only if the JSON path keeps 64-bit integers whole.
    p->Currencies.currencyData.latestUpdateTimeUTC = 638712345678901237;
    p->CharacterSkinSelections.SelectSkin("CH_custom_choice");
    size_t owned = p->CharacterUnlocks.playerCharacterUnlocks.size();
    ASSERT_TRUE(SaveNow());

    DataManager::SetPlayerData(nullptr);
    ASSERT_TRUE(LoadProfile());
    auto back = DataManager::PlayerData();
    EXPECT_FALSE(g_tutorialPending);
    EXPECT_EQ(back->selectedLevelIndex, 7);
    EXPECT_EQ(back->Currencies.currencyData.latestUpdateTimeUTC, 638712345678901237);
    EXPECT_EQ(back->CharacterSkinSelections.GetSelectedIdentifier(), "CH_custom_choice");
    EXPECT_EQ(back->CharacterUnlocks.playerCharacterUnlocks.size(), owned);  // free items not given twice

    std::string text = ReadFile(ProfileFile());
    // The file may start with the three-byte UTF-8 byte order mark, which is cut off before
    // parsing. rfind with position 0 is a "starts with" test.
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    eng::Json::Tree tree;
    ASSERT_TRUE(eng::Json::Parse(text, tree, nullptr));
    // Pins the size of the saved format: a field added to or lost from the profile changes this
    // count.
    EXPECT_EQ(tree.size(), 47u);
}

TEST_F(ProfileFixture, SecondLoadWhileOneRunsIsRefused) {
    DataManager::SetDataSheet(nullptr);  // the first load waits for a sheet
    // No frames are run after this call, so the load is certain to be still pending when the
    // second one is asked for.
    DataManager::Instance()->LoadLocalPlayerData(nullptr);
    eng::LogCapture log;
    // result starts as true, so the false expected below can only come from the callback, which
    // must answer within the call itself.
    bool answered = false, result = true;
    DataManager::Instance()->LoadLocalPlayerData([&](bool ok) {
        answered = true;
        result = ok;
    });
    EXPECT_TRUE(answered);
    EXPECT_FALSE(result);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "Already loading local player data!"));
}

TEST_F(ProfileFixture, InstallWaitsForTheDataSheet) {
    bool done = false;
    DataManager::Instance()->LoadLocalPlayerData([&](bool) { done = true; });
    // Ten frames are given without a sheet, to show that the load is held back and not merely
    // slow.
    engine->RunFrames(10);
    EXPECT_FALSE(done);
    DataManager::SetDataSheet(ShippedSheet());
    engine->RunUntil([&] { return done; }, 10);
    EXPECT_TRUE(done);
}

// A damaged profile file must not cost the player their progress.
TEST_F(ProfileFixture, DamagedFilesFallBackToTheBackupOrAreSetAside) {
    ASSERT_TRUE(LoadProfile());
    g_tutorialPending = false;
    DataManager::PlayerData()->selectedLevelIndex = 3;
    ASSERT_TRUE(SaveNow());
    DataManager::PlayerData()->selectedLevelIndex = 4;
    ASSERT_TRUE(SaveNow());  // the level-3 file is now the backup

    struct Case {
        const char* name;
        std::string content;
    };
    // Holds the level-4 file, the newest save. The truncated case is its first half, as after a
    // write that was cut short.
    std::string good = ReadFile(ProfileFile());
    for (const Case& c : {Case{"truncated", good.substr(0, good.size() / 2)}, Case{"garbage", "\x01\x02 not json"},
                          Case{"empty", ""}}) {
        SCOPED_TRACE(c.name);
        WriteProfileFile(c.content);
        DataManager::SetPlayerData(nullptr);
        ASSERT_TRUE(LoadProfile());
        // Level 4 existed only in the file just overwritten, so 3 proves that the backup was read.
        // Nothing is saved inside the loop, so the same backup serves all three cases.
        EXPECT_EQ(DataManager::PlayerData()->selectedLevelIndex, 3);
        EXPECT_FALSE(g_tutorialPending);
    }

    // Both unreadable: the file is kept aside, and only then a new profile starts.
    WriteProfileFile("{broken");
    std::ofstream(dir / "Player" / "PlayerData_backup.txt", std::ios::binary) << "also broken";
    DataManager::SetPlayerData(nullptr);
    ASSERT_TRUE(LoadProfile());
    EXPECT_TRUE(g_tutorialPending);
    EXPECT_EQ(DataManager::PlayerData()->selectedLevelIndex, 0);
    bool keptAside = false;
    // The name's ending varies, so the folder is searched by prefix. Comparing the content picks
    // out this file from those the earlier cases may have left.
    for (auto& e : fs::directory_iterator(dir / "Player"))
        if (e.path().filename().string().rfind("PlayerData_unreadable_", 0) == 0 && ReadFile(e.path()) == "{broken")
            keptAside = true;
    EXPECT_TRUE(keptAside);
}

TEST_F(ProfileFixture, CrashBeforeTheRenameLeavesThePreviousProfileReadable) {
    ASSERT_TRUE(LoadProfile());
    g_tutorialPending = false;
    DataManager::PlayerData()->selectedLevelIndex = 5;
    ASSERT_TRUE(SaveNow());
    // Returning false stops the replacement. The name "PlayerData_backup.txt" doesn't contain
    // "PlayerData.txt", so a backup may still be written and only the profile itself fails.
    eng::Files::SetBeforeReplaceHook([](const std::string& target, const std::string&) {
        return target.find("PlayerData.txt") == std::string::npos;  // crash on the profile itself
    });
    DataManager::PlayerData()->selectedLevelIndex = 6;
    EXPECT_FALSE(SaveNow());
    eng::Files::SetBeforeReplaceHook({});
    DataManager::SetPlayerData(nullptr);
    ASSERT_TRUE(LoadProfile());
    EXPECT_EQ(DataManager::PlayerData()->selectedLevelIndex, 5);
}


// The three ways a profile file went wrong before: each must keep the player's progress.
TEST_F(ProfileFixture, ADamagedFileIsKeptAsideAlsoWhenTheBackupIsUsed) {
    ASSERT_TRUE(LoadProfile());
    g_tutorialPending = false;
    DataManager::PlayerData()->selectedLevelIndex = 3;
    ASSERT_TRUE(SaveNow());
    ASSERT_TRUE(SaveNow());  // the level-3 file is the backup too
    WriteProfileFile("{\"damaged");
    DataManager::SetPlayerData(nullptr);
    ASSERT_TRUE(LoadProfile());
    EXPECT_EQ(DataManager::PlayerData()->selectedLevelIndex, 3);
    // Two saves push new content through both the profile and the backup. The damaged text
    // survives them only if the load moved it to a file of its own.
    ASSERT_TRUE(SaveNow());
    ASSERT_TRUE(SaveNow());
    int kept = 0;
    for (auto& e : fs::directory_iterator(dir / "Player"))
        if (e.path().filename().string().rfind("PlayerData_unreadable_", 0) == 0 && ReadFile(e.path()) == "{\"damaged")
            ++kept;
    EXPECT_EQ(kept, 1);
}

TEST_F(ProfileFixture, ATextThatIsNoProfileObjectIsUnreadable) {
    ASSERT_TRUE(LoadProfile());
    g_tutorialPending = false;
    DataManager::PlayerData()->selectedLevelIndex = 6;
    ASSERT_TRUE(SaveNow());
    ASSERT_TRUE(SaveNow());
    // Each of these is valid JSON but not an object, so a successful parse alone must not be taken
    // for a profile.
    for (const char* text : {"null", "42", "[1,2]", "\"text\"", "  null  "}) {
        SCOPED_TRACE(text);
        WriteProfileFile(text);
        DataManager::SetPlayerData(nullptr);
        ASSERT_TRUE(LoadProfile());
        EXPECT_EQ(DataManager::PlayerData()->selectedLevelIndex, 6);  // the backup, not a blank profile
        EXPECT_FALSE(g_tutorialPending);
        // Saving must not copy the bad text over the good backup.
        WriteProfileFile(text);
        ASSERT_TRUE(SaveNow());
        std::string backup = ReadFile(dir / "Player" / "PlayerData_backup.txt");
        // The key and value are searched as compact JSON text, so this also relies on the save
        // writing no spaces around the colon.
        EXPECT_NE(backup.find("\"selectedLevelIndex\":6"), std::string::npos);
    }
}

TEST_F(ProfileFixture, AMissingFileBesideAReadableBackupRestoresTheBackup) {
    ASSERT_TRUE(LoadProfile());
    g_tutorialPending = false;
    DataManager::PlayerData()->selectedLevelIndex = 8;
    ASSERT_TRUE(SaveNow());
    ASSERT_TRUE(SaveNow());
    fs::remove(ProfileFile());
    DataManager::SetPlayerData(nullptr);
    eng::LogCapture log;
    ASSERT_TRUE(LoadProfile());
    EXPECT_EQ(DataManager::PlayerData()->selectedLevelIndex, 8);
    EXPECT_FALSE(g_tutorialPending);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "restored the player data from its backup"));
    // A restored profile must be fully usable: after two saves and a reload the new value 9 comes
    // back, not the restored 8.
    DataManager::PlayerData()->selectedLevelIndex = 9;
    ASSERT_TRUE(SaveNow());
    ASSERT_TRUE(SaveNow());
    DataManager::SetPlayerData(nullptr);
    ASSERT_TRUE(LoadProfile());
    EXPECT_EQ(DataManager::PlayerData()->selectedLevelIndex, 9);
}

}  // namespace
