// The desktop stand-ins' own files and memory: files go through the engine's file rules (atomic
// replace, appends that never merge lines, names kept inside the data folder), and the record of
// native calls stays bounded however long the game runs.
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "ServicesFixture.h"
#include "engine/core/Log.h"
#include "engine/data/Files.h"
#include "platform/DesktopNotificationPlugin.h"
#include "platform/ExpansionFileDownloader.h"

namespace {

platform::JavaValue CallSdk(const std::string& method, const std::vector<platform::JavaValue>& args = {}) {
    auto cls = platform::JavaBridge::FindClass(platform::DesktopServicesSdk::kPlayerClass);
    return cls->GetStaticObject("currentActivity")->Call(method, args);
}

std::vector<std::string> LinesOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

}  // namespace

class DesktopFiles : public ServicesTest {
protected:
    void TearDown() override {
        eng::Files::SetBeforeReplaceHook({});
        ServicesTest::TearDown();
    }
};

TEST_F(DesktopFiles, TheCallRecordKeepsOnlyTheNewestCallsAndShortensHugeArguments) {
    const size_t limit = platform::DesktopServicesSdk::kCallRecordLimit;
    for (size_t i = 0; i < limit + 500; ++i) CallSdk("getDeviceId", {static_cast<int>(i)});
    auto calls = platform::DesktopServicesSdk::Calls();
    ASSERT_EQ(calls.size(), limit);
    EXPECT_EQ(calls.front(), "getDeviceId(500)");
    EXPECT_EQ(calls.back(), "getDeviceId(" + std::to_string(limit + 499) + ")");

    CallSdk("trackEvent", {std::string("big"), std::string(1 << 20, 'x')});
    calls = platform::DesktopServicesSdk::Calls();
    ASSERT_EQ(calls.size(), limit);
    EXPECT_LE(calls.back().size(), platform::DesktopServicesSdk::kCallRecordChars);
    EXPECT_EQ(calls.back().rfind("trackEvent(big,xxx", 0), 0u);
}

TEST_F(DesktopFiles, ThePrivacyValueIsReplacedAtomically) {
    std::vector<std::string> replaced;
    eng::Files::SetBeforeReplaceHook([&](const std::string& target, const std::string&) {
        replaced.push_back(eng::Files::FileName(target));
        return true;
    });
    CallSdk("savePrivValue", {2});
    EXPECT_EQ(replaced, std::vector<std::string>{platform::DesktopServicesSdk::kPrivacyFile});
    EXPECT_EQ(std::get<std::string>(CallSdk("getPrivValue")), "2");

    // A crash between the write and the replace leaves the earlier value, never half of the new one.
    eng::Files::SetBeforeReplaceHook([](const std::string&, const std::string&) { return false; });
    CallSdk("savePrivValue", {0});
    eng::Files::SetBeforeReplaceHook({});
    EXPECT_EQ(std::get<std::string>(CallSdk("getPrivValue")), "2");
}

TEST_F(DesktopFiles, AppendedLinesStayWholeAndInsideTheDataFolder) {
    // An earlier run died in the middle of a line: the next line starts on a line of its own.
    auto tracking = folder_ / platform::DesktopServicesSdk::kTrackingFile;
    std::ofstream(tracking, std::ios::binary) << R"({"event":"a"})" << '\n' << R"({"event":"tor)";
    CallSdk("trackEvent", {std::string("after"), std::string(R"({"n":1})")});
    auto lines = LinesOf(tracking);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], R"({"event":"tor)");
    EXPECT_EQ(nlohmann::json::parse(lines[2])["event"], "after");

    auto notifications = folder_ / platform::DesktopNotificationPlugin::kFileName;
    std::ofstream(notifications, std::ios::binary) << R"({"event":"sched)";
    platform::DesktopNotificationPlugin::Cancel(4);
    lines = LinesOf(notifications);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(nlohmann::json::parse(lines[1])["id"], 4);

    // Names that would leave the data folder are refused, with a log line.
    eng::LogCapture log;
    std::filesystem::path outside = folder_.parent_path() / ("sp_outside_" + std::to_string(::getpid()) + ".jsonl");
    platform::DesktopServicesSdk::AppendJsonLine("../" + outside.filename().string(), R"({"a":1})");
    platform::DesktopServicesSdk::AppendJsonLine(outside.string(), R"({"a":1})");
    EXPECT_FALSE(std::filesystem::exists(outside));
    std::filesystem::remove(outside);
    EXPECT_GE(log.Count(eng::LogLevel::Error), 2u);
}

TEST_F(DesktopFiles, TheExpansionFileIsWrittenAndCleanedOnlyInsideTheDataFolder) {
    platform::DesktopExpansionFileDownloader d;
    auto folder = d.GetExpansionFilePath();
    ASSERT_TRUE(folder);
    std::vector<std::string> replaced;
    eng::Files::SetBeforeReplaceHook([&](const std::string& target, const std::string&) {
        replaced.push_back(eng::Files::FileName(target));
        return true;
    });
    auto main = d.GetMainOBBPath(*folder);
    ASSERT_TRUE(main);
    EXPECT_TRUE(std::filesystem::is_regular_file(*main));
    EXPECT_EQ(replaced, std::vector<std::string>{platform::DesktopExpansionFileDownloader::kMainFileName});

    // A folder outside the data folder is neither written nor emptied.
    auto outside = folder_.parent_path() / ("sp_obb_outside_" + std::to_string(::getpid()));
    std::filesystem::create_directories(outside);
    std::ofstream(outside / "old.obb") << "keep";
    eng::LogCapture log;
    EXPECT_FALSE(d.GetMainOBBPath(outside.string()));
    d.DeleteOldObbFiles(outside.string());
    EXPECT_TRUE(std::filesystem::exists(outside / "old.obb"));
    EXPECT_FALSE(std::filesystem::exists(outside / platform::DesktopExpansionFileDownloader::kMainFileName));
    std::filesystem::remove_all(outside);
    EXPECT_GE(log.Count(eng::LogLevel::Error), 2u);
}
