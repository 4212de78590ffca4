// The level leaderboards against the loopback game server: the requests' bodies, padding of the
// rows, failures, offline submission, and the rankings screen's panels, requests and rows.

#include "OnlineFixture.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"
#include "online/LeaderboardController.h"
#include "online/RankingsDisplayViewController.h"
#include "online/VisualRankingGroup.h"
#include "ui_framework/MGControls.h"

namespace {

using Rows = std::optional<std::vector<ScoreRankResponse>>;

// Sends real requests from the leaderboard controller and the rankings screen to a loopback
// server, then compares the recorded bodies and the answers handed back. Replies are registered
// before the call that needs them, and since online answers arrive later, the tests wait for a
// counter, a text or a request count to change. The base fixture supplies a login token, made-up
// rows and a list helper; one subclass adds parameters for the padding cases and another builds a
// screen on top. The token, the online flag and the server's replies are the shared state that the
// tests vary.
class LevelLeaderboard : public OnlineFixture {
protected:
    void SetUp() override {
        OnlineFixture::SetUp();
        Profile().LoginToken = "level-token";
    }
    LeaderboardController& Controller() { return *LeaderboardController::Instance(); }
    // Builds a reply of n rows with ranks from 0 and scores of 60.5, 61.5 and so on, the second
    // row being the player's own. Inside the class this name hides the alias of the same name,
    // which is why the alias is written with a leading :: below.
    static std::string Rows(int n) {
        nlohmann::json scores = nlohmann::json::array();
        for (int i = 0; i < n; ++i)
            scores.push_back({{"UserId", "u" + std::to_string(i)}, {"Rank", i}, {"Name", "Rider " + std::to_string(i)},
                              {"Score", 60.5 + i}, {"IsUser", i == 1}});
        return nlohmann::json{{"content", {{"scores", scores}}}}.dump();
    }
    // The counter tells an answer without rows from no answer yet, since rows is empty in both
    // cases.
    struct ListAnswer {
        int calls = 0;
        ::Rows rows;
    };
    std::shared_ptr<ListAnswer> List(int level, int start, int end, bool includeSelf) {
        // The callback shares ownership of the answer, so a reply that comes after the test has
        // stopped waiting still has somewhere to write.
        auto a = std::make_shared<ListAnswer>();
        Controller().RetrieveScores(level, start, end, includeSelf, [a](const ::Rows& r) {
            ++a->calls;
            a->rows = r;
        });
        return a;
    }
    bool Wait(const std::shared_ptr<ListAnswer>& a) { return RunRealUntil([&] { return a->calls > 0; }, 10.0); }
    // Gives a null value when nothing was sent, and a discarded value instead of an exception when
    // the body is not JSON.
    nlohmann::json LastBody(const std::string& path) {
        auto r = server.Requests("POST", path);
        return r.empty() ? nlohmann::json() : nlohmann::json::parse(r.back().body, nullptr, false);
    }
};

TEST_F(LevelLeaderboard, BothRequestsNameTheLevelsLeaderboard) {
    server.Reply("POST", "/leaderboard/list", LoopbackServer::Response::Json(Rows(3)));
    server.Reply("POST", "/leaderboard", LoopbackServer::Response::Json(R"({"content": {"data": true}})"));
    ASSERT_TRUE(Wait(List(12, 0, 5, true)));
    auto list = LastBody("/leaderboard/list");
    EXPECT_EQ(list["leaderboardIdentifier"], "campaign_level_12");
    EXPECT_EQ(list["LoginToken"], "level-token");
    EXPECT_EQ(list["startRange"], 0);
    EXPECT_EQ(list["endRange"], 5);
    EXPECT_EQ(list["includeSelf"], true);

    // Starts with a value no reply gives, so finding no error afterwards proves that the callback
    // wrote it.
    std::optional<std::string> error = "unset";
    int calls = 0;
    Controller().SubmitScore(12, 61.25f, [&](const std::optional<std::string>& e) {
        ++calls;
        error = e;
    });
    ASSERT_TRUE(RunRealUntil([&] { return calls > 0; }));
    EXPECT_EQ(error, std::nullopt);
    auto submit = LastBody("/leaderboard");
    EXPECT_EQ(submit["leaderboardIdentifier"], "campaign_level_12");
    EXPECT_FLOAT_EQ(submit["score"].get<float>(), 61.25f);
    EXPECT_EQ(submit["LoginToken"], "level-token");
}

// Here served is the number of rows the server sends and rows the number expected after padding.
// The flag sent can differ from the one asked for, so the two are kept apart.
struct PadCase {
    const char* name;
    int served;
    bool token;
    bool includeSelf;
    size_t rows;
    bool sentIncludeSelf;
};
class LevelLeaderboardPadding : public LevelLeaderboard, public ::testing::WithParamInterface<PadCase> {};

TEST_P(LevelLeaderboardPadding, ShortListsArePaddedWithEmptyRows) {
    const PadCase& c = GetParam();
    // Without a token the request no longer asks for the own row, but the padded length still
    // follows what the caller asked for.
    if (!c.token) Profile().LoginToken = "";
    server.Reply("POST", "/leaderboard/list", LoopbackServer::Response::Json(Rows(c.served)));
    auto a = List(3, 0, 5, c.includeSelf);
    ASSERT_TRUE(Wait(a));
    ASSERT_TRUE(a->rows);
    EXPECT_EQ(a->rows->size(), c.rows);
    EXPECT_EQ(LastBody("/leaderboard/list")["includeSelf"], c.sentIncludeSelf);
    // Whatever lies beyond the served rows is padding. When eight rows come back unpadded the loop
    // has nothing to check.
    for (size_t i = static_cast<size_t>(c.served); i < a->rows->size(); ++i) {
        EXPECT_EQ((*a->rows)[i].Score, 0.0f);
        EXPECT_EQ((*a->rows)[i].Name, "");
    }
    if (c.served > 1) {
        EXPECT_EQ((*a->rows)[1].Name, "Rider 1");
    }
}

// The range 0 to 5 stands for five rows, plus one when the own row is asked for. So 3 served rows
// grow to 6, 2 without a token also grow to 6, 0 without the own row grow to 5, and 8 are passed
// on uncut.
INSTANTIATE_TEST_SUITE_P(Lengths, LevelLeaderboardPadding,
                         ::testing::Values(PadCase{"ThreeOfSix", 3, true, true, 6, true},
                                           PadCase{"EightPassedWhole", 8, true, true, 8, true},
                                           PadCase{"NoTokenStillCountsTheOwnRow", 2, false, true, 6, false},
                                           PadCase{"WithoutOwnRow", 0, true, false, 5, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelLeaderboard, FailedListsAnswerWithNothing) {
    // An error, a reply without scores, a body that is not JSON and a failed status all give no
    // rows at all. None of them turns into a padded empty list, which would look like a real
    // leaderboard.
    struct Case {
        const char* body;
        int status;
    } cases[] = {{R"({"error": "server_down"})", 200}, {R"({"content": {}})", 200}, {"garbage", 200}, {"{}", 500}};
    for (const auto& c : cases) {
        server.Reply("POST", "/leaderboard/list", LoopbackServer::Response::Json(c.body, c.status));
        auto a = List(1, 0, 5, true);
        ASSERT_TRUE(Wait(a)) << c.body;
        EXPECT_FALSE(a->rows.has_value()) << c.body;
    }
    online = false;
    auto offline = List(1, 0, 5, true);
    // Offline, the callback runs before the request function returns, so callers need their state
    // ready before they ask.
    EXPECT_EQ(offline->calls, 1) << "answered at once";
    EXPECT_FALSE(offline->rows.has_value());
}

TEST_F(LevelLeaderboard, OfflineOrRefusedSubmissionsAreFailures) {
    // The error field alone decides: a reply whose data is false but which names no error is
    // reported without one.
    struct Case {
        bool online;
        const char* reply;  // nullptr: nothing is sent
        std::optional<std::string> error;
    } cases[] = {{false, nullptr, std::string("no_internet")},
                 {true, R"({"error": "invalid_score"})", std::string("invalid_score")},
                 {true, R"({"content": {"data": false}})", std::nullopt}};
    for (const auto& c : cases) {
        online = c.online;
        server.ClearRequests();
        if (c.reply) server.Reply("POST", "/leaderboard", LoopbackServer::Response::Json(c.reply));
        int calls = 0;
        std::optional<std::string> error = "unset";
        // This hook reports success as an empty string, which is turned into no value so that it
        // can be compared with the table.
        RaceLinks::Get().submitLevelScore(4, 42.0f, [&](const std::string& e) {
            ++calls;
            error = e.empty() ? std::nullopt : std::optional<std::string>(e);
        });
        ASSERT_TRUE(RunRealUntil([&] { return calls > 0; }));
        EXPECT_EQ(error, c.error);
        // The offline case must not reach the server at all, and clearing the requests for each
        // case keeps earlier ones out of the count.
        EXPECT_EQ(server.Requests("POST", "/leaderboard").size(), c.reply ? 1u : 0u);
    }
}

// The rankings screen as the in-race interface holds it, built here: five rows, two tabs, two panels.
class RankingsScreen : public LevelLeaderboard {
protected:
    void SetUp() override {
        LevelLeaderboard::SetUp();
        eng::SceneObject* root = engine->CreateObject("Rankings");
        screen = root->AddComponent<RankingsDisplayViewController>();
        rowsPanel = engine->CreateObject("Rows");
        connectPanel = engine->CreateObject("Connect");
        rowsPanel->transform()->SetParent(root->transform());
        connectPanel->transform()->SetParent(root->transform());
        group = rowsPanel->AddComponent<VisualRankingGroup>();
        for (int i = 0; i < 5; ++i) {
            VisualRankingGroup::Rank r;
            r.rankText = engine->CreateObject("Rank")->AddComponent<eng::Text>();
            r.nameText = engine->CreateObject("Name")->AddComponent<eng::Text>();
            r.scoreText = engine->CreateObject("Score")->AddComponent<eng::Text>();
            group->ranksInGroup.push_back(r);
        }
        tabs = root->AddComponent<MGGUI::MGRadioButtonGroup>();
        screen->rankingGroup = group;
        screen->buttonGroupScoreSelection = tabs;
        screen->objectRankingsContainer = rowsPanel;
        screen->objectFacebookInFrontOfRankingsContainer = connectPanel;
        // Three rows are served for a group of five, so the last two show padding.
        server.Reply("POST", "/leaderboard/list", LoopbackServer::Response::Json(Rows(3)));
    }
    size_t Lists() { return server.Requests("POST", "/leaderboard/list").size(); }
    std::string Row(int i) {
        const auto& r = group->ranksInGroup[i];
        return r.rankText->text() + "|" + r.nameText->text() + "|" + r.scoreText->text();
    }

    RankingsDisplayViewController* screen = nullptr;
    VisualRankingGroup* group = nullptr;
    MGGUI::MGRadioButtonGroup* tabs = nullptr;
    eng::SceneObject* rowsPanel = nullptr;
    eng::SceneObject* connectPanel = nullptr;
};

// Only the normal mode asks for the list, and it does so even without a token. A missing token
// puts the connect panel in place of the rows, except in the daily challenge, which shows its rows
// either way.
TEST_F(RankingsScreen, PanelsAndRequestsPerMode) {
    struct Case {
        GameMode mode;
        bool token;
        bool rows, connect;
        size_t requests;
    } cases[] = {{GameMode::Normal, true, true, false, 1},
                 {GameMode::Normal, false, false, true, 1},
                 {GameMode::DailyChallenge, false, true, false, 0},
                 {GameMode::Bonus, false, false, true, 0},
                 {GameMode::UserCreated, true, true, false, 0}};
    for (const auto& c : cases) {
        server.ClearRequests();
        Flow().GameMode = c.mode;
        Profile().LoginToken = c.token ? "level-token" : "";
        screen->ViewWillAppear(false);
        // A request that should not happen cannot be waited for, so the test allows time for one
        // to turn up before counting.
        Settle(0.3);
        EXPECT_EQ(rowsPanel->activeSelf(), c.rows) << static_cast<int>(c.mode) << c.token;
        EXPECT_EQ(connectPanel->activeSelf(), c.connect) << static_cast<int>(c.mode) << c.token;
        EXPECT_EQ(Lists(), c.requests) << static_cast<int>(c.mode) << c.token;
        // Each appearance is paired with a disappearance, so that the next case starts from a
        // hidden screen.
        screen->ViewWillDisappear(false);
    }
}

TEST_F(RankingsScreen, RowsShowTheListAndBothTabsShowTheSame) {
    // The selected level names the leaderboard, so it is set before the screen appears and sends
    // its request.
    Profile().selectedLevelIndex = 7;
    screen->ViewWillAppear(false);
    ASSERT_TRUE(RunRealUntil([&] { return group->ranksInGroup[0].nameText->text() == "Rider 0"; }));
    EXPECT_EQ(nlohmann::json::parse(server.Requests("POST", "/leaderboard/list")[0].body)["leaderboardIdentifier"],
              "campaign_level_7");
    // The served rank 0 is shown as 1, and 60.5 seconds become 01:00.50.
    EXPECT_EQ(Row(0), "1|Rider 0|01:00.50");
    EXPECT_EQ(Row(1), "2|Rider 1|01:01.50");
    EXPECT_EQ(Row(3), "-||00:00.00") << "an empty row";
    // The second row is the one the server marked as the player's own; the first keeps its full
    // blue.
    EXPECT_EQ(group->ranksInGroup[1].nameText->color().g, 0.925f) << "the own row is highlighted";
    EXPECT_EQ(group->ranksInGroup[0].nameText->color().b, 1.0f);

    std::string first = Row(0) + Row(1) + Row(2);
    tabs->OnOptionSelected.Invoke(1);
    // The rows are compared without a wait, so a tab change has to redraw them within the call.
    EXPECT_EQ(Row(0) + Row(1) + Row(2), first);
    tabs->OnOptionSelected.Invoke(2);
    // The third option does not show the served list: this row has a rank but no name and a zero
    // time.
    EXPECT_EQ(Row(2), "2||00:00.00");

    // A failed answer leaves the rows as they were.
    tabs->OnOptionSelected.Invoke(0);
    server.Reply("POST", "/leaderboard/list", LoopbackServer::Response::Json(R"({"error": "x"})"));
    screen->ViewWillDisappear(false);
    // Appearing again sends a new request, which now gets the error.
    screen->ViewWillAppear(false);
    Settle(0.3);
    EXPECT_EQ(Row(0), "1|Rider 0|01:00.50");
    screen->ViewWillDisappear(false);
    tabs->OnOptionSelected.Invoke(2);
    EXPECT_EQ(Row(0), "1|Rider 0|01:00.50") << "a hidden screen does not listen to the tabs";
}

TEST_F(RankingsScreen, ConnectingFromTheScreenAsksForTheListTwice) {
    Profile().LoginToken = "";
    server.Reply("POST", "/login", LoginReply("fresh-token", false));
    screen->ViewWillAppear(false);
    Settle(0.3);
    EXPECT_TRUE(connectPanel->activeSelf());
    // Drops the requests made so far, so that the count below starts at the button press.
    server.ClearRequests();
    screen->OnConnectWithFacebookButtonClick();
    ASSERT_TRUE(RunRealUntil([&] { return Lists() >= 2; }));
    // Waiting for two lists would not notice a third, so the test lets more time pass before it
    // counts exactly.
    Settle(0.3);
    EXPECT_EQ(Lists(), 2u);
    EXPECT_TRUE(rowsPanel->activeSelf());
    EXPECT_FALSE(connectPanel->activeSelf());
    // The login has supplied a token by now, so the own row is asked for.
    EXPECT_EQ(LastBody("/leaderboard/list")["includeSelf"], true);

    online = false;
    // Forgets earlier popups, so the one looked for below must come from this offline press.
    OnlinePopups::Record().clear();
    screen->OnConnectWithFacebookButtonClick();
    EXPECT_TRUE(Saw("show:error_nointernet"));
}

}  // namespace
