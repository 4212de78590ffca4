/*
 * Checks the desktop notification log from both ends: one test writes the file by hand and lists
 * what is pending, the other schedules through the plugin's bridge calls and reads the entry back.
 */
#include <fstream>

#include "ServicesFixture.h"
#include "engine/core/Log.h"
#include "platform/DesktopNotificationPlugin.h"

using DesktopNotifications = ServicesTest;

// The log is a plain file in the data folder: a hand-edited line must cost only itself.
TEST_F(DesktopNotifications, LinesWithFieldsOfTheWrongTypeAreSkipped) {
    {
        // The inner scope closes the stream, so the lines are on disk before ListPending reads
        // them.
        std::ofstream out(folder_ / platform::DesktopNotificationPlugin::kFileName);
        out << R"({"event":"schedule","id":1,"title":"a","delaySeconds":60,"fireAt":160})" << '\n'
            << R"({"event":"schedule","id":"2","title":"b"})" << '\n'
            << R"({"event":"schedule","id":3,"title":7})" << '\n'
            << R"({"event":["cancel"],"id":1})" << '\n'
            << R"({"event":"cancel","id":"1"})" << '\n'
            << R"({"event":"schedule","id":4,"title":"d"})" << '\n';
    }
    eng::LogCapture log;
    auto pending = platform::DesktopNotificationPlugin::ListPending();
    // Ids 2 and 3 are lost to a text id and a number as title. Both cancel lines are malformed as
    // well, so id 1 stays pending.
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_EQ(pending[0].id, 1);
    EXPECT_EQ(pending[0].fireAtUnixSeconds, 160);
    EXPECT_EQ(pending[1].id, 4);
    EXPECT_EQ(pending[1].title, "d");
    EXPECT_TRUE(log.Contains("skipped a malformed line"));
}

TEST_F(DesktopNotifications, TextThatIsNotUtf8IsStillWritten) {
    platform::DesktopNotificationPlugin::Install();
    platform::DesktopNotificationPlugin plugin;
    plugin.CallStatic("start", {});
    auto instance = plugin.GetStaticObject("instance");
    ASSERT_TRUE(instance);
    // The byte 0xFF cannot occur in UTF-8. The entry must still be stored with its id and delay.
    instance->Call("ScheduleNotification", {5, std::string("bad \xff title"), std::string("m"), 0, std::string(),
                                            std::string(), std::string(), false, 30});
    auto pending = platform::DesktopNotificationPlugin::ListPending();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].id, 5);
    EXPECT_EQ(pending[0].delaySeconds, 30);
}
