// The daily challenge's menu screens as a player sees them, drawn by OpenGL under Xvfb and written
// into $SP_SHOT_DIR (the build's screenshots folder without it): the daily-challenge screen with its
// ranking rows (dc_screen.png), the prize table (dc_prizes.png) and a listed ghost's race-or-watch
// popup with its rider and stats (dc_replay.png), and the main menu's promotion (dc_promo.png).
// Skips without a display.
#include "app/AppServices.h"
#include "app/MGSceneManager.h"
#include "app/WebRequest.h"
#include "data/MGLocalization.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/data/JsonRecord.h"
#include "online/DailyChallengeController.h"
#include "online/OnlineServices.h"
#include "online/dailychallenge/DailyChallengeRecords.h"
#include "online/screens/DailyChallengePrizeScreens.h"
#include "online/screens/DailyChallengeTableViewHandler.h"
#include "online/screens/DailyChallengeViewController.h"
#include "online/screens/PopupReplayViewController.h"
#include "race/RaceFixture.h"
#include "support/DailyChallengeServer.h"
#include "support/LoopbackServer.h"
#include "support/Screenshots.h"
#include "ui_framework/MGNavigationController.h"

namespace {

// Two measures of a picture: how colourful it is, and which share of its samples is nearly white,
// standing in for readable text.
struct Looks {
    float colourful = 0;
    float white = 0;
};
Looks LookAt(const std::string& png) {
    test::FrameLook f = test::Look(png);
    // A picture without samples scores zero on both measures. That avoids dividing by zero and
    // still fails the limits in Shoot.
    if (f.samples.empty()) return {};
    return {f.colourful, float(f.Near(eng::Color(1, 1, 1, 1), 0.1f)) / float(f.samples.size())};
}

// Fills a ranking record in the client's own type, which serves both as the server's answer and as
// the source of the popup's cell.
DailyChallengeScoreRankResponse Row(const char* id, const char* name, int rank, int previous, float metres,
                                    const std::string& character, const std::string& ride, bool isUser = false) {
    DailyChallengeScoreRankResponse r;
    r.UserId = id;
    r.Name = name;
    r.Rank = rank;
    r.PreviousRank = previous;
    r.DistanceScore = metres;
    r.CharacterId = character;
    r.RideId = ride;
    r.IsUser = isUser;
    // The level grows with the rank number so that the rows differ to the eye: rank 1 shows level
    // 7, and rank 7 shows level 25.
    r.PlayerLevel = 4 + rank * 3;
    r.HasGhostData = !isUser;
    r.StatBalance = 6;
    r.StatBoost = 4;
    r.StatSpecial = 5;
    r.StatAcceleration = 7;
    r.StatSpeed = 8;
    r.StatStrength = 3;
    return r;
}

class DailyChallengeScreenShots : public RaceFixture {
protected:
    eng::EngineConfig Config() const override { return eng::EngineConfig{false}; }
    // The display is started once for the whole suite. If that fails, the tests skip and do not
    // fail.
    static void SetUpTestSuite() { test::ShotDisplay::Start(); }
    static void TearDownTestSuite() { test::ShotDisplay::Stop(); }
    void SetUp() override {
        // This skip leaves before the base fixture is set up and before savedUrl is filled.
        // TearDown still runs after a skip, so it has to ask the same question before undoing
        // anything.
        if (!test::ShotDisplay::ok())
            GTEST_SKIP() << "SKIPPED: " << test::ShotDisplay::why() << "; the daily-challenge screens are not looked at";
        RaceFixture::SetUp();
        OnlineServices::Install();
        savedUrl = WebRequestBase::server_url();
        WebRequestBase::server_url() = server.Url();
        DataLinks::Get().internetReachable = [] { return true; };
        Profile().LoginToken = "shot token";
        AppServices::Get().createDailyChallengeController();
    }
    void TearDown() override {
        // The window is closed first, while the engine it was opened on still exists.
        shots.Close();
        if (test::ShotDisplay::ok()) {
            WebRequestBase::server_url() = savedUrl;
            RaceFixture::TearDown();
        }
    }
    // Runs the engine for the full time, since the condition never holds. It is used to let
    // transitions and drawing settle before a picture.
    void Wait(double seconds) { RunRealUntil([] { return false; }, seconds); }
    // Looks up a component by path below a named root object and gives null when either is
    // missing.
    template <typename T>
    T* Under(const std::string& root, const std::string& path) {
        eng::SceneObject* r = engine->Find(root);
        eng::Transform* t = r ? r->transform()->Find(path) : nullptr;
        return t ? t->gameObject()->GetComponent<T>() : nullptr;
    }
    // Captures the current frame and checks roughly that something was drawn: 30 near-white
    // samples out of 1000 give 0.03 and pass the limit of 0.01, while a blank dark frame fails
    // both limits. The assert leaves only this helper, so a failed capture marks the test as
    // failed but the later pictures are still taken.
    void Shoot(const char* file) {
        std::string shot = test::ShotPath("", file);
        ASSERT_TRUE(shots.Capture(*engine, shot));
        Looks l = LookAt(shot);
        EXPECT_GT(l.colourful, 0.25f) << "see " << shot;
        EXPECT_GT(l.white, 0.01f) << "no readable text; see " << shot;
    }

    test::ShotWindow shots;
    // Declared before dc, which is built on it and must not outlive it.
    sptest::LoopbackServer server;
    sptest::DailyChallengeServer dc{server};
    std::string savedUrl;
};

TEST_F(DailyChallengeScreenShots, ScreenPrizesAndReplayPopupAreSeen) {
    // A display may run and still offer no usable OpenGL context, so this is a second reason to
    // skip.
    if (!shots.Open(*engine, 1280, 720)) GTEST_SKIP() << "SKIPPED: no OpenGL 3.3 context on this display";
    MGSceneManager::Init();
    Profile().CooldownTimes.SetCooldownUtcNow("facebook_tease");
    Profile().CooldownTimes.SetCooldown("dailylogin", eng::DateTime::Now());
    // The start-up's text tables, so that the league names read as a player reads them.
    MGLocalization::Instance();
    // A missing translation comes back as its own key, so the tables are ready once the result
    // differs from the key.
    ASSERT_TRUE(RunRealUntil([] { return MGLocalization::GetTranslation("dc_league_bronze") != "dc_league_bronze"; }, 10.0));
    auto sheet = GameController::DataSheet();
    auto chars = sheet->Characters->AvailableCharacters();
    auto rides = sheet->Rides->AvailableRides();
    ASSERT_FALSE(chars.empty());
    ASSERT_FALSE(rides.empty());
    // The index wraps around, so seven rows can be filled from a shorter list. The modulo needs a
    // list that is not empty, hence the asserts above.
    auto ch = [&](size_t i) { return chars[i % chars.size()]->identifier; };
    auto ri = [&](size_t i) { return rides[i % rides.size()]->identifier; };
    // The previous ranks vary through i % 3 to show each kind of movement: rank 2 was 2 and stays,
    // rank 3 was 4 and climbs, rank 4 was 3 and falls. Distances drop by 212 a row, from 2860.5 to
    // 1588.5.
    DailyChallengeScoreRanksResponse rows;
    const char* names[] = {"Marina S.", "Tobi K.", "Kai L.", "Pip R.", "Juno B.", "Alex M.", "Sam T."};
    for (int i = 0; i < 7; ++i)
        rows.scores.push_back(Row(("u" + std::to_string(i)).c_str(), names[i], i + 1, i + 1 + (i % 3) - 1,
                                  2860.5f - 212.0f * i, ch(i), ri(i)));
    // The player stands well below the listed rows, with 1204.4 metres against the last row's
    // 1588.5, so the pinned row cannot be taken for one of the seven.
    rows.ownScore = Row("me", "Robin W.", 23, 27, 1204.4f, ch(1), ri(2), true);
    dc.Edit([&](sptest::DailyChallengeServer::State& st) {
        // The records are written by the game's own serialiser and parsed again for the server, so
        // the key names match what the client reads.
        st.scores = nlohmann::json::parse(eng::Json::ToJson(rows.scores));
        st.ownScore = nlohmann::json::parse(eng::Json::ToJson(*rows.ownScore));
        // Two entries share rank 1, one in Bronze and one in Gold, so the prize table has to go by
        // league as well as by rank.
        st.yesterdayTop3 = nlohmann::json::array({{{"leagueName", "Bronze"}, {"name", "Wavebreaker Wendy"}, {"rank", 1}, {"playerLevel", 12}},
                                                  {{"leagueName", "Bronze"}, {"name", "Nils"}, {"rank", 2}, {"playerLevel", -1}},
                                                  {{"leagueName", "Bronze"}, {"name", "Ana P."}, {"rank", 3}, {"playerLevel", 7}},
                                                  {{"leagueName", "Gold"}, {"name", "Not shown"}, {"rank", 1}, {"playerLevel", 30}}});
    });
    ASSERT_TRUE(engine->sceneManager().LoadSceneNow("Scenes/MainMenu", eng::LoadSceneMode::Single));
    Wait(2.0);
    auto* nav = Under<MGGUI::MGNavigationController>("MenuCanvas", "MenuNavigation");
    auto* screen = Under<DailyChallengeViewController>("MenuCanvas", "DailyChallenge");
    ASSERT_NE(nav, nullptr);
    ASSERT_NE(screen, nullptr);
    nav->PushViewController(screen, true);
    Wait(2.0);
    DailyChallengeTableViewHandler* list = screen->dailychallengeTableviewHandler.Get();
    ASSERT_NE(list, nullptr);
    // Seven listed rows are expected, as the player's own row comes separately. The wait is on the
    // data, and the pause after it lets the cells be drawn.
    ASSERT_TRUE(RunRealUntil([&] { return list->cellData.size() == 7; }, 20.0)) << "the day's rows never came";
    Wait(1.5);
    Shoot("dc_screen.png");

    screen->OnClickedPrizesInfoButton();
    Wait(2.0);
    Shoot("dc_prizes.png");
    // Checked before Back() is called on it. The prize table has to be closed so that it does not
    // cover the next picture.
    ASSERT_NE(screen->dailychallengeRewardViewController.Get(), nullptr);
    screen->dailychallengeRewardViewController->Back();
    Wait(1.5);

    // The cell is made from the local record and not read from the list. Index 1 is Tobi at rank
    // 2, a row with a ghost, which the popup offers to race or watch.
    DailyChallengeCellData picked = CellDataFromRow(rows.scores[1]);
    screen->OnClickedShowReplayPopup(picked);
    Wait(2.5);
    Shoot("dc_replay.png");

    // The main menu's promotion of the challenge, over the menu.
    nav->PopToRootViewController(false);
    Wait(1.0);
    // The general controller type is enough here, because the promotion is only pushed and
    // pictured.
    auto* promo = Under<MGGUI::MGViewController>("MenuCanvas", "DailyChallengePromo");
    ASSERT_NE(promo, nullptr);
    nav->PushViewController(promo, true);
    Wait(2.0);
    Shoot("dc_promo.png");
}

}  // namespace
