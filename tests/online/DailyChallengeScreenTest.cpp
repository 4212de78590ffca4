// The daily-challenge screen as its template builds it: the league's overlay, tabs, header and
// title, yesterday's winners, the ranking rows and the pinned own row, and a row's replay popup.

#include "OnlineFixture.h"
#include "engine/core/SceneObject.h"
#include "engine/core/SceneFile.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "online/DailyChallengeController.h"
#include "online/dailychallenge/DailyChallengeRecords.h"
#include "online/screens/DailyChallengeTableViewCell.h"
#include "online/screens/DailyChallengeTableViewHandler.h"
#include "online/screens/DailyChallengeLeagueWidgets.h"
#include "online/screens/DailyChallengeViewController.h"
#include "online/screens/PopupReplayViewController.h"
#include "race/ghosts/SerializedGhostData.h"

namespace {

// Builds a row as the server would send it. Level 9 and an available ghost are fixed, so a test
// that needs a row without them changes the fields afterwards.
DailyChallengeScoreRankResponse ServerRow(const std::string& id, int rank, int previous, float score, bool isUser = false) {
    DailyChallengeScoreRankResponse r;
    r.UserId = id;
    r.Rank = rank;
    r.PreviousRank = previous;
    r.Name = "Rider " + id;
    r.DistanceScore = score;
    r.IsUser = isUser;
    r.PlayerLevel = 9;
    r.HasGhostData = true;
    return r;
}

class DailyChallengeScreen : public OnlineFixture {
protected:
    void SetUp() override {
        OnlineFixture::SetUp();
        // The league is a static member and outlives each test, so it is put back to Bronze before
        // the screen is built.
        DailyChallengeController::League = DailyChallengeLeague::Bronze;
        // The link reads the fixture's level at the time of the call. A test can therefore change
        // the level after SetUp, but the change shows only once the screen refreshes its values.
        DataLinks::Get().playerLevel = [this] { return level; };
        eng::SceneObject* canvas = engine->CreateObject("Canvas");
        root = eng::Templates::Instantiate("Templates/Online/DailyChallengeScreen", canvas->transform());
        // A fatal failure in SetUp keeps googletest from running the test body, so the tests can
        // use root, screen and list without checking them for null.
        ASSERT_NE(root, nullptr);
        root->SetActive(true);
        screen = root->GetComponent<DailyChallengeViewController>();
        ASSERT_NE(screen, nullptr);
        list = screen->dailychallengeTableviewHandler.Get();
        ASSERT_NE(list, nullptr);
    }
    eng::SceneObject* Child(const std::string& path) {
        eng::Transform* t = root->transform()->Find(path);
        return t ? t->gameObject() : nullptr;
    }
    // Reads the object's own flag and does not look at its parents, so a child can count as shown
    // under a hidden parent. A path that does not exist counts as not shown, the same as a hidden
    // object.
    bool Shown(const std::string& path) {
        eng::SceneObject* o = Child(path);
        return o && o->activeSelf();
    }
    std::string TextOf(const std::string& path) {
        eng::SceneObject* o = Child(path);
        eng::Text* t = o ? o->GetComponent<eng::Text>() : nullptr;
        // The placeholder keeps a missing object or text component apart from a text that is
        // empty.
        return t ? t->text() : "<none>";
    }
    // Sets the league directly and refreshes the screen, without the reload decision that
    // ClickedLeagueTab makes.
    void SetLeague(DailyChallengeLeague league) {
        DailyChallengeController::League = league;
        screen->UpdateValues();
    }

    int level = 1;
    eng::SceneObject* root = nullptr;
    DailyChallengeViewController* screen = nullptr;
    DailyChallengeTableViewHandler* list = nullptr;
};

// At level 16 the player belongs to Gold, so Silver is outgrown. The overlay then shows the league
// to move on to and the player's own level, not the data of the selected tab. An entry for Silver
// in today's list of the profile is enough to bring the race buttons back.
TEST_F(DailyChallengeScreen, AnOutgrownLeagueShowsTheOverlayUnlessItWasPlayedToday) {
    level = 16;  // Gold
    SetLeague(DailyChallengeLeague::Silver);
    EXPECT_TRUE(Shown("Notification"));
    EXPECT_FALSE(Shown("RaceButtons"));
    EXPECT_TRUE(Shown("Notification/Lower"));
    EXPECT_FALSE(Shown("Notification/Required"));
    EXPECT_EQ(TextOf("Notification/Lower"),
              MGLocalization::GetTranslationFormat("league_unlocked", MGLocalization::GetTranslation("dc_league_gold")));
    EXPECT_TRUE(Shown("Notification/Icons/Gold/On"));
    EXPECT_FALSE(Shown("Notification/Icons/Silver/On"));
    EXPECT_EQ(TextOf("Notification/Level/Number"), "16");

    Profile().PreviousDailyChallengeLeaguesRanksUnlockedToday = {"Silver"};
    screen->UpdateValues();
    EXPECT_FALSE(Shown("Notification"));
    EXPECT_TRUE(Shown("RaceButtons"));

    SetLeague(DailyChallengeLeague::Gold);
    EXPECT_FALSE(Shown("Notification"));
    EXPECT_TRUE(Shown("RaceButtons"));
    EXPECT_TRUE(Shown("Tabs/Gold/Active"));
    EXPECT_FALSE(Shown("Tabs/Gold/Inactive"));
    EXPECT_FALSE(Shown("Tabs/Silver/Active"));
}

// Here the number is the level that is required, 15, and not the player's level of 3. The overlay
// for an outgrown league shows the player's level in the same place.
TEST_F(DailyChallengeScreen, ALockedLeagueNamesTheLevelThatUnlocksIt) {
    level = 3;
    SetLeague(DailyChallengeLeague::Gold);
    EXPECT_TRUE(Shown("Notification"));
    EXPECT_TRUE(Shown("Notification/Required"));
    EXPECT_FALSE(Shown("Notification/Lower"));
    EXPECT_EQ(TextOf("Notification/Required"), MGLocalization::GetTranslationFormat("league_requirement", "15"));
    EXPECT_EQ(TextOf("Notification/Level/Number"), "15");
    EXPECT_TRUE(Shown("Notification/Icons/Gold/On"));
}

TEST_F(DailyChallengeScreen, HeaderAndTitleFollowTheLeague) {
    // High enough for each of the five leagues; the badge test below has Expert at level 31.
    level = 40;
    struct Case {
        DailyChallengeLeague league;
        std::shared_ptr<eng::Sprite> header;
        // Diamond and Expert have no header sprite of their own in these cases and expect the
        // bronze one, so only the title tells them from Bronze.
        const char* key;
    } cases[] = {{DailyChallengeLeague::Bronze, screen->bronzeHeaderSprite, "dc_league_bronze"},
                 {DailyChallengeLeague::Silver, screen->silverHeaderSprite, "dc_league_silver"},
                 {DailyChallengeLeague::Gold, screen->goldHeaderSprite, "dc_league_gold"},
                 {DailyChallengeLeague::Diamond, screen->bronzeHeaderSprite, "dc_league_diamond"},
                 {DailyChallengeLeague::Expert, screen->bronzeHeaderSprite, "dc_league_expert"}};
    for (const Case& c : cases) {
        SetLeague(c.league);
        EXPECT_EQ(screen->headerImageObject->sprite(), c.header) << c.key;
        EXPECT_EQ(TextOf("Header/Title"), MGLocalization::GetTranslation(c.key)) << c.key;
    }
}

TEST_F(DailyChallengeScreen, ExpertOnlyHidesTheTabs) {
    SetSetting("dailychallenge_only_expert_mode", "true");
    screen->UpdateValues();
    EXPECT_FALSE(Shown("Tabs"));
}

// A name of up to fifteen characters stays whole; a longer one keeps its first ten and gets two
// dots. The result is then twelve characters long, so a name of sixteen ends up shorter than one
// of fifteen.
TEST_F(DailyChallengeScreen, WinnersNamesAreCutAfterFifteenCharacters) {
    EXPECT_EQ(DailyChallengeViewController::WinnerName("Fifteen-Letters"), "Fifteen-Letters");
    EXPECT_EQ(DailyChallengeViewController::WinnerName("Sixteen-Letters!"), "Sixteen-Le..");
    EXPECT_EQ(DailyChallengeViewController::WinnerName(""), "");
    // Characters, not bytes: sixteen characters of two bytes each are cut after ten characters.
    EXPECT_EQ(DailyChallengeViewController::WinnerName("ÄÖÜäöüÄÖÜäöüÄÖÜä"), "ÄÖÜäöüÄÖÜä..");
    EXPECT_EQ(DailyChallengeViewController::WinnerName("Jürgen Müller-Lü"), "Jürgen Mül..");
    // Fifteen characters but seventeen bytes in UTF-8, since each ü takes two. A limit counted in
    // bytes would cut this name.
    EXPECT_EQ(DailyChallengeViewController::WinnerName("Jürgen Müller-L"), "Jürgen Müller-L");
}

TEST_F(DailyChallengeScreen, RowsShowDistanceRankChangeAndPlace) {
    struct Case {
        int rank, previous;
        float score;
        const char* distance;
        bool deltaShown;
        const char* delta;
        const char* arrow;  // up, down, same
    } cases[] = {
        {5, 8, 102.5f, "102m", true, "3", "up"},
        {8, 5, 103.5f, "104m", true, "3", "down"},
        {6, 6, 99.4f, "99m", false, "", "same"},
    };
    auto* cell = list->playerCell.Get();
    ASSERT_NE(cell, nullptr);
    for (const Case& c : cases) {
        // The index stays 4 while the rank changes from 5 to 8 to 6, so the displayed place has to
        // come from the row and not from its position in the list.
        cell->SetData(4, CellDataFromRow(ServerRow("a", c.rank, c.previous, c.score)), list);
        EXPECT_EQ(cell->distance->text(), c.distance);
        EXPECT_EQ(cell->rank->text(), std::to_string(c.rank));
        EXPECT_EQ(cell->deltaRankText->gameObject()->activeSelf(), c.deltaShown) << c.rank;
        if (c.deltaShown) {
            EXPECT_EQ(cell->deltaRankText->text(), c.delta);
        }
        // The arrow is compared as a std::string because == on two const char* would compare
        // addresses and not the text.
        auto expected = std::string(c.arrow) == "up"     ? cell->positiveRankSprite
                        : std::string(c.arrow) == "down" ? cell->negativeRankSprite
                                                         : cell->normalRankSprite;
        EXPECT_EQ(cell->updownRankImage->sprite(), expected) << c.rank;
    }
}

// One cell is filled again and again, as in a list that reuses its cells, so each SetData has to
// replace whatever sprite and colour the row before left behind.
TEST_F(DailyChallengeScreen, RowBackgroundsMarkThePodiumThePlayerAndAlternate) {
    auto* cell = list->playerCell.Get();
    ASSERT_NE(cell, nullptr);
    eng::Image* bg = cell->backgroundImage.Get();
    cell->SetData(0, CellDataFromRow(ServerRow("a", 1, 1, 10)), list);
    EXPECT_EQ(bg->sprite(), cell->backgroundGoldSprite);
    EXPECT_EQ(bg->color(), eng::Color(1.0f));
    cell->SetData(2, CellDataFromRow(ServerRow("c", 3, 3, 10)), list);
    EXPECT_EQ(bg->sprite(), cell->backgroundBronzeSprite);
    // The same third place as before, now as the player's own row: the player's colour wins over
    // the podium, and the bronze sprite has to go.
    cell->SetData(2, CellDataFromRow(ServerRow("c", 3, 3, 10, true)), list);
    EXPECT_EQ(bg->sprite(), nullptr);
    EXPECT_EQ(bg->color(), cell->playerBackgroundColor);
    // Odd and even follow the place and not the index: index 4 is place 5 and takes the odd
    // colour, index 5 is place 6 and takes the even one.
    cell->SetData(4, CellDataFromRow(ServerRow("e", 5, 5, 10)), list);
    EXPECT_EQ(bg->color(), cell->oddBackgroundColor);
    cell->SetData(5, CellDataFromRow(ServerRow("f", 6, 6, 10)), list);
    EXPECT_EQ(bg->color(), cell->evenBackgroundColor);

    DailyChallengeScoreRankResponse noGhost = ServerRow("g", 7, 7, 10);
    // Without a ghost the row offers no replay button, and a level of 0 hides the level display
    // instead of showing a zero.
    noGhost.HasGhostData = false;
    noGhost.PlayerLevel = 0;
    cell->SetData(6, CellDataFromRow(noGhost), list);
    EXPECT_FALSE(cell->raceGhostButtonParentObj->activeSelf());
    EXPECT_FALSE(cell->playerLevelParentObj->activeSelf());
}

// The own row is pinned only if the player is not among the received scores. It stays out of
// cellData, which keeps its two entries, and carries index -1 because it has no position in the
// list.
TEST_F(DailyChallengeScreen, ThePlayerOutsideTheListIsPinnedInsideItIsNot) {
    bool called = false;
    list->OnReceivedLeaderboardDataCallback = [&] { called = true; };
    DailyChallengeScoreRanksResponse outside;
    outside.scores = {ServerRow("a", 1, 1, 300), ServerRow("b", 2, 2, 250)};
    outside.ownScore = ServerRow("me", 57, 60, 90, true);
    list->OnReceivedLeaderboardData(outside);
    EXPECT_TRUE(called);
    EXPECT_EQ(list->cellData.size(), 2u);
    ASSERT_TRUE(list->playerCell->gameObject()->activeSelf());
    EXPECT_EQ(list->playerCell->index, -1);
    EXPECT_EQ(list->playerCell->rank->text(), "57");

    called = false;
    list->OnReceivedLeaderboardData(outside);  // the callback is one-shot
    EXPECT_FALSE(called);

    DailyChallengeScoreRanksResponse inside;
    // Now the own score is also one of the rows, so the cell pinned by the reply before has to
    // disappear.
    inside.scores = {ServerRow("a", 1, 1, 300), ServerRow("me", 2, 2, 250, true)};
    inside.ownScore = ServerRow("me", 2, 2, 250, true);
    list->OnReceivedLeaderboardData(inside);
    EXPECT_FALSE(list->playerCell->gameObject()->activeSelf());
}

TEST_F(DailyChallengeScreen, AMissingListHidesTheLoadingOverlay) {
    bool called = false;
    // A leftover entry, so that the empty list at the end proves the data was cleared.
    list->cellData.push_back({});
    list->OnReceivedLeaderboardDataCallback = [&] { called = true; };
    list->blackOverlayObject->SetActive(true);
    list->OnReceivedLeaderboardData(std::nullopt);
    EXPECT_FALSE(list->blackOverlayObject->activeSelf());
    EXPECT_FALSE(list->loadingDataText->gameObject()->activeSelf());
    EXPECT_TRUE(list->cellData.empty());
    // A failed load does not report through the callback; whoever waits on it hears nothing from
    // this path.
    EXPECT_FALSE(called);
}

TEST_F(DailyChallengeScreen, LeagueBadgeFollowsTheLevel) {
    auto* badge = engine->CreateObject("Badge")->AddComponent<DailyChallengeLeagueSpriteChanger>();
    badge->image = badge->gameObject()->AddComponent<eng::Image>();
    badge->textBackground = engine->CreateObject("Label")->AddComponent<eng::Image>();
    std::map<DailyChallengeLeague, std::shared_ptr<eng::Sprite>> badges;
    // Every league gets a sprite object of its own, so comparing the pointers later shows exactly
    // which entry was picked.
    for (DailyChallengeLeague l : {DailyChallengeLeague::Bronze, DailyChallengeLeague::Silver, DailyChallengeLeague::Gold,
                                   DailyChallengeLeague::Diamond, DailyChallengeLeague::Expert}) {
        badges[l] = std::make_shared<eng::Sprite>();
        badge->dailyChallengeLeagueSprites.push_back({l, badges[l], std::make_shared<eng::Sprite>()});
    }
    struct Case {
        int level;
        DailyChallengeLeague league;
    } cases[] = {{1, DailyChallengeLeague::Bronze}, {8, DailyChallengeLeague::Silver}, {16, DailyChallengeLeague::Gold},
                 {22, DailyChallengeLeague::Diamond}, {31, DailyChallengeLeague::Expert}};
    for (const Case& c : cases) {
        badge->UpdateSpriteBasedOnPlayerLevel(c.level);
        EXPECT_EQ(badge->lastSetLeague, c.league) << c.level;
        EXPECT_EQ(badge->image->sprite(), badges[c.league]) << c.level;
    }
    // With this setting the level no longer matters: level 1, which gave Bronze above, now gives
    // Expert.
    SetSetting("dailychallenge_only_expert_mode", "true");
    badge->UpdateSpriteBasedOnPlayerLevel(1);
    EXPECT_EQ(badge->lastSetLeague, DailyChallengeLeague::Expert);
}

// A ghost the server could send: a short recording of a sheet rider.
std::string GhostText() {
    // The rider and the ride are taken from the data sheet, so the ghost refers to identifiers the
    // game knows. Both lists must have at least one entry, since front() on an empty one is
    // undefined.
    auto sheet = DataManager::DataSheet();
    RecordingContainerBinary c;
    c.characterId = sheet->Characters->AvailableCharacters().front()->identifier;
    c.rideId = sheet->Rides->AvailableRides().front()->identifier;
    for (int i = 0; i < 3; ++i) c.recording.push_back(RecordObjectBinary{i * 1.0f, 0, 0, 0, 0, 0, 1, i * 0.1f});
    return SerializedGhostData{RecordingContainerBinary::ToByteArray(c)}.ToJson();
}

// Payment is held until the download is decided. From 40 diamonds a race costs 15 and leaves 25,
// watching costs 12 and leaves 28, and a failed download leaves all 40.
TEST_F(DailyChallengeScreen, AGhostRaceOrWatchIsPaidOnlyWhenItsGhostArrived) {
    struct Case {
        const char* name;
        bool ghostArrives;
        bool observe;
        int diamondsAfter;
    } cases[] = {{"race, ghost arrives", true, false, 25}, {"race, download fails", false, false, 40},
                 {"watch, download fails", false, true, 40}, {"watch, ghost arrives", true, true, 28}};
    SetSetting(PopupReplayViewController::kRaceSetting, "15");
    SetSetting(PopupReplayViewController::kObserveSetting, "12");
    auto* popup = engine->CreateObject("Replay")->AddComponent<PopupReplayViewController>();
    for (const Case& c : cases) {
        Profile().Currencies.currencyData.diamondAmount = 40;
        if (c.ghostArrives)
            server.Reply("POST", "/dailychallenge/downloadghostdata",
                         LoopbackServer::Response::Json(nlohmann::json{{"content", {{"JSONGhostData", GhostText()}}}}.dump()));
        else
            server.Reply("POST", "/dailychallenge/downloadghostdata", ErrorReply("no_ghost_data"));
        // A ghost kept from an earlier case would be used without a request, and the wait below
        // counts requests.
        DailyChallengeController::Instance()->ClearDownloadedGhostCache();
        bool answered = false;
        popup->SetButtonCallbacks([&](bool ok) { answered = ok; }, [&](bool ok) { answered = ok; });
        popup->UpdateValues();
        // The argument is true for a race and false for watching, hence the negation.
        popup->PayWithDiamonds(!c.observe);
        ASSERT_TRUE(answered) << c.name;
        size_t before = server.Requests("POST", "/dailychallenge/downloadghostdata").size();
        screen->OnReplayPopupChoice(popup, "u-ghost", c.observe);
        // Two conditions, because a sent request alone does not mean the payment has been settled.
        // The request count is compared with the one before the click, as earlier cases have left
        // requests in the log.
        ASSERT_TRUE(RunRealUntil([&] {
            return server.Requests("POST", "/dailychallenge/downloadghostdata").size() > before &&
                   !popup->HasPendingPayment();
        }, 10.0)) << c.name;
        Settle(0.2);
        EXPECT_EQ(Profile().Currencies.currencyData.diamondAmount, c.diamondsAfter) << c.name;
        // A watched ghost starts the challenge's race as an observer.
        GameController* flow = GameController::Instance();
        EXPECT_EQ(flow->IsObserving, c.observe && c.ghostArrives) << c.name;
        if (c.observe && c.ghostArrives) {
            EXPECT_EQ(flow->GameMode, GameMode::DailyChallenge) << c.name;
        }
    }
}

TEST_F(DailyChallengeScreen, OnlyALeagueChangeOrAForcedClickReloadsTheList) {
    engine->RunFrames(3);  // the controller's own start is behind it
    // A reload leaves its one-shot callback waiting for the list.
    auto reloaded = [this] {
        bool r = static_cast<bool>(list->OnReceivedLeaderboardDataCallback);
        // Clearing the callback after reading it makes each check stand alone; otherwise the first
        // reload would make all later ones look like reloads too.
        list->OnReceivedLeaderboardDataCallback = nullptr;
        return r;
    };
    DailyChallengeController::League = DailyChallengeLeague::Bronze;
    screen->ClickedLeagueTab(DailyChallengeLeague::Silver, false);
    EXPECT_TRUE(reloaded());
    EXPECT_EQ(DailyChallengeController::League, DailyChallengeLeague::Silver);
    screen->ClickedLeagueTab(DailyChallengeLeague::Silver, false);  // the current league again
    EXPECT_FALSE(reloaded());
    screen->ClickedLeagueTab(DailyChallengeLeague::Silver, true);
    EXPECT_TRUE(reloaded());
    screen->OnClickedBronzeLeague();
    EXPECT_TRUE(reloaded());
    EXPECT_EQ(DailyChallengeController::League, DailyChallengeLeague::Bronze);
}

}  // namespace
