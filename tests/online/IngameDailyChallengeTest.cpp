// The in-race daily-challenge screen: the outcome by whole metres, the boxes against an opponent or
// the league's target, and the payout: once per race, nothing for a retry that took no ante, the
// own ante back on a draw, and the gold quest counting the gold paid.

#include <string>

#include "race/DirectorFixture.h"
#include "data/MGLocalization.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "online/ingame/IngameDailyChallengeViewController.h"
#include "online/ingame/IngameDailyChallengeData.h"
#include "online/ingame/IngameLinks.h"
#include "profile/PlayerData.h"
#include "race/RaceLinks.h"

namespace {

using V = IngameDailyChallengeViewController;

// Checks the outcome rule through static functions, then the whole screen through a fixture that
// shows it first as the start of a race and then as its results. The screen's outside data comes
// from closures over the fixture's fields, so a test steers it by changing those fields. A typical
// race is Finish with the opponent, Present(false), Finish with the final distances,
// Present(true). The flags anteTaken and claimed play the part of the challenge's payout state:
// the jackpot is owed until the first claim, and tests that run several races reset them each
// time.
TEST(IngameDailyChallengeOutcome, DistancesAreComparedInWholeMetresHalvesToEven) {
    struct Case {
        float own, other;
        V::WinState state;
    };
    // Both sides are rounded before they are compared: 99.6 and 100.4 both become 100, 102.5 goes
    // to the even 102 and draws, while 103.5 goes to 104 and beats 103. In the fourth case 101
    // loses to 102.
    for (const Case& c : {Case{99.6f, 100.4f, V::WinState::Draw}, Case{102.5f, 102.0f, V::WinState::Draw},
                          Case{103.5f, 103.0f, V::WinState::Win}, Case{101.4f, 102.5f, V::WinState::Lose},
                          Case{0.0f, 0.4f, V::WinState::Draw}}) {
        EXPECT_EQ(V::GetWinstateFromDistances(c.own, c.other), c.state) << c.own << " against " << c.other;
    }
    EXPECT_EQ(V::ValueToIntString(102.5f), "102");
    EXPECT_EQ(V::ValueToIntString(103.5f), "104");
    EXPECT_EQ(V::ValueToIntString(-2.6f), "-3");
}

class IngameChallenge : public DirectorFixture {
protected:
    void SetUp() override {
        DirectorFixture::SetUp();
        Flow().InitializeDailyChallengeGameMode();
        // The closures read the fields when they are called, so a test can change the league or
        // either player without installing the source again.
        source.league = [this] { return league; };
        source.ownPlayer = [this] { return ownPlayer; };
        source.otherPlayer = [this] { return otherPlayer; };
        source.submitLeaderboardScore = [this](float s) { submitted.push_back(s); };
        // The challenge's ante flag as the controller keeps it: the race's first claim owes the jackpot.
        source.jackpotOwed = [this] { return anteTaken && !claimed; };
        source.claimRacePayout = [this](bool* owed) {
            // The answer has to be taken before the flags change, or even the first claim would be
            // told that nothing is owed. A caller that does not need the answer may pass null.
            if (owed) *owed = anteTaken && !claimed;
            claimed = true;
            anteTaken = false;
        };
        IngameDailyChallengeData::override = source;
        ownPlayer.PlayerName = "Guest abcdefgh";
        ownPlayer.AnteAmount = 100;
        root = engine->CreateObject("IngameDailyChallenge");
        root->SetActive(false);
        screen = root->AddComponent<V>();
        // The loop runs over the addresses of the screen's pointers, so that the assignment fills
        // the screen's own fields and not copies of them.
        for (auto* t : {&screen->nameText, &screen->anteAmountText, &screen->distanceText, &screen->goldFlyText,
                        &screen->otherNameText, &screen->otherAnteAmountText, &screen->otherTargetDistance,
                        &screen->otherDistanceText, &screen->otherGoldFlyText, &screen->totalAnteText,
                        &screen->playerGoldAmountText})
            *t = engine->CreateObject("Text")->AddComponent<eng::Text>();
        screen->drawLabel = engine->CreateObject("Draw");
        screen->otherTargetDistanceObject = engine->CreateObject("Target");
        // The profile belongs to the game controller; the fixture only borrows it. Every payout
        // below is measured against this 1000.
        p = GameController::PlayerData();
        p->Currencies.currencyData.goldAmount = 1000;
    }
    void TearDown() override {
        // The closures capture this fixture, so an override left installed would point at a
        // destroyed object.
        IngameDailyChallengeData::override.reset();
        DirectorFixture::TearDown();
    }
    // The screen shown as the race's start or results, and its timed parts run out.
    void Present(bool results) {
        // Switching off first makes the later SetActive(true) a real activation even when the
        // screen is already showing, as when results are presented twice.
        root->SetActive(false);
        // The kind of screen is set before the screen appears and is activated, so both steps
        // already know which one they present.
        screen->SetIsResultsScreen(results);
        screen->ViewWillAppear(false);
        root->SetActive(true);
        engine->RunFrames(240);
    }
    // Without an opponent distance there is no other player, and the race is decided against the
    // league's target. An opponent always antes 100 here.
    void Finish(float ownDistance, std::optional<float> opponent) {
        physical->FurthestDistance = ownDistance;
        if (opponent) {
            DailyChallengeRacer o;
            o.PlayerName = "Rita";
            o.Distance = *opponent;
            o.AnteAmount = 100;
            otherPlayer = o;
        } else {
            otherPlayer.reset();
        }
    }
    int Gold() const { return p->Currencies.currencyData.goldAmount; }

    IngameDailyChallengeData::Source source;
    DailyChallengeLeague league = DailyChallengeLeague::Silver;
    DailyChallengeRacer ownPlayer;
    std::optional<DailyChallengeRacer> otherPlayer;
    std::vector<float> submitted;
    // By default the ante has been paid and nothing is claimed, so the first results screen owes
    // the jackpot.
    bool anteTaken = true, claimed = false;
    eng::SceneObject* root = nullptr;
    V* screen = nullptr;
    PlayerData* p = nullptr;
};

TEST_F(IngameChallenge, AgainstTheLeaguesTargetTheBoxShowsTheTarget) {
    Finish(0.0f, std::nullopt);
    Present(false);
    EXPECT_EQ(screen->otherNameText->text(), MGLocalization::GetTranslation("daily_opponent_target_txt"));
    EXPECT_EQ(screen->otherTargetDistance->text(), "2500 m");
    EXPECT_TRUE(screen->otherTargetDistanceObject->activeSelf());
    EXPECT_EQ(screen->anteAmountText->text(), "0") << "the start screen's antes gather into the jackpot";
    EXPECT_EQ(screen->totalAnteText->text(), "500");

    // No opponent distance exists here, so the 2600 rounded metres can only win against the Silver
    // league's 2500.
    Finish(2600.4f, std::nullopt);
    Present(true);
    EXPECT_EQ(screen->winState, V::WinState::Win) << "decided against the target distance";
    EXPECT_EQ(screen->distanceText->text(), "2600 m");
    EXPECT_EQ(screen->otherDistanceText->text(), "2500 m");
}

TEST_F(IngameChallenge, AWinPaysTheJackpotOncePerRaceAndARetryWinsNone) {
    Finish(0.0f, 120.0f);
    Present(false);
    EXPECT_EQ(screen->otherNameText->text(), "Rita");
    Finish(130.0f, 120.0f);
    Present(true);
    EXPECT_EQ(screen->winState, V::WinState::Win);
    // The starting 1000 plus the jackpot of 500.
    EXPECT_EQ(Gold(), 1500);
    EXPECT_EQ(screen->goldFlyText->text(), "500");
    Present(true);
    EXPECT_EQ(Gold(), 1500) << "the same results shown again pay nothing more";

    // A free retry takes no ante: its win shows and pays no jackpot.
    // (The retry button acts only on top of a navigation controller; the screen here has none.)
    EXPECT_TRUE(claimed);
    // This presents another race, but the flags still say claimed and no ante taken, so the win
    // that follows claims a payout of nothing and the counter shows 0.
    Present(false);
    Present(true);
    EXPECT_EQ(Gold(), 1500);
    EXPECT_EQ(screen->goldFlyText->text(), "0");
}

TEST_F(IngameChallenge, ADrawGivesBackTheOwnAnteAndALossNothing) {
    struct Case {
        int ownAnte;
        float own, other;
        int goldAfter;
        const char* shown;
    };
    // The first draw returns the own ante, 1000 + 100 = 1100. An ante of -1 draws too, but must
    // neither take gold away nor show a negative amount. The last case loses, and its null text
    // selects the checks for a loss.
    for (const Case& c : {Case{100, 99.6f, 100.4f, 1100, "100"}, Case{-1, 100.4f, 99.6f, 1000, "0"},
                          Case{100, 50.0f, 120.0f, 1000, nullptr}}) {
        p->Currencies.currencyData.goldAmount = 1000;
        // The previous case's claim cleared the ante, so each case has to start as a freshly paid
        // race.
        anteTaken = true;
        claimed = false;
        ownPlayer.AnteAmount = c.ownAnte;
        Finish(0.0f, c.other);
        Present(false);
        Finish(c.own, c.other);
        Present(true);
        EXPECT_EQ(Gold(), c.goldAfter) << "ante " << c.ownAnte << ", " << c.own << " against " << c.other;
        if (c.shown) {
            EXPECT_EQ(screen->winState, V::WinState::Draw);
            EXPECT_TRUE(screen->drawLabel->activeSelf());
            EXPECT_EQ(screen->goldFlyText->text(), c.shown) << "the counter shows what the draw grants";
            EXPECT_EQ(screen->distanceText->text(), "100 m");
            EXPECT_EQ(screen->otherDistanceText->text(), "100 m");
        } else {
            EXPECT_EQ(screen->winState, V::WinState::Lose);
        }
    }
}

TEST_F(IngameChallenge, ARaceStartedWithoutItsAnteWinsNoJackpotAndADrawRefundsNothing) {
    // Against 120 the first distance wins and the second draws. The own ante amount is still 100
    // in both, so it is the flag that withholds the gold, not the amount.
    for (float own : {130.0f, 120.0f}) {
        p->Currencies.currencyData.goldAmount = 1000;
        anteTaken = false;
        claimed = false;
        Finish(0.0f, 120.0f);
        Present(false);
        Finish(own, 120.0f);
        Present(true);
        EXPECT_FALSE(screen->JackpotOwed());
        EXPECT_EQ(Gold(), 1000) << own;
        EXPECT_EQ(screen->goldFlyText->text(), "0") << own;
        // The claim is made even when nothing is owed.
        EXPECT_TRUE(claimed) << "the race's payout was claimed";
    }
}

TEST_F(IngameChallenge, NextSubmitsTheDistanceAndTheDisplaysHookPreparesTheScreen) {
    IngameLinks::Install();
    bool started = false;
    ASSERT_TRUE(RaceLinks::Get().online.PrepareDailyChallengeScreen(screen, false, [&started] { started = true; }));
    EXPECT_FALSE(screen->isResultsScreen);
    ASSERT_TRUE(screen->OnClickedStartButtonCallback);
    screen->OnClickedStartButtonCallback();
    EXPECT_TRUE(started);
    // The results screen is prepared without a start callback, so the hook has to accept null.
    ASSERT_TRUE(RaceLinks::Get().online.PrepareDailyChallengeScreen(screen, true, nullptr));
    EXPECT_TRUE(screen->isResultsScreen);
    // The rider is not a challenge screen, and the hook reports that by returning false.
    EXPECT_FALSE(RaceLinks::Get().online.PrepareDailyChallengeScreen(physical, true, nullptr));

    Finish(321.0f, 100.0f);
    Present(true);
    screen->OnNextButtonClick();
    // One press sends one score, and it is the own 321 metres, not the opponent's 100.
    ASSERT_EQ(submitted.size(), 1u);
    EXPECT_FLOAT_EQ(submitted[0], 321.0f);
}

}  // namespace
