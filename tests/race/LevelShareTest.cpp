// Sharing a play-tested level from the test-complete screen against a loopback game server: the block
// limit, the level code check, the rename and the share reward, errors, garbage, a server that never
// answers in time and a share cancelled by Retry; and rating a user level ("ucl/rate").

#include "RaceFixture.h"
#include "app/MGSceneManager.h"
#include "app/PopupController.h"
#include "app/PopupViewController.h"
#include "app/WebRequest.h"
#include "engine/core/SceneManager.h"
#include "race/screens/TestCompleteViewController.h"
#include "support/LoopbackServer.h"
#include "tracks/Track.h"
#include "tracks/TrackManager.h"

using sptest::LoopbackServer;

namespace {

class LevelShare : public RaceFixture {
protected:
    void SetUp() override {
        RaceFixture::SetUp();
        // The server address is shared by the whole process and is not among the things
        // ResetStatics restores, so it is kept here and put back in TearDown.
        savedUrl = WebRequestBase::server_url();
        WebRequestBase::server_url() = server.Url();
        // Set after the base SetUp, which resets the hooks. It keeps the result independent of the
        // machine's own network.
        DataLinks::Get().internetReachable = [] { return true; };
        MGSceneManager::Init();
        // The error popups are looked up by PopupShown, so their scene has to be loaded before a
        // test can fail into one.
        ASSERT_TRUE(engine->sceneManager().LoadSceneNow("Scenes/PopupScene", eng::LoadSceneMode::Additive));
        Track().SaveAs("my_level");
        tracks = engine->CreateObject("Tracks")->AddComponent<TrackManager>();
        // The level needs both a file on disk and an entry in the track list, where the block
        // count is read from.
        tracks->tracks->emplace_back("my_level", TrackFileLocation::LocalFolder);
        SetBlocks(100);
        screen = engine->CreateObject("TestComplete")->AddComponent<TestCompleteViewController>();
        // Short enough that the 4 second reply of Slow runs into it, and long enough for the 800
        // ms reply of the cancel tests.
        screen->uploadTimeoutSeconds = 2;
        screen->ViewWillAppear(false);
        // Rewards are written down as "location/param/xp" instead of being paid out. The callback
        // is still run, so whatever waits for the reward goes on.
        RaceLinks::Get().economy.Reward = [this](RewardSource, const DataReward& r, const std::string& location,
                                                 const std::string& param, std::function<void()> cb, int) {
            grants.push_back(location + "/" + param + "/" + std::to_string(r.xpAmount));
            if (cb) cb();
            return true;
        };
    }
    void TearDown() override {
        WebRequestBase::server_url() = savedUrl;
        RaceFixture::TearDown();
    }
    // The entry added in SetUp is the last in the list, so back() is "my_level".
    void SetBlocks(int n) { tracks->tracks->back().totalBlockCounter = n; }
    static bool FileExists(const std::string& name) {
        // Found means that the file could be loaded, not merely that the name is present.
        return Track::LoadJson(name, TrackFileLocation::LocalFolder).has_value();
    }
    bool PopupShown(const std::string& id) {
        PopupController* c = PopupController::Instance();
        auto* p = c ? c->GetPopupViewController(id) : nullptr;
        // A missing controller or popup counts as not shown, so a test fails on its expectation
        // instead of on a null pointer.
        return p && p->gameObject()->activeSelf();
    }
    // Shares and waits until the spinner has gone.
    void Share() {
        screen->OnShareLevel();
        // Ten seconds is well beyond the 2 second upload time-out, so a share that fails by
        // time-out also ends inside this wait.
        RunRealUntil([&] { return !screen->isSharingLevel; }, 10.0);
        // The condition is never true, so this runs frames for the full 0.6 seconds and lets what
        // follows the share, such as a popup, appear.
        RunRealUntil([&] { return false; }, 0.6);
    }

    LoopbackServer server;
    std::string savedUrl;
    TrackManager* tracks = nullptr;
    TestCompleteViewController* screen = nullptr;
    std::vector<std::string> grants;
};

TEST_F(LevelShare, ASharedLevelTakesItsCodeAsFileNameAndGrantsTheShareReward) {
    // No gold and 40 xp, which is the 40 at the end of the recorded grant.
    SetReward("level_share_reward", Gold(0, 40));
    server.Reply("POST", "/ucl/upload", LoopbackServer::Response::Json(R"({"content":{"data":"UCL_AB12CD34"}})"));
    Share();
    ASSERT_EQ(server.Requests("POST", "/ucl/upload").size(), 1u);
    EXPECT_NE(server.Requests("POST", "/ucl/upload")[0].body.find("LevelData"), std::string::npos);
    // The code from the reply becomes the file name, and the old name must be gone: a rename, not
    // a copy.
    EXPECT_TRUE(FileExists("UCL_AB12CD34"));
    EXPECT_FALSE(FileExists("my_level"));
    EXPECT_TRUE(Profile().didShareAnyLevel);
    ASSERT_EQ(grants.size(), 1u);
    EXPECT_EQ(grants[0], "Level Test Complete/level_share_reward/40");
    EXPECT_EQ(Profile().navigateToToken, NavigateToType::LevelCreator_Create);
}

TEST_F(LevelShare, AHundredBlocksAreSentAHundredAndOneAreRefusedBeforeSending) {
    // One above the limit; the 100 set in SetUp is the largest count that is sent, as the test
    // before shows.
    SetBlocks(101);
    // A good reply is prepared all the same, so that only the block check can explain the missing
    // request.
    server.Reply("POST", "/ucl/upload", LoopbackServer::Response::Json(R"({"content":{"data":"UCL_AB12CD34"}})"));
    Share();
    EXPECT_EQ(server.RequestCount(), 0u);
    EXPECT_TRUE(PopupShown("error_generic"));
    EXPECT_TRUE(FileExists("my_level"));
}

struct BadReply {
    const char* name;
    LoopbackServer::Response response;
};
// Gives GoogleTest the case's name to print in place of the raw bytes of the struct.
void PrintTo(const BadReply& c, std::ostream* os) { *os << c.name; }

class LevelShareFailure : public LevelShare, public ::testing::WithParamInterface<BadReply> {};

TEST_P(LevelShareFailure, EndsOnTheErrorPopupWithTheFileAndRewardsUntouched) {
    server.Reply("POST", "/ucl/upload", GetParam().response);
    Share();
    EXPECT_FALSE(screen->isSharingLevel);
    // The spinner may never have been made, so either none or a hidden one is accepted.
    EXPECT_FALSE(screen->sharingSpinner && screen->sharingSpinner->activeSelf());
    EXPECT_TRUE(PopupShown("error_generic"));
    EXPECT_TRUE(FileExists("my_level"));
    EXPECT_TRUE(grants.empty());
    EXPECT_FALSE(Profile().didShareAnyLevel);
}

LoopbackServer::Response Slow() {
    auto r = LoopbackServer::Response::Json(R"({"content":{"data":"UCL_AB12CD34"}})");
    // The answer itself is valid; arriving after 4 seconds, past the 2 second time-out, is its
    // only fault.
    r.delay = std::chrono::milliseconds(4000);
    return r;
}

// The last three bodies are well-formed JSON. "AB12CD34" lacks the UCL_ prefix, and "UCL_../../x1"
// has it but holds path parts, which must be refused because the code is used as a file name. The
// slow reply would succeed if it came in time.
INSTANTIATE_TEST_SUITE_P(
    Replies, LevelShareFailure,
    ::testing::Values(BadReply{"ServerError", LoopbackServer::Response::Json(R"({"error":"server_down"})", 500)},
                      BadReply{"Garbage", LoopbackServer::Response::Text("<html>oops")},
                      BadReply{"NoLevelCode", LoopbackServer::Response::Json(R"({"content":{"data":"AB12CD34"}})")},
                      BadReply{"PathInCode", LoopbackServer::Response::Json(R"({"content":{"data":"UCL_../../x1"}})")},
                      BadReply{"SlowerThanTheTimeOut", Slow()}),
    [](const auto& info) { return std::string(info.param.name); });

class LevelShareCancel : public LevelShare, public ::testing::WithParamInterface<const char*> {};

TEST_P(LevelShareCancel, AButtonPressedDuringTheUploadCancelsItsRenameAndReward) {
    SetReward("level_share_reward", Gold(0, 40));
    auto late = LoopbackServer::Response::Json(R"({"content":{"data":"UCL_AB12CD34"}})");
    // Slow enough for the button to come first, yet inside the time-out, so only the cancel can
    // stop the rename and the reward.
    late.delay = std::chrono::milliseconds(800);
    server.Reply("POST", "/ucl/upload", late);
    screen->OnShareLevel();
    ASSERT_TRUE(screen->isSharingLevel);
    std::string button = GetParam();
    if (button == "Retry") screen->OnRetryButtonClick();
    if (button == "Edit") screen->OnEditButtonClick();
    if (button == "Menu") screen->OnMenuButtonClick();
    // The flag falls at once, without waiting for the reply that is still on its way.
    EXPECT_FALSE(screen->isSharingLevel);
    // Runs past the 800 ms of the reply, so a late answer would have had time to rename the file
    // before the checks.
    RunRealUntil([&] { return false; }, 1.5);
    EXPECT_TRUE(FileExists("my_level"));
    EXPECT_FALSE(FileExists("UCL_AB12CD34"));
    EXPECT_TRUE(grants.empty());
    EXPECT_FALSE(Profile().didShareAnyLevel);
}

INSTANTIATE_TEST_SUITE_P(Buttons, LevelShareCancel, ::testing::Values("Retry", "Edit", "Menu"),
                         [](const auto& info) { return std::string(info.param); });

TEST_F(LevelShare, WithoutInternetNothingIsSent) {
    // Replaces the hook that SetUp set to true.
    DataLinks::Get().internetReachable = [] { return false; };
    Share();
    EXPECT_EQ(server.RequestCount(), 0u);
    EXPECT_TRUE(PopupShown("error_nointernet"));
}

struct RateCase {
    const char* name;
    std::string token;
    LoopbackServer::Response response;
    // How many posts the server should have received; 0 also skips the checks of what was sent.
    size_t requests;
    const char* logged;
};
void PrintTo(const RateCase& c, std::ostream* os) { *os << c.name; }

class LevelRating : public LevelShare, public ::testing::WithParamInterface<RateCase> {};

TEST_P(LevelRating, TheRatingIsPostedWithTheLoginTokenAndItsAnswerLogged) {
    const RateCase& c = GetParam();
    Profile().LoginToken = c.token;
    Profile().selectedLocalTrackName = "UCL_AB12CD34";
    server.Reply("POST", "/ucl/rate", c.response);
    // The capture starts before the call, so a line logged at once, as without a login, is caught
    // too.
    eng::LogCapture log;
    Flow().RateCurrentLevel(true);
    // The answer comes in later frames, and the log line is the sign that it has been handled.
    RunRealUntil([&] { return log.Contains(c.logged); }, 5.0);
    EXPECT_EQ(server.Requests("POST", "/ucl/rate").size(), c.requests);
    EXPECT_TRUE(log.Contains(c.logged));
    if (c.requests) {
        auto sent = server.Requests("POST", "/ucl/rate")[0];
        // The token may travel in the body or in the query, so both are searched together.
        EXPECT_TRUE(c.token.empty() || (sent.body + sent.query).find(c.token) != std::string::npos) << sent.body;
        EXPECT_NE(server.Requests("POST", "/ucl/rate")[0].body.find("UCL_AB12CD34"), std::string::npos);
    }
}

// "Refused" is a normal answer whose data is false, while "Error" is a status of 500, and each has
// a log text of its own. The NoLogin row asks for the longer text because "Failed to rate" alone
// would also match a server error.
INSTANTIATE_TEST_SUITE_P(
    Answers, LevelRating,
    ::testing::Values(
        RateCase{"Accepted", "token", LoopbackServer::Response::Json(R"({"content":{"data":true}})"), 1, "Rate success"},
        RateCase{"Refused", "token", LoopbackServer::Response::Json(R"({"content":{"data":false}})"), 1, "Rate failed"},
        RateCase{"Error", "token", LoopbackServer::Response::Json(R"({"error":"bad"})", 500), 1, "Failed to rate"},
        // Without a login nothing is sent: the server could only refuse it.
        RateCase{"NoLogin", "", LoopbackServer::Response::Json(R"({"content":{"data":true}})"), 0,
                 "Failed to rate: no login token"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
