/*
 * Checks what CrashReporterEvents sends by reading back the desktop reporter's file, which holds
 * one JSON object per line in the test's data folder. The table test makes one call per case and
 * compares the event name and the whole attribute object as compact text, so spelling, letter case
 * and extra attributes all count. The second test puts two events into one file to show that
 * attributes do not carry over.
 */
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "ServicesFixture.h"
#include "platform/DesktopCrashReporter.h"
#include "services/CrashReporterEvents.h"

namespace {

class CrashEvents : public ServicesTest {
protected:
    // A missing file gives an empty list, so a call that wrote nothing shows up as a wrong size. A
    // line that is not JSON throws from parse.
    std::vector<nlohmann::ordered_json> Lines() const {
        std::vector<nlohmann::ordered_json> out;
        std::ifstream in(folder_ / platform::DesktopCrashReporter::kFile);
        std::string line;
        while (std::getline(in, line)) out.push_back(nlohmann::ordered_json::parse(line));
        return out;
    }
};

TEST_F(CrashEvents, EachOperationSendsOneEventWithItsAttribute) {
    // Enum values out of range are covered too: chest type 9 sends an empty text, while game mode
    // 7 sends "Unkown".
    struct Case {
        std::function<void()> call;
        const char* event;
        const char* attributes;  // compact JSON
    } cases[] = {
        {[] { CrashReporterEvents::LogTryoutRide("Tube Rider"); }, "TryOutRide", R"({"name":"Tube Rider"})"},
        {[] { CrashReporterEvents::LogTryoutCharacter("Kai"); }, "TryOutCharacter", R"({"name":"Kai"})"},
        {[] { CrashReporterEvents::LogPlayerHasSelectedLockedCharacterOrRide("Mia"); }, "LockedContentPreview",
         R"({"name":"Mia"})"},
        {[] { CrashReporterEvents::LogOpenedRewardChest(ChestType::Unknown); }, "Opened Reward Chest",
         R"({"type":"Unkown"})"},
        {[] { CrashReporterEvents::LogOpenedRewardChest(ChestType::Silver); }, "Opened Reward Chest",
         R"({"type":"Silver"})"},
        {[] { CrashReporterEvents::LogOpenedRewardChest(static_cast<ChestType>(9)); }, "Opened Reward Chest",
         R"({"type":""})"},
        {[] { CrashReporterEvents::LogStartedLevelFromMenu(AppGameMode::UserCreated); },
         "Started Level Type From Menu", R"({"type":"User Created"})"},
        {[] { CrashReporterEvents::LogStartedLevelFromMenu(AppGameMode::DailyChallenge); },
         "Started Level Type From Menu", R"({"type":"Daily Challenge"})"},
        {[] { CrashReporterEvents::LogStartedLevelFromMenu(static_cast<AppGameMode>(7)); },
         "Started Level Type From Menu", R"({"type":"Unkown"})"},
        {[] { CrashReporterEvents::LogClickedSubscriptionPopup("Close"); }, "Subscription Popup Actions",
         R"({"action":"Close"})"},
        // Empty texts go out as they are (no "None" here).
        {[] { CrashReporterEvents::LogShowVideoAdEvent(""); }, "Show Video Ad", R"({"Location":""})"},
    };
    for (const auto& c : cases) {
        // Gives the case a new data folder. Without it the lines would add up and the size check
        // would fail from the second case on.
        SetUp();
        c.call();
        auto lines = Lines();
        ASSERT_EQ(lines.size(), 1u) << c.event;
        EXPECT_EQ(lines[0]["event"], c.event);
        EXPECT_EQ(lines[0]["attributes"].dump(), c.attributes) << c.event;
    }
}

TEST_F(CrashEvents, SecondEventCarriesOnlyItsOwnAttribute) {
    CrashReporterEvents::LogTryoutRide("Tube Rider");
    CrashReporterEvents::LogShowVideoAdEvent("Game Results");
    auto lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1]["attributes"].dump(), R"({"Location":"Game Results"})");
}

}  // namespace
