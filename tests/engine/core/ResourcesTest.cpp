/*
 * Checks how Resources finds, loads, caches and releases assets, using a temporary folder as its
 * root. The fixture registers a small loader for LineCount that counts its own runs in loads, so a
 * test can tell a cached answer from a new read. Tests write files below the root, ask for them by
 * relative path and compare the content and the count. Async requests finish when an Engine runs a
 * frame, so those tests also create one. The root is global state, which the fixture puts back
 * afterwards.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

// An asset kind that a library would register: here, a count of lines.
struct LineCount {
    int lines = 0;
};

class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must be read before SetRoot below, or TearDown would have nothing to restore.
        oldRoot_ = Resources::Root();
        // The process id keeps test processes running side by side out of each other's folder.
        dir_ = fs::temp_directory_path() / ("sp_resources_test_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        // Write does not create folders, so those the tests write into are made here.
        fs::create_directories(dir_ / "IPSpecific" / "Track Data" / "Pieces" / "b");
        Resources::SetRoot(dir_.string());
        Resources::RegisterLoader<LineCount>("LineCount", {".lines"}, [](const AssetSource& s) {
            ++loads;
            auto a = std::make_shared<LineCount>();
            // Counts line breaks, so "1\n2\n3\n" gives 3; a last line without a break would not be
            // counted.
            a->lines = static_cast<int>(std::count(s.bytes.begin(), s.bytes.end(), '\n'));
            return a;
        });
        loads = 0;
    }
    void TearDown() override {
        Resources::SetRoot(oldRoot_);
        fs::remove_all(dir_);
    }
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before a test loads it. Binary mode keeps the bytes as given.
    void Write(const std::string& rel, const std::string& text) { std::ofstream(dir_ / rel, std::ios::binary) << text; }

    // Static because the loader lambda captures nothing and has no fixture to reach; SetUp sets it
    // back to 0.
    static inline int loads = 0;
    fs::path dir_;
    std::string oldRoot_;
};

TEST_F(ResourcesTest, FindsFilesByPathWithoutExtensionInTheKindsOrder) {
    Write("IPSpecific/Track Data/Level_1_1.txt", "\xEF\xBB\xBFtrack text");
    Write("IPSpecific/Track Data/Level_1_1.json", "{\"a\": 1}");
    // The length is given because the text holds a zero byte, where a plain literal would end: 3
    // bytes of BOM and 2 more make 5.
    Write("IPSpecific/blob.bytes", std::string("\xEF\xBB\xBF\x00\x01", 5));
    EXPECT_EQ(Resources::LoadText("IPSpecific/Track Data/Level_1_1"), "track text");  // .txt first, BOM gone
    auto j = Resources::LoadJson("IPSpecific/Track Data/Level_1_1");
    ASSERT_TRUE(j);
    EXPECT_EQ((*j)["a"], 1);
    auto bytes = Resources::LoadBytes("IPSpecific/blob");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->size(), 5u);  // raw: the BOM stays
    EXPECT_EQ(Resources::LoadText("IPSpecific/Track Data/Level_1_1.json"), "{\"a\": 1}");  // explicit extension
    EXPECT_FALSE(Resources::LoadText("IPSpecific/Nothing"));
}

TEST_F(ResourcesTest, RefusesPathsThatLeaveTheRoot) {
    // Lies in the root itself, so "IPSpecific/../secret" would lead to a real file. It is refused
    // all the same: the ".." is enough.
    Write("secret.txt", "x");
    LogCapture log;
    for (const char* p : {"../secret", "/etc/passwd", "IPSpecific/../secret", "a\\b", ""})
        EXPECT_FALSE(Resources::LoadText(p)) << p;
    EXPECT_TRUE(log.Contains(LogLevel::Error, "refused resource path"));
}

TEST_F(ResourcesTest, TypedLoadersAreCachedAndUnusedAssetsCanBeReleased) {
    Write("IPSpecific/a.lines", "1\n2\n3\n");
    auto a = Resources::Load<LineCount>("IPSpecific/a");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->lines, 3);
    // Compares pointers: the second load must hand out the same object, with the loader run once.
    EXPECT_EQ(Resources::Load<LineCount>("IPSpecific/a"), a);
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(Resources::FindLoaded<LineCount>().size(), 1u);
    // Held by `a`: not unused.
    EXPECT_EQ(Resources::UnloadUnusedAssets(), 0);
    // Leaves the cache as the last holder, which makes the asset unused.
    a.reset();
    EXPECT_EQ(Resources::UnloadUnusedAssets(), 1);
    EXPECT_TRUE(Resources::FindLoaded<LineCount>().empty());
    Resources::Load<LineCount>("IPSpecific/a");
    EXPECT_EQ(loads, 2);
    // Drops the asset by path. The load before it would otherwise answer the next one from the
    // cache, and loads would stay at 2.
    Resources::Unload("IPSpecific/a");
    Resources::Load<LineCount>("IPSpecific/a");
    EXPECT_EQ(loads, 3);
}

TEST_F(ResourcesTest, BadContentIsLoggedAndGivesNothing) {
    Write("IPSpecific/broken.json", "{ nope");
    LogCapture log;
    EXPECT_FALSE(Resources::LoadJson("IPSpecific/broken"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "'IPSpecific/broken' is not valid JSON"));
    struct Unknown {};
    // The file exists, but no loader knows this type, which is a different error from bad content.
    EXPECT_FALSE(Resources::Load<Unknown>("IPSpecific/broken"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no loader is registered"));
}

TEST_F(ResourcesTest, LoadAllTakesTheFolderInOrder) {
    Write("IPSpecific/Track Data/Pieces/c.lines", "\n");
    Write("IPSpecific/Track Data/Pieces/a.lines", "\n\n");
    Write("IPSpecific/Track Data/Pieces/b/z.lines", "\n\n\n");
    Write("IPSpecific/Track Data/Pieces/ignored.txt", "x");
    // The files were written c first, and their line counts 2, 3 and 1 identify them, so the
    // checks show an order by path that takes in the subfolder b between a and c. The .txt file is
    // not of this kind and is passed over.
    auto all = Resources::LoadAll<LineCount>("IPSpecific/Track Data/Pieces");
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0]->lines, 2);  // a
    EXPECT_EQ(all[1]->lines, 3);  // b/z
    EXPECT_EQ(all[2]->lines, 1);  // c
    EXPECT_TRUE(Resources::LoadAll<LineCount>("IPSpecific/None").empty());
}

TEST_F(ResourcesTest, AsyncLoadsFinishOnALaterFrameAndShareOneLoad) {
    Engine engine;
    Write("IPSpecific/a.lines", "1\n");
    auto r1 = Resources::LoadAsync<LineCount>("IPSpecific/a");
    // Joins the request still pending for the same path, so both get one object from a single
    // loader run.
    auto r2 = Resources::LoadAsync<LineCount>("IPSpecific/a");
    std::shared_ptr<LineCount> got;
    r1.OnDone([&](std::shared_ptr<LineCount> a) { got = a; });
    EXPECT_FALSE(r1.isDone());
    EXPECT_FLOAT_EQ(r1.progress(), 0.0f);
    engine.RunFrames(1);
    EXPECT_TRUE(r1.isDone());
    EXPECT_TRUE(r2.isDone());
    ASSERT_TRUE(got);
    EXPECT_EQ(got, r2.asset());
    EXPECT_EQ(loads, 1);
    // A missing asset finishes too, with nothing.
    auto missing = Resources::LoadAsync<LineCount>("IPSpecific/none");
    engine.RunFrames(1);
    EXPECT_TRUE(missing.isDone());
    EXPECT_FALSE(missing.asset());
    // Asking for a done one calls back at once.
    bool called = false;
    r1.OnDone([&](std::shared_ptr<LineCount>) { called = true; });
    EXPECT_TRUE(called);
}

TEST_F(ResourcesTest, AnAsyncLoadLeftByAnEngineFinishesUnderTheNextOnesRestartedClock) {
    Write("IPSpecific/a.lines", "1\n");
    {
        Engine first;
        first.RunFrames(500);
        // The request is left pending as the engine ends, made when the frame count stood near
        // 500.
        Resources::LoadAsync<LineCount>("IPSpecific/a");
    }
    Engine second;
    ASSERT_LT(Time::frameCount(), 500);
    // The next engine's request joins the one left pending.
    auto request = Resources::LoadAsync<LineCount>("IPSpecific/a");
    // One frame must be enough. A due time kept as a frame number of the first engine would lie
    // hundreds of frames ahead of this one.
    second.RunFrames(1);
    EXPECT_TRUE(request.isDone());
    ASSERT_TRUE(request.asset());
    EXPECT_EQ(request.asset()->lines, 1);
}

}  // namespace
