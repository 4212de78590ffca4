/*
 * Drives DataManager through its two sources, the files on disk and a loopback server. A local
 * load chooses between the stored copy and the shipped sheet, puts the result in force, and then
 * leads to the online check, which asks for a version and downloads the sheet if it differs.
 * Answers arrive through callbacks while engine frames run, so the tests pump frames with
 * RunRealUntil instead of blocking. File writes finish later still, so SettleWrites has to come
 * before a test looks at or replaces the stored files.
 */
#include <filesystem>
#include <fstream>

#include "DataFixture.h"

#include "app/IOUtil.h"
#include "data/DataServerRecords.h"
#include "engine/core/Resources.h"
#include "engine/data/Http.h"
#include "engine/data/JsonTree.h"
#include "engine/data/RemoteSettings.h"
#include "support/LoopbackServer.h"

namespace fs = std::filesystem;

// Fixture for local loads. It swaps the online check for a counter, so these tests can see that a
// check was asked for without any request being sent.
class DataManagerTest : public DataFixture {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        // This must come after the base SetUp, which resets DataLinks and would drop the callback.
        DataLinks::Get().updateDataSheetIfOutOfDate = [this] { ++onlineChecks; };
    }
    // The base goes first because it resets the singletons, and only then can the listener list be
    // expected to be empty. Clearing the remote settings keeps a variant set by one test out of
    // the next.
    void TearDown() override {
        DataFixture::TearDown();
        EXPECT_TRUE(eng::RemoteSettings::Updated().Empty()) << "the manager stops listening when it goes";
        eng::RemoteSettings::Clear();
    }
    // Runs one local load to its callback; the answer it gave.
    std::optional<bool> LoadLocal() {
        // Stays empty if the callback does not come within 600 frames, so callers compare with an
        // optional and can tell no answer from a false one.
        std::optional<bool> answer;
        DataManager::Instance()->LoadLocalDataSheet([&](bool ok) { answer = ok; });
        RunRealUntil([&] { return answer.has_value(); }, 600);
        return answer;
    }
    // Call this before reading or overwriting the stored files. A write still under way could
    // otherwise replace what a test has just put there.
    void SettleWrites() {
        RunRealUntil([] { return IOUtil::Instance()->QueuedSaves() == 0; }, 600);
        // The last write may still be on its worker: this waits for it, however busy the machine.
        IOUtil::Instance()->FlushSaveQueue();
        RunRealUntil([] { return false; }, 50);  // and what follows a write runs its frames
    }
    fs::path StoredCopy() const { return dataDir / "data/datasheet_parsed.txt"; }
    fs::path StoredVersion() const { return dataDir / "data/datasheetVersion.txt"; }
    // Drops a leading UTF-8 byte order mark so that contents can be compared as plain text. A
    // missing file reads as an empty string.
    static std::string Read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (s.rfind("\xEF\xBB\xBF", 0) == 0) s.erase(0, 3);
        return s;
    }
    // Creates the folder first, since some tests store files before any load has run. The stream
    // is a temporary, so the file is closed when the statement ends.
    static void Write(const fs::path& p, const std::string& text) {
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }
    int onlineChecks = 0;
};

TEST_F(DataManagerTest, FirstRunParsesTheShippedSheetStoresItThenItsVersion) {
    ASSERT_EQ(LoadLocal(), std::optional<bool>(true));
    auto sheet = DataManager::DataSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->versionNumber, ShippedVersion());
    // The load answers before its files are written, so the writes are awaited before looking for
    // them.
    SettleWrites();
    ASSERT_TRUE(fs::exists(StoredCopy()));
    ASSERT_TRUE(fs::exists(StoredVersion()));
    // The copy is written before its version, so a stop between the two cannot leave a version
    // naming a copy that was never written. Equal times are accepted because file clocks can be
    // coarse.
    EXPECT_LE(fs::last_write_time(StoredCopy()), fs::last_write_time(StoredVersion()));
    EXPECT_EQ(Read(StoredVersion()), std::to_string(ShippedVersion()));
    EXPECT_EQ(onlineChecks, 1);  // the first load always leads to an online check
}

TEST_F(DataManagerTest, LaterRunsRestoreTheStoredCopy) {
    ASSERT_EQ(LoadLocal(), std::optional<bool>(true));
    SettleWrites();
    // Mark the stored copy so the restore can be told from a fresh parse.
    std::string stored = Read(StoredCopy());
    // The stored text has no spaces between its members, so the search string must have none
    // either.
    size_t at = stored.find("\"stunt_front360\",\"value\":\"150\"");
    ASSERT_NE(at, std::string::npos);
    stored.replace(at, std::string("\"stunt_front360\",\"value\":\"150\"").size(), "\"stunt_front360\",\"value\":\"999\"");
    Write(StoredCopy(), stored);
    // Takes the first sheet out of force, so the value checked next can only come from the second
    // load.
    DataManager::SetDataSheet(nullptr);
    ASSERT_EQ(LoadLocal(), std::optional<bool>(true));
    EXPECT_EQ(DataManager::DataSheet()->Settings->GetInt("stunt_front360"), 999);

    // The version file may also hold the version record.
    Write(StoredVersion(), R"({"SavedVersion":12,"Identifier":""})");
    DataManager::SetDataSheet(nullptr);
    ASSERT_EQ(LoadLocal(), std::optional<bool>(true));
    EXPECT_EQ(DataManager::DataSheet()->Settings->GetInt("stunt_front360"), 999);
}

TEST_F(DataManagerTest, ANewerShippedSheetOrAnUnreadableVersionReplacesTheStoredCopy) {
    // Two ways for the stored version to lose: 1 is lower than the shipped version, and the other
    // text is no number at all.
    for (const char* versionText : {"1", "not a version"}) {
        Write(StoredCopy(), R"({"versionNumber":1,"Settings":{"data":[{"key":"stunt_front360","value":"1"}]}})");
        Write(StoredVersion(), versionText);
        DataManager::SetDataSheet(nullptr);
        ASSERT_EQ(LoadLocal(), std::optional<bool>(true)) << versionText;
        // The stored copy says 1 and the shipped sheet 150, so the value shows which one was used.
        EXPECT_EQ(DataManager::DataSheet()->Settings->GetInt("stunt_front360"), 150) << versionText;
        // Lets this pass finish its writes; a late one could overwrite the files the next pass
        // prepares.
        SettleWrites();
    }
}

TEST_F(DataManagerTest, AnUnusableStoredCopyFallsBackToTheShippedSheet) {
    // Pairs a stored copy with the start of the error it must log. The cases go from broken JSON
    // to well-formed sheets whose needed tables are absent or empty; the last message leaves out
    // Settings because that table has a row.
    struct Case {
        const char* stored;
        const char* error;
    } cases[] = {
        {"{\"versionNumber\":", "Exception parsing local datasheet json. "},
        // Readable, but no sheet the game can run on: not an empty sheet in force.
        {"{}", "Unusable stored data sheet"},
        {R"({"versionNumber":50,"Settings":{"data":[{"key":"stunt_front360","value":"1"}]}})",
         "Unusable stored data sheet"},
        // A copy cached before empty tables were refused.
        {R"({"versionNumber":50,"Levels":{"levels":[]},"Characters":{"characters":[]},"Rides":{"rides":[]},
            "Settings":{"data":[{"key":"stunt_front360","value":"1"}]}})",
         "Unusable stored data sheet: it lacks the tables Levels, Characters, Rides"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        Write(StoredCopy(), c.stored);
        // Version 50 is above the shipped one, so the copy is tried first and is turned down for
        // its contents, not for its age.
        Write(StoredVersion(), "50");
        DataManager::SetDataSheet(nullptr);
        eng::LogCapture log;
        ASSERT_EQ(LoadLocal(), std::optional<bool>(true));
        EXPECT_TRUE(log.Contains(eng::LogLevel::Error, c.error));
        EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "Failed to parse json"));
        ASSERT_TRUE(DataManager::DataSheet());
        // Falling back also brings back the shipped version number, so the 50 of the unusable copy
        // does not linger in the sheet in force.
        EXPECT_EQ(DataManager::DataSheet()->versionNumber, ShippedVersion());
        EXPECT_EQ(DataManager::DataSheet()->Settings->GetInt("stunt_front360"), 150);
        SettleWrites();
    }
}

TEST_F(DataManagerTest, NoSheetAnywhereIsAFailureNotASuccess) {
    // The data folder is fresh and this resource root is empty, so neither a stored copy nor a
    // shipped sheet can be found.
    fs::path emptyRoot = dataDir / "no-resources";
    fs::create_directories(emptyRoot);
    std::string root = eng::Resources::Root();
    eng::Resources::SetRoot(emptyRoot.string());
    eng::LogCapture log;
    auto answer = LoadLocal();
    // The root is shared by the whole process and is not among the things the fixture resets, so
    // it is put back before anything is checked.
    eng::Resources::SetRoot(root);
    EXPECT_EQ(answer, std::optional<bool>(false));
    EXPECT_EQ(DataManager::DataSheet(), nullptr);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "No data sheet could be loaded"));
}

TEST_F(DataManagerTest, ASecondLocalLoadIsRefusedWhileOneRuns) {
    int first = 0, second = 0;
    DataManager* manager = DataManager::Instance();
    // No frames run between the two calls, so the first load is still under way when the second is
    // made.
    manager->LoadLocalDataSheet([&](bool) { ++first; });
    eng::LogCapture log;
    // The refusal is the return value alone. The second callback is not kept for later, which the
    // zero count at the end confirms after the first load has finished.
    EXPECT_FALSE(manager->LoadLocalDataSheet([&](bool) { ++second; }));
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "Already loading local data sheet!"));
    RunRealUntil([&] { return first > 0; }, 600);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
}

// Adds a loopback server and puts the real online check back, so a local load goes on to send
// requests.
class DataManagerServerTest : public DataManagerTest {
protected:
    void SetUp() override {
        DataManagerTest::SetUp();
        DataLinks::Get().serverUrl = [this] { return server.Url(); };
        // Replaces the counter the base fixture has just installed, so the order of these lines
        // matters.
        DataLinks::Get().updateDataSheetIfOutOfDate = [] { DataManager::DefaultUpdateDataSheetIfOutOfDate(); };
    }
    void TearDown() override {
        // The HTTP client is shared by the process; default limits keep the short ones of the slow
        // server test from reaching other tests.
        eng::HttpClient::Shared().SetLimits({});
        DataManagerTest::TearDown();
    }
    void ServeVersion(int version) {
        server.Reply("POST", "/datasheet/versionwithidentifier",
                     sptest::LoopbackServer::Response::Json(
                         R"({"result":true,"message":"","content":{"data":)" + std::to_string(version) + "}}"));
    }
    // The server sends the sheet as a string inside its JSON reply, so the document is JSON within
    // JSON. Serialising it through DataStringResponse takes care of the escaping.
    void ServeSheet(const std::string& document) {
        std::string content = eng::Json::ToJson(DataStringResponse{document});
        server.Reply("POST", "/datasheet/getspecificsheet",
                     sptest::LoopbackServer::Response::Json(R"({"result":true,"content":)" + content + "}"));
    }
    // Changes only the version number in the shipped text, so the sheet stays complete and passes
    // the table checks. The search relies on the single space after the colon in the shipped file.
    static std::string SheetOfVersion(int version) {
        std::string doc = ShippedSheetText();
        const std::string shipped = "\"versionnumber\": " + std::to_string(ShippedVersion());
        size_t at = doc.find(shipped);
        EXPECT_NE(at, std::string::npos);
        return doc.replace(at, shipped.size(), "\"versionnumber\": " + std::to_string(version));
    }
    // Tells when the request has reached the server, not when the sheet is in force; a test that
    // needs the new sheet must wait for that itself.
    bool WaitForDownloads(size_t n) {
        return RunRealUntil(
            [&] { return server.Requests("POST", "/datasheet/getspecificsheet").size() >= n; }, 600);
    }
    sptest::LoopbackServer server;
};

TEST_F(DataManagerServerTest, ANewerOnlineSheetIsDownloadedAndPutInForce) {
    ServeVersion(7);
    ServeSheet(SheetOfVersion(7));
    ASSERT_EQ(LoadLocal(), std::optional<bool>(true));
    // The local load has already put a sheet in force, so the pointer is valid on every pass while
    // the version changes from the shipped one to 7.
    ASSERT_TRUE(RunRealUntil([] { return DataManager::DataSheet()->versionNumber == 7; }, 900));
    auto versionAsked = server.Requests("POST", "/datasheet/versionwithidentifier");
    ASSERT_EQ(versionAsked.size(), 1u);
    EXPECT_EQ(versionAsked[0].Header("content-type"), "application/json");
    // The body is compared as text, so the names, their order and the empty members are all part
    // of what is checked.
    EXPECT_EQ(versionAsked[0].body,
              R"({"LoginToken":"","AppVersion":"1.0.0","LanguageId":"","DatasheetIdentifier":"default"})");
    auto downloads = server.Requests("POST", "/datasheet/getspecificsheet");
    ASSERT_EQ(downloads.size(), 1u);
    EXPECT_EQ(downloads[0].body, R"({"LoginToken":"","AppVersion":"1.0.0","Identifier":"default"})");
    SettleWrites();
    // The downloaded sheet is stored as well, so the version file now holds 7 instead of the
    // shipped number.
    EXPECT_EQ(Read(StoredVersion()), "7");
}

TEST_F(DataManagerServerTest, ANewVariantInTheRemoteSettingsStartsACheckAndItsDownload) {
    ServeVersion(3);
    ServeSheet(SheetOfVersion(3));
    ASSERT_EQ(LoadLocal(), std::optional<bool>(true));
    ASSERT_TRUE(
        RunRealUntil([&] { return server.Requests("POST", "/datasheet/versionwithidentifier").size() == 1; }, 600));
    // Twenty more frames give an unwanted download time to show up before its absence is checked.
    RunRealUntil([] { return false; }, 20);
    EXPECT_TRUE(server.Requests("POST", "/datasheet/getspecificsheet").empty());

    // The same version of another variant: the update event alone starts the check, then the download.
    eng::RemoteSettings::Set("DatasheetIdentifier", "summer");
    // No load or check is called here, so a request can only come from the manager listening to
    // the settings.
    ASSERT_TRUE(WaitForDownloads(1));
    auto versionAsked = server.Requests("POST", "/datasheet/versionwithidentifier");
    ASSERT_EQ(versionAsked.size(), 2u);
    EXPECT_EQ(versionAsked[1].body,
              R"({"LoginToken":"","AppVersion":"1.0.0","LanguageId":"","DatasheetIdentifier":"summer"})");
    EXPECT_EQ(server.Requests("POST", "/datasheet/getspecificsheet")[0].body,
              R"({"LoginToken":"","AppVersion":"1.0.0","Identifier":"summer"})");
    // The manager keeps the new variant's name, which both requests above already carried.
    EXPECT_EQ(DataManager::Instance()->dataSheetIdentifier, "summer");
}

TEST_F(DataManagerServerTest, TheSameVersionDownloadsNothing) {
    // The server announces exactly the version in force, so the check must end after the version
    // request.
    ServeVersion(ShippedVersion());
    ASSERT_EQ(LoadLocal(), std::optional<bool>(true));
    RunRealUntil([&] { return server.Requests("POST", "/datasheet/versionwithidentifier").size() == 1; }, 600);
    // An absence can only be checked after waiting, so frames run on after the version request has
    // arrived.
    RunRealUntil([] { return false; }, 50);
    EXPECT_TRUE(server.Requests("POST", "/datasheet/getspecificsheet").empty());
}

TEST_F(DataManagerServerTest, AGarbageReplyChangesNothing) {
    ASSERT_EQ(LoadLocal(), std::optional<bool>(true));
    auto before = DataManager::DataSheet();
    // The replies fail at different stages: no JSON at all, a sheet with a repeated level id, a
    // document that is an array, a reply without content, and an empty document.
    const char* replies[] = {"not json", R"({"content":{"data":"{\"Levels\":[{\"id\":1},{\"id\":1}]}"}})",
                             R"({"content":{"data":"[1,2,3]"}})", R"({"error":"no_data"})", R"({"content":{"data":""}})"};
    for (const char* reply : replies) {
        server.Reply("POST", "/datasheet/getspecificsheet", sptest::LoopbackServer::Response::Json(reply));
        std::optional<bool> success;
        eng::LogCapture log;
        // Asks for the download directly, without a version check, so each reply is judged on its
        // own.
        DataManager::Instance()->RequestOnlineDataSheetDownload([&](bool ok) { success = ok; }, "");
        ASSERT_TRUE(RunRealUntil([&] { return success.has_value(); }, 600)) << reply;
        EXPECT_FALSE(*success) << reply;
        // Compares the pointers: the very same sheet object must stay in force, not an equal copy.
        EXPECT_EQ(DataManager::DataSheet(), before) << reply;
        EXPECT_GE(log.Count(eng::LogLevel::Error), 1u) << reply;
    }
}

TEST_F(DataManagerServerTest, OfflineChecksAnswerMinusOneAndKeepTheCheckTime) {
    // An empty server address stands for being offline, so no request can be sent.
    DataLinks::Get().serverUrl = [] { return std::string(); };
    DataManager* manager = DataManager::Instance();
    std::optional<int> version;
    eng::LogCapture log;
    // The callback is still called when offline, with -1 as the version and the identifier it
    // would have asked for.
    manager->RequestOnlineDataSheetVersion([&](int v, std::string id) {
        version = v;
        EXPECT_EQ(id, "default");
    });
    RunRealUntil([&] { return version.has_value(); }, 60);
    EXPECT_EQ(version, std::optional<int>(-1));
    // An offline answer does not count as a check, so the time of the last one stays at zero.
    EXPECT_EQ(manager->latestDataSheetVersionCheck.Ticks(), 0);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "Unable to get online datasheet version, the user is not connected!"));
    std::optional<bool> downloaded;
    manager->RequestOnlineDataSheetDownload([&](bool ok) { downloaded = ok; }, "");
    RunRealUntil([&] { return downloaded.has_value(); }, 60);
    EXPECT_EQ(downloaded, std::optional<bool>(false));
}

TEST_F(DataManagerServerTest, ASlowServerIsGivenUpOnWithALoggedError) {
    // Short limits so the test is quick: 2 s in all, and under 100 bytes/s for 1 s is too slow.
    eng::HttpClient::Shared().SetLimits({2, 10, 100, 1});
    sptest::LoopbackServer::Response drip = sptest::LoopbackServer::Response::Json(
        R"({"result":true,"message":"","content":{"data":7}})");
    // This reply keeps sending, but slowly, so the server is never silent and only the limits can
    // end the request. The next one sends nothing for 30 seconds, far beyond the 2 seconds
    // allowed.
    drip.trickle = true;
    drip.trickleInterval = std::chrono::milliseconds(300);
    server.Reply("POST", "/datasheet/versionwithidentifier", drip);
    sptest::LoopbackServer::Response silent = sptest::LoopbackServer::Response::Json("{}");
    silent.delay = std::chrono::milliseconds(30000);
    server.Reply("POST", "/datasheet/getspecificsheet", silent);
    DataManager* manager = DataManager::Instance();

    std::optional<int> version;
    eng::LogCapture log;
    auto start = std::chrono::steady_clock::now();
    manager->RequestOnlineDataSheetVersion([&](int v, std::string) { version = v; });
    // Each frame sleeps at least 2 ms, so 3000 frames last 6 seconds or more and outlive the 2
    // second limit.
    ASSERT_TRUE(RunRealUntil([&] { return version.has_value(); }, 3000));
    EXPECT_EQ(version, std::optional<int>(-1));
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error,
                             "An error occurred getting the online datasheet version! The request timed out"));

    std::optional<bool> downloaded;
    manager->RequestOnlineDataSheetDownload([&](bool ok) { downloaded = ok; }, "");
    ASSERT_TRUE(RunRealUntil([&] { return downloaded.has_value(); }, 3000));
    EXPECT_EQ(downloaded, std::optional<bool>(false));
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "An error occurred getting the online datasheet! The request timed out"));
    // Two requests of at most 2 seconds each make about 4, and the rest is slack. Waiting for the
    // silent reply would take 30.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(8));
}

// What the server sends is checked before it replaces anything: the sheet in force and its stored copy stay.
TEST_F(DataManagerServerTest, AnIncompleteOrMislabelledDownloadIsRefused) {
    // Turns the online check off, so the only requests are those the test makes itself.
    DataLinks::Get().updateDataSheetIfOutOfDate = [] {};
    ASSERT_EQ(LoadLocal(), std::optional<bool>(true));
    SettleWrites();
    auto before = DataManager::DataSheet();
    ASSERT_EQ(before->versionNumber, ShippedVersion());
    // The stored text is kept beside the sheet in force, because a refused download must change
    // neither.
    const std::string storedBefore = Read(StoredCopy());
    // Builds an otherwise complete sheet without the named tables, so a refusal can only be due to
    // what was removed.
    auto without = [](std::initializer_list<const char*> tables, int version) {
        eng::Json::Tree doc;
        EXPECT_TRUE(eng::Json::Parse(SheetOfVersion(version), doc));
        for (const char* t : tables) doc.erase(t);
        return eng::Json::Dump(doc);
    };
    // Leaves the table in place but without rows, which must be refused just like a missing table.
    auto withEmpty = [](const char* table, int version) {
        eng::Json::Tree doc;
        EXPECT_TRUE(eng::Json::Parse(SheetOfVersion(version), doc));
        doc[table] = eng::Json::Tree::array();
        return eng::Json::Dump(doc);
    };
    // SheetVersion keeps its row so that the document passes the version check and is refused for
    // its tables.
    auto allEmpty = [](int version) {
        eng::Json::Tree doc;
        EXPECT_TRUE(eng::Json::Parse(SheetOfVersion(version), doc));
        for (auto& [key, table] : doc.items())
            if (key != "SheetVersion" && key != "SheetRegions") table = eng::Json::Tree::array();
        return eng::Json::Dump(doc);
    };
    // The error is only part of the expected log line. Missing tables are named in the manager's
    // own order: removing Packs and Settings is reported as Settings, Packs.
    struct Case {
        const char* name;
        std::string document;
        const char* error;
    } cases[] = {
        {"no version record", without({"SheetVersion"}, 7), "has no version record"},
        {"empty version record", withEmpty("SheetVersion", 7), "has no version record"},
        {"another version", SheetOfVersion(6), "has version 6, the server announced 7"},
        {"no levels", without({"Levels"}, 7), "lacks the tables Levels"},
        {"no settings, no packs", without({"Packs", "Settings"}, 7), "lacks the tables Settings, Packs"},
        // Present but empty tables leave the game as lost as absent ones.
        {"every table empty", allEmpty(7), "lacks the tables Levels, Characters, Rides, TrackPieces"},
        {"no rides", withEmpty("Rides", 7), "lacks the tables Rides"},
        {"one login calendar empty", withEmpty("MonthlyLoginOdd", 7), "lacks the tables MonthlyLogin"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ServeVersion(7);
        ServeSheet(c.document);
        DataManager* manager = DataManager::Instance();
        std::optional<int> version;
        // The version is asked for first because the download is measured against the number the
        // server announced, here 7. That is why the sheet of version 6 is refused.
        manager->RequestOnlineDataSheetVersion([&](int v, std::string) { version = v; });
        ASSERT_TRUE(RunRealUntil([&] { return version.has_value(); }, 600));
        ASSERT_EQ(version, std::optional<int>(7));
        std::optional<bool> success;
        eng::LogCapture log;
        manager->RequestOnlineDataSheetDownload([&](bool ok) { success = ok; }, "");
        ASSERT_TRUE(RunRealUntil([&] { return success.has_value(); }, 600));
        EXPECT_FALSE(*success);
        EXPECT_TRUE(DataManager::DataSheet() == before);
        EXPECT_TRUE(log.Contains(eng::LogLevel::Error, c.error));
        // Waits before reading the file, since a write made by mistake might still be queued.
        SettleWrites();
        // Compared inside EXPECT_TRUE because a failing EXPECT_EQ would print both sheets in full.
        EXPECT_TRUE(Read(StoredCopy()) == storedBefore);
    }
    // The same document with the announced version and every table goes in.
    ServeSheet(SheetOfVersion(7));
    // The 7 announced in the last pass still holds, so no new version request is needed. Success
    // here shows that the refusals came from the documents and not from the setup.
    std::optional<bool> success;
    DataManager::Instance()->RequestOnlineDataSheetDownload([&](bool ok) { success = ok; }, "");
    ASSERT_TRUE(RunRealUntil([&] { return success.has_value(); }, 600));
    EXPECT_TRUE(*success);
    EXPECT_EQ(DataManager::DataSheet()->versionNumber, 7);
}
