/*
 * Checks how IOUtil saves, loads, renames, deletes and lists files below the fixture's data
 * folder, and which names it refuses. Text saves carry a byte order mark that loading strips
 * again, while binary data passes through unchanged. The static calls finish before they return,
 * so their tests look at the disk straight away. The queued saves and loads go through the
 * instance from Init and report by callback, so those tests run the engine until the callbacks
 * have filled their locals, or shut it down to force the remaining writes.
 */
#include <filesystem>
#include <fstream>

#include "app/IOUtil.h"
#include "AppFixture.h"

namespace fs = std::filesystem;

// The helpers use plain streams instead of IOUtil, so a test sees the exact bytes on disk and can
// place files that IOUtil did not write.
class IOUtilTest : public AppFixture {
protected:
    // Binary mode and the stream buffer iterators keep every byte, including whitespace and line
    // ends. A file that can't be opened gives an empty string.
    std::string Read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    void Touch(const fs::path& p, const std::string& text = "x") {
        // An output stream does not make missing folders, so they are created first.
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }
};

TEST_F(IOUtilTest, TextFilesGetTxtAndABomAndReadBackWithout) {
    eng::LogCapture log;
    EXPECT_FALSE(IOUtil::LoadText("PlayerData", "Player").has_value());
    EXPECT_EQ(log.Lines().size(), 0u);  // a missing file is no error
    ASSERT_TRUE(IOUtil::SaveText("{\"a\":1}", "PlayerData", "Player"));
    // The raw read shows the three bytes EF BB BF in front of the text. The load below returns the
    // text without them, and finds the same file although its folder is given with a trailing
    // slash.
    EXPECT_EQ(Read(dataDir / "Player/PlayerData.txt"), "\xEF\xBB\xBF{\"a\":1}");
    EXPECT_EQ(IOUtil::LoadText("PlayerData", "Player/").value(), "{\"a\":1}");
    // A name with an extension is used as it is; several missing folder levels are made.
    ASSERT_TRUE(IOUtil::SaveText("t", "level.json", "Tracks/mine/deep"));
    EXPECT_TRUE(fs::exists(dataDir / "Tracks/mine/deep/level.json"));
    // Leftover temporary files would mean a non-atomic write.
    for (const auto& e : fs::recursive_directory_iterator(dataDir))
        EXPECT_EQ(e.path().string().find(".tmp"), std::string::npos) << e.path();
}

// The second text is 995 characters shorter than the first, so any rest of the old content would
// show up in the loaded string.
TEST_F(IOUtilTest, SaveReplacesTheWholeFile) {
    ASSERT_TRUE(IOUtil::SaveText(std::string(1000, 'a'), "f", "d"));
    ASSERT_TRUE(IOUtil::SaveText("short", "f", "d"));
    EXPECT_EQ(IOUtil::LoadText("f", "d").value(), "short");
}

TEST_F(IOUtilTest, BinaryFilesGetBytes) {
    // The length is given because the literal begins with a zero byte, and without it the string
    // would end up empty.
    std::string bytes("\x00\x01\xFF", 3);
    ASSERT_TRUE(IOUtil::SaveBinary(bytes, "ghost", "Recordings"));
    EXPECT_EQ(Read(dataDir / "Recordings/ghost.bytes"), bytes);
    EXPECT_EQ(IOUtil::LoadBinary("ghost", "Recordings").value(), bytes);
}

TEST_F(IOUtilTest, FileExistsTakesTheNamesExactly) {
    Touch(dataDir / "NotificationData/NotificationData.json");
    EXPECT_TRUE(IOUtil::FileExists("NotificationData.json", "NotificationData/"));
    // Without the slash the folder name runs into the file name.
    EXPECT_FALSE(IOUtil::FileExists("NotificationData.json", "NotificationData"));
    Touch(dataDir / "NotificationDataNotificationData.json");
    EXPECT_TRUE(IOUtil::FileExists("NotificationData.json", "NotificationData"));
}

TEST_F(IOUtilTest, NamesThatWouldLeaveTheDataFolderAreRefused) {
    fs::path outside = dataDir.parent_path() / ("outside-" + dataDir.filename().string());
    // The rows cover a folder that climbs out, a name that climbs out, a name with a slash, an
    // absolute folder, a path that climbs out halfway and a bare "..". In "Player/../../y" the
    // first step up only returns to the data folder, and the second one leaves it.
    struct Case {
        std::string name, sub;
    } cases[] = {
        {"x", "../outside"}, {"../x", ""}, {"a/b", "Player"}, {"x", "/tmp"}, {"x", "Player/../../y"}, {"..", ""},
    };
    for (const auto& c : cases) {
        // A new capture for each row keeps an error logged by an earlier row from counting for
        // this one.
        eng::LogCapture log;
        EXPECT_FALSE(IOUtil::SaveText("data", c.name, c.sub)) << c.name << " in " << c.sub;
        EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "")) << c.name << " in " << c.sub;
        EXPECT_FALSE(IOUtil::LoadText(c.name, c.sub).has_value());
        EXPECT_FALSE(IOUtil::SaveBinary("b", c.name, c.sub));
        EXPECT_FALSE(IOUtil::RenameFile(c.name, "y", c.sub, true));
    }
    EXPECT_FALSE(fs::exists(outside));
    EXPECT_FALSE(IOUtil::FileExists("../x", ""));
    EXPECT_TRUE(IOUtil::GetFilesIn("../", ".txt", true).empty());
}

// The last argument makes the second string a folder of its own instead of one below the data
// folder. There is no default to fall back on, so an empty folder fails with an error, while a
// missing folder is created.
TEST_F(IOUtilTest, CustomPathSaveNeedsAFolder) {
    eng::LogCapture log;
    EXPECT_FALSE(IOUtil::SaveText("x", "f", "", true));
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "Exception for saving the file f"));
    fs::path custom = dataDir / "custom";
    EXPECT_TRUE(IOUtil::SaveText("x", "f", custom.string(), true));
    EXPECT_TRUE(fs::exists(custom / "f.txt"));
}

TEST_F(IOUtilTest, RenameKeepsTheDestinationUnlessAskedAndNeverLosesIt) {
    ASSERT_TRUE(IOUtil::SaveText("A", "a", "Tracks"));
    ASSERT_TRUE(IOUtil::SaveText("B", "b", "Tracks"));
    EXPECT_FALSE(IOUtil::RenameFile("a", "b", "Tracks", false));
    EXPECT_EQ(IOUtil::LoadText("a", "Tracks").value(), "A");
    EXPECT_EQ(IOUtil::LoadText("b", "Tracks").value(), "B");
    // Overwriting is allowed here but the source does not exist. The destination must not be
    // removed before the source is known to be there, or B would be lost.
    EXPECT_FALSE(IOUtil::RenameFile("missing", "b", "Tracks", true));
    EXPECT_EQ(IOUtil::LoadText("b", "Tracks").value(), "B");
    EXPECT_TRUE(IOUtil::RenameFile("a", "b", "Tracks", true));
    EXPECT_FALSE(IOUtil::LoadText("a", "Tracks").has_value());
    EXPECT_EQ(IOUtil::LoadText("b", "Tracks").value(), "A");
}

TEST_F(IOUtilTest, DeleteAddsTxt) {
    ASSERT_TRUE(IOUtil::SaveText("x", "gone", "d"));
    IOUtil::DeleteFileAt("gone", "d");
    EXPECT_FALSE(fs::exists(dataDir / "d/gone.txt"));
    IOUtil::DeleteFileAt("never", "d");  // nothing to delete, nothing logged
}

TEST_F(IOUtilTest, ListingFiltersRecursesAndExcludes) {
    Touch(dataDir / "Tracks/a.json");
    Touch(dataDir / "Tracks/b.json");
    Touch(dataDir / "Tracks/notes.txt");
    Touch(dataDir / "Tracks/sub/c.json");
    // Names come back without their ending, and the exclusion list is written the same way.
    // Recursion finds a, b and c, and excluding a leaves b and c.
    EXPECT_EQ(IOUtil::GetFilesIn("Tracks/", ".json", true, {"a"}), (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(IOUtil::GetFilesIn("Tracks", ".json", false), (std::vector<std::string>{"a", "b"}));
    // Without an ending as filter the two json files and notes.txt count, but neither the folder
    // sub nor the file in it.
    EXPECT_EQ(IOUtil::GetFilesIn("Tracks", std::nullopt, false).size(), 3u);
    eng::LogCapture log;
    EXPECT_TRUE(IOUtil::GetFilesIn("Nowhere", ".json", true).empty());
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "GetFilesIn: Directory does not exist \"Nowhere/\""));
}

TEST_F(IOUtilTest, QueuedSavesAreWrittenInOrderOnePerFrameAtMost) {
    IOUtil* io = IOUtil::Init();
    std::vector<std::string> order;
    std::vector<long> frames;
    for (const char* name : {"one", "two", "three"})
        io->SaveTextAsync(std::string("data-") + name, name, "q", false, [&, name = std::string(name)](bool ok) {
            EXPECT_TRUE(ok);
            order.push_back(name);
            frames.push_back(eng::Time::frameCount());
        });
    // The assertion ends the test if a callback is missing, so the three frame numbers below are
    // only read when they exist.
    ASSERT_TRUE(RunRealUntil([&] { return order.size() == 3; }));
    EXPECT_EQ(order, (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_LT(frames[0], frames[1]);
    EXPECT_LT(frames[1], frames[2]);
    EXPECT_EQ(IOUtil::LoadText("two", "q").value(), "data-two");
}

TEST_F(IOUtilTest, ASaveQueuedFromACallbackJoinsTheQueue) {
    IOUtil* io = IOUtil::Init();
    std::vector<std::string> order;
    io->SaveTextAsync("sheet", "datasheet_parsed", "data", false, [&](bool) {
        order.push_back("sheet");
        // The second save is queued while the callback of the first is still running, so the queue
        // has to accept new entries at that moment. The version is thus written after the sheet it
        // belongs to.
        io->SaveTextAsync("7", "datasheetVersion", "data", false, [&](bool) { order.push_back("version"); });
    });
    ASSERT_TRUE(RunRealUntil([&] { return order.size() == 2; }));
    EXPECT_EQ(order, (std::vector<std::string>{"sheet", "version"}));
}

TEST_F(IOUtilTest, FailedQueuedSaveReportsFalseOnce) {
    IOUtil* io = IOUtil::Init();
    int calls = 0;
    // Starts as true, so a false at the end can only come from the callback.
    bool result = true;
    io->SaveTextAsync("x", "f", "", true, [&](bool ok) {
        ++calls;
        result = ok;
    });
    ASSERT_TRUE(RunRealUntil([&] { return calls > 0; }));
    // The wait above stops at the first call, and 30 further frames give a wrong second call the
    // chance to show.
    engine->RunFrames(30);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(result);
}

TEST_F(IOUtilTest, SavesStillQueuedAtQuitAreWritten) {
    IOUtil* io = IOUtil::Init();
    int done = 0;
    for (int i = 0; i < 5; ++i) io->SaveTextAsync(std::to_string(i), "late" + std::to_string(i), "q", false, [&](bool ok) {
        if (ok) ++done;
    });
    // No frame is run between queueing and shutdown, so the shutdown itself has to write the files
    // and make all five callbacks.
    engine->Shutdown();
    engine.reset();
    EXPECT_EQ(done, 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(IOUtil::LoadText("late" + std::to_string(i), "q").value(), std::to_string(i));
}

TEST_F(IOUtilTest, AsyncReadCallsBackOnTheMainThread) {
    ASSERT_TRUE(IOUtil::SaveText("hello", "greeting", "d"));
    IOUtil* io = IOUtil::Init();
    std::optional<std::string> got;
    // Plain locals are enough because both callbacks run on the main thread, the same one that
    // polls them below.
    bool called = false, missingCalled = false;
    io->LoadTextAsync("greeting", "d", [&](std::optional<std::string> t) {
        EXPECT_TRUE(eng::RoutineScheduler::OnMainThread());
        got = t;
        called = true;
    });
    // A missing file still leads to a callback, with an empty optional, so a caller is not left
    // waiting.
    io->LoadTextAsync("missing", "d", [&](std::optional<std::string> t) {
        EXPECT_FALSE(t.has_value());
        missingCalled = true;
    });
    ASSERT_TRUE(RunRealUntil([&] { return called && missingCalled; }));
    EXPECT_EQ(got.value(), "hello");
}
