/*
 * Exercises file and preference storage against a real temporary folder. The fixture points the
 * process-wide data folder into that folder for each test and puts the old one back afterwards.
 * Tests change the disk through Files or a plain stream, then compare the raw bytes with what
 * Files reads, which tells a wrong write from a wrong read. Crashes are imitated by a hook that
 * runs just before a temp file replaces its target, or by planting half-written files.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/data/Files.h"
#include "engine/data/PreferenceStore.h"
#include "support/TempDir.h"

namespace {
using namespace eng;

// Goes around Files so that a byte order mark stays visible. A file that can't be opened gives an
// empty string, not a failure.
std::string RawFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = Files::DataFolder();
        Files::SetDataFolder(dir_.path() + "/data");
    }
    void TearDown() override {
        // The hook goes first: it may refer to locals of the test that just ended, and a later
        // write would call into them.
        Files::SetBeforeReplaceHook({});
        Files::SetDataFolder(saved_);
        PreferenceStore::ResetShared();
    }
    // Counts dot files too, so a leftover temp shows up, but doesn't go into subfolders.
    // directory_iterator throws if the folder doesn't exist.
    size_t Entries(const std::string& folder) {
        size_t n = 0;
        for (auto& e : std::filesystem::directory_iterator(folder)) (void)e, ++n;
        return n;
    }
    test::TempDir dir_;
    std::string saved_;
};

TEST_F(FilesTest, TextWithAndWithoutByteOrderMark) {
    std::string p = dir_ / "a/b/c.txt";
    ASSERT_TRUE(Files::WriteText(p, "héllo"));
    EXPECT_EQ(RawFile(p), "\xEF\xBB\xBFhéllo");
    EXPECT_EQ(Files::ReadText(p), "héllo");
    ASSERT_TRUE(Files::WriteText(p, "\xEF\xBB\xBFx"));  // never two marks
    EXPECT_EQ(RawFile(p), "\xEF\xBB\xBFx");
    ASSERT_TRUE(Files::WriteText(p, "plain", Files::Bom::Without));
    EXPECT_EQ(RawFile(p), "plain");
    EXPECT_EQ(Files::ReadText(p), "plain");
    std::vector<uint8_t> bytes{0, 1, 0xEF, 0xBB, 0xBF, 255};
    ASSERT_TRUE(Files::WriteBytes(dir_ / "b.bytes", bytes));
    EXPECT_EQ(Files::ReadBytes(dir_ / "b.bytes"), bytes);
    LogCapture log;
    EXPECT_FALSE(Files::ReadText(dir_ / "missing.txt").has_value());
    EXPECT_FALSE(Files::ReadText(dir_.path()).has_value());  // a folder is not a file: logged
    // Two reads failed but one error is counted: a file that isn't there is an ordinary answer and
    // isn't logged.
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
}

TEST_F(FilesTest, CrashBetweenWriteAndRenameKeepsTheOldFile) {
    std::string p = dir_ / "Player/PlayerData.txt";
    ASSERT_TRUE(Files::WriteText(p, "{\"gold\":1}"));
    std::string temp;
    // Gets the final path and the temp path. Returning false makes WriteText stop before the
    // rename and report failure, which leaves the disk as a crash at that moment would.
    Files::SetBeforeReplaceHook([&](const std::string& target, const std::string& t) {
        EXPECT_EQ(target, p);
        EXPECT_EQ(Files::ParentFolder(t), Files::ParentFolder(p));  // same folder, so rename is atomic
        EXPECT_EQ(RawFile(t), "\xEF\xBB\xBF{\"gold\":2}");           // fully written before the rename
        temp = t;
        return false;
    });
    EXPECT_FALSE(Files::WriteText(p, "{\"gold\":2}"));
    EXPECT_EQ(Files::ReadText(p), "{\"gold\":1}");
    EXPECT_TRUE(Files::FileExists(temp));  // what a real crash leaves
    Files::SetBeforeReplaceHook({});
    ASSERT_TRUE(Files::WriteText(p, "{\"gold\":3}"));
    EXPECT_EQ(Files::ReadText(p), "{\"gold\":3}");
    EXPECT_EQ(Files::List(dir_ / "Player", "*.txt").size(), 1u);
}

// Logs of lines: each append lands whole after what is there; a line an earlier crash cut short
// is ended first, so it never swallows the next one.
TEST_F(FilesTest, AppendedLinesStartOnALineOfTheirOwn) {
    std::string path = Files::DataFolder() + "/logs/events.jsonl";
    ASSERT_TRUE(Files::AppendText(path, "one\n"));  // the folder is made on the way
    ASSERT_TRUE(Files::AppendText(path, "two\n"));
    EXPECT_EQ(RawFile(path), "one\ntwo\n");
    // The stream is a temporary that closes at the end of this statement, so "thr" without its
    // newline is on disk before AppendText looks.
    std::ofstream(path, std::ios::app | std::ios::binary) << "thr";
    ASSERT_TRUE(Files::AppendText(path, "four\n"));
    EXPECT_EQ(RawFile(path), "one\ntwo\nthr\nfour\n");
    LogCapture log;
    EXPECT_FALSE(Files::AppendText(Files::DataFolder() + "/logs", "x\n"));  // a folder is no file
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
}

TEST_F(FilesTest, StaleTempOfAnEarlierRunIsCleanedUp) {
    std::string folder = dir_ / "x";
    ASSERT_TRUE(Files::CreateDirectories(folder));
    // A temp name is the target's name with a dot in front and a .tmp- ending. Writing f.json must
    // remove this one as well as its own, leaving one entry.
    std::ofstream(folder + "/.f.json.tmp-1-0") << "half";
    ASSERT_TRUE(Files::WriteText(folder + "/f.json", "{}"));
    EXPECT_EQ(Entries(folder), 1u);
}

TEST_F(FilesTest, PathsThatLeaveTheDataFolderAreRefused) {
    std::string full;
    ASSERT_TRUE(Files::DataPath("Player/PlayerData.txt", full));
    EXPECT_EQ(full, dir_.path() + "/data/Player/PlayerData.txt");
    EXPECT_TRUE(Files::DataPath("Tracks/./my.track.json", full));
    LogCapture log;
    // Refusal goes by the parts of the path, not by where it ends up: a/.. would stay inside the
    // data folder and is still refused, as is a part of three dots.
    for (const char* bad : {"../x", "a/../../x", "/etc/passwd", "a/..", "..", "", "a\\..\\b", "a/.../b"}) {
        EXPECT_FALSE(Files::DataPath(bad, full)) << bad;
    }
    // The length is given because the literal would otherwise end at the zero byte and become a
    // plain "a".
    EXPECT_FALSE(Files::DataPath(std::string("a\0b", 3), full));
    EXPECT_GE(log.Count(LogLevel::Error), 8u);
}

TEST_F(FilesTest, FolderOperationsAndListing) {
    std::string t = dir_ / "Tracks";
    ASSERT_TRUE(Files::WriteText(t + "/one.json", "1"));
    ASSERT_TRUE(Files::WriteText(t + "/two.json", "2"));
    ASSERT_TRUE(Files::WriteText(t + "/notes.txt", "n"));
    ASSERT_TRUE(Files::WriteText(t + "/sub/deep/three.json", "3"));
    ASSERT_TRUE(Files::WriteText(t + "/noext", "x"));

    auto names = [](std::vector<std::string> paths) {
        std::vector<std::string> out;
        for (auto& p : paths) out.push_back(Files::WithoutExtension(Files::FileName(p)));
        std::sort(out.begin(), out.end());
        return out;
    };
    EXPECT_EQ(names(Files::List(t, "*.json")), (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(names(Files::List(t, "*.json", true)), (std::vector<std::string>{"one", "three", "two"}));
    // Four, not three: one.json, two.json, notes.txt and also noext, so *.* doesn't ask for a dot.
    // The folder sub isn't counted.
    EXPECT_EQ(names(Files::List(t, "*.*")).size(), 4u);
    EXPECT_TRUE(Files::List(dir_ / "nope", "*").empty());
    EXPECT_TRUE(Files::MatchesPattern("a.b.json", "*.json"));
    EXPECT_TRUE(Files::MatchesPattern("ab", "a?"));
    EXPECT_FALSE(Files::MatchesPattern("a.jsonx", "*.json"));

    EXPECT_FALSE(Files::Rename(t + "/one.json", t + "/two.json", false));
    EXPECT_EQ(Files::ReadText(t + "/two.json"), "2");
    EXPECT_TRUE(Files::Rename(t + "/one.json", t + "/two.json", true));
    EXPECT_EQ(Files::ReadText(t + "/two.json"), "1");
    EXPECT_FALSE(Files::FileExists(t + "/one.json"));
    EXPECT_FALSE(Files::Rename(t + "/one.json", t + "/x.json", true));
    EXPECT_TRUE(Files::Delete(t + "/two.json"));
    EXPECT_TRUE(Files::Delete(t + "/two.json"));  // already gone is fine
    EXPECT_FALSE(Files::Exists(t + "/two.json"));
    // sub still holds deep/three.json, so the delete has to be recursive.
    EXPECT_TRUE(Files::DeleteDirectory(t + "/sub"));
    EXPECT_FALSE(Files::DirectoryExists(t + "/sub"));

    EXPECT_EQ(Files::Extension("a/b.c/d"), "");
    EXPECT_EQ(Files::Extension("NotificationData.json"), ".json");
    EXPECT_EQ(Files::ParentFolder("x"), "");
}

TEST_F(FilesTest, DefaultDataFolderFollowsXdg) {
    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied at once, because setenv may invalidate what getenv returned. Afterwards old only
    // tells whether the variable was set at all.
    std::string keep = old ? old : "";
    ::setenv("XDG_DATA_HOME", "/xdg/home", 1);
    EXPECT_EQ(Files::DefaultDataFolder(), "/xdg/home/slidepark");
    ::setenv("XDG_DATA_HOME", "relative", 1);  // not absolute: ignored, as the XDG rules say
    EXPECT_NE(Files::DefaultDataFolder(), "relative/slidepark");
    if (old) {
        ::setenv("XDG_DATA_HOME", keep.c_str(), 1);
    } else {
        ::unsetenv("XDG_DATA_HOME");
    }
}

TEST_F(FilesTest, PreferencesSurviveARestart) {
    {
        PreferenceStore& p = PreferenceStore::Shared();
        EXPECT_EQ(p.GetInt("tesselPrivacyPolicyStatus", -1), -1);
        p.SetInt("tesselPrivacyPolicyStatus", 1);
        p.SetFloat("volume", 0.3f);
        p.SetString("name", "Zoë \"Z\"");
        p.SetInt("kind", 3);
        // A key has one type at a time: this replaces the number 3, so GetInt("kind", 9) falls
        // back to 9 below.
        p.SetString("kind", "now text");
    }
    PreferenceStore::ResetShared();  // as a new run would
    PreferenceStore& p = PreferenceStore::Shared();
    EXPECT_EQ(p.GetInt("tesselPrivacyPolicyStatus"), 1);
    EXPECT_EQ(p.GetFloat("volume"), 0.3f);
    EXPECT_EQ(p.GetString("name"), "Zoë \"Z\"");
    EXPECT_EQ(p.GetInt("kind", 9), 9);
    EXPECT_EQ(p.GetString("kind"), "now text");
    EXPECT_EQ(p.GetFloat("name", 2.0f), 2.0f);
    p.DeleteKey("volume");
    // A second store on the same path reads the file itself, so the deletion must be on disk while
    // p is still in use.
    EXPECT_FALSE(PreferenceStore(p.Path()).HasKey("volume"));
    p.DeleteAll();
    EXPECT_FALSE(PreferenceStore(p.Path()).HasKey("name"));
}

// The JSON is well formed but has a string where a number belongs. That rejects the whole file:
// the store starts empty, the old text moves aside, and the next set writes a readable file at the
// original path.
TEST_F(FilesTest, CorruptPreferencesStartEmptyAndAreKeptAside) {
    std::string path = dir_ / "prefs.json";
    ASSERT_TRUE(Files::WriteText(path, "{\"ints\":{\"a\":\"oops\"}}"));
    LogCapture log;
    PreferenceStore p(path);
    EXPECT_FALSE(p.HasKey("a"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "unreadable"));
    EXPECT_TRUE(Files::FileExists(path + ".corrupt"));
    p.SetInt("a", 2);
    EXPECT_EQ(PreferenceStore(path).GetInt("a"), 2);
}

}  // namespace
