// The promotion the main menu offers after a race: the walk over the data sheet's order, the skips of
// types that do not fit the player, the wrap-arounds, the ten-skip limit and lists with nothing usable.

#include <chrono>
#include <climits>
#include <thread>

#include "MenuTestEnv.h"
#include "data/DataLinks.h"
#include "data/DataSettingsModel.h"
#include "data/MGLocalization.h"
#include "economy/preview/PackPreviewViewController.h"
#include "engine/core/Log.h"
#include "menus/main/MainMenuViewController.h"
#include "menus/promo/PromoScreenShower.h"
#include "race/GameController.h"
#include "ui_framework/MGNavigationController.h"

namespace {

using menutest::MenuTest;

// Checks which promotion follows a race, first by asking the chooser directly and then through the
// main menu that acts on its answer. The walk's state lives in the profile: one position in the
// order of types and one in the list of packs, so successive calls of Return in a test continue
// from each other unless the test resets them. Orders replaces the settings and has to come before
// the question. The saves list shows whether an answer was stored. In the second fixture
// ShowPromoType turns the answer into a pushed screen, which Top reads once the navigation has
// come to rest.
class PromoChooser : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        StartGameController();
        chooser = engine->CreateObject("PromoScreenShower")->AddComponent<PromoScreenShower>();
    }
    // The new model holds these two rows and nothing else, so any other setting is absent
    // afterwards. Left out, the pack list is empty.
    void Orders(const std::string& promos, const std::string& packs = "") {
        GameController::DataSheet()->Settings = std::make_shared<DataSettingsModel>(
            std::vector<DataSetting>{{"promotypes_order_per_level", promos}, {"packpreview_order_by_id", packs}});
    }
    // One return from a race, as the main menu asks.
    PromoType Return() { return chooser->DeterminePromoPopup(Profile().PromotypeToShowIndex, 0); }
    void TearDown() override {
        // The chosen language is static and would outlive the test, leaving the next one in
        // German.
        MGLocalization::currentLocalizationIdentifier.clear();
        MenuTest::TearDown();
    }
    void SpeakGerman() {
        // A language an earlier run chose wins over the device's.
        MGLocalization::SetLocalization("de-DE");
        DataLinks::Get().systemLanguage = [] { return std::string("German"); };
        MGLocalization* l = MGLocalization::Init();
        // The texts load while frames run, so each turn gives the engine a frame and sleeps a
        // millisecond. The limit of 3000 turns ends the wait if they never arrive.
        for (int i = 0; i < 3000 && !l->isInitialized(); ++i) {
            engine->RunFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(l->isInitialized());
        ASSERT_EQ(l->CurrentLanguage()->languageString, "de-DE");
    }
    PromoScreenShower* chooser = nullptr;
};

TEST_F(PromoChooser, ARatedPlayerGetsTheDailyChallengeEveryReturnThroughTheWrap) {
    Orders("RATE,DAILYCHALLENGE");
    Profile().DidUserRateApp = true;
    EXPECT_EQ(Return(), PromoType::DailychallengePromo);
    // The stored position is the one after the chosen entry: RATE at 0 is skipped, DAILYCHALLENGE
    // at 1 is taken, and 2 is kept.
    EXPECT_EQ(Profile().PromotypeToShowIndex, 2);
    // One answer makes one save, and it is requested with online off.
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_FALSE(saves[0].online);
    // Position 2 is past the end: back to the start without a try, RATE skipped again.
    EXPECT_EQ(Return(), PromoType::DailychallengePromo);
    EXPECT_EQ(Profile().PromotypeToShowIndex, 2);
    EXPECT_EQ(saves.size(), 2u);
}

TEST_F(PromoChooser, TheRatingRequestComesOncePerDayAndNeverAfterRating) {
    Orders("RATE,DAILYCHALLENGE");
    EXPECT_EQ(Return(), PromoType::Rate);
    // The chooser sets this flag itself when it hands out the request; the third call below
    // depends on it.
    EXPECT_TRUE(Profile().HasSeenUserRateAppToday);
    EXPECT_EQ(Profile().PromotypeToShowIndex, 1);
    EXPECT_EQ(Return(), PromoType::DailychallengePromo);
    EXPECT_EQ(Return(), PromoType::DailychallengePromo);  // seen today: skipped
    // The day's flag is cleared while the rated flag is set, so only the latter can explain the
    // skip. The walk starts at 2, wraps to 0, passes RATE and ends at 1.
    Profile().HasSeenUserRateAppToday = false;              // a new login day
    Profile().DidUserRateApp = true;
    EXPECT_EQ(Return(), PromoType::DailychallengePromo);
}

TEST_F(PromoChooser, CrossPromotionsAreSkippedAfterAPurchaseAndKelpieInGerman) {
    struct Case {
        const char* name;
        bool purchased, german;
        PromoType klp, zd;
    };
    // German comes last because the language stays changed for the rest of the test. A skipped
    // cross promotion shows up as the daily challenge, the next entry in both orders; German rules
    // out KLP but not ZD.
    for (const Case& c : {Case{"new player", false, false, PromoType::Kelpie, PromoType::ZindaraPromo},
                          Case{"a purchase", true, false, PromoType::DailychallengePromo, PromoType::DailychallengePromo},
                          Case{"German", false, true, PromoType::DailychallengePromo, PromoType::ZindaraPromo}}) {
        SCOPED_TRACE(c.name);
        if (c.german) SpeakGerman();
        Profile().purchasedAnyIAP = c.purchased;
        Orders("KLP,DAILYCHALLENGE");
        // Without the reset the walk would go on from where the previous answer left it and might
        // never look at the first entry.
        Profile().PromotypeToShowIndex = 0;
        EXPECT_EQ(Return(), c.klp);
        Orders("ZD,DAILYCHALLENGE");
        Profile().PromotypeToShowIndex = 0;
        EXPECT_EQ(Return(), c.zd);
    }
}

TEST_F(PromoChooser, TheDailyChallengePromotionIsSkippedOnTheWayToOrFromTheDailyChallenge) {
    Orders("DAILYCHALLENGE,RATE");
    // The token stands for a player heading to the daily challenge; the game mode further down
    // stands for one coming from it. Either alone has to rule the promotion out.
    Profile().navigateToToken = NavigateToType::DailyChallenge;
    EXPECT_EQ(Return(), PromoType::Rate);
    Profile().navigateToToken = NavigateToType::None;
    Profile().PromotypeToShowIndex = 0;
    // The first answer marked the rating request as seen today, which would rule out RATE as well
    // and leave nothing to return.
    Profile().HasSeenUserRateAppToday = false;
    GameController::Instance()->GameMode = GameMode::DailyChallenge;
    EXPECT_EQ(Return(), PromoType::Rate);
    GameController::Instance()->GameMode = GameMode::Normal;
    Profile().PromotypeToShowIndex = 0;
    // With both conditions gone the same order gives its first entry, so the skips above were due
    // to them.
    EXPECT_EQ(Return(), PromoType::DailychallengePromo);
}

TEST_F(PromoChooser, TenUnfitTypesInARowEndTheWalkAndKeepThePosition) {
    // RATE fills positions 0 to 10 and DAILYCHALLENGE sits at 11. From 0, ten skips use up
    // positions 0 to 9 and the walk ends before it gets there.
    Orders("RATE,RATE,RATE,RATE,RATE,RATE,RATE,RATE,RATE,RATE,RATE,DAILYCHALLENGE");
    Profile().DidUserRateApp = true;
    Profile().PromotypeToShowIndex = 0;
    EXPECT_EQ(Return(), PromoType::Unkown);
    // A walk without a result stores nothing, so the next one begins at the same place.
    EXPECT_EQ(Profile().PromotypeToShowIndex, 0);
    EXPECT_TRUE(saves.empty());
    // Nine skips still reach the tenth position.
    Profile().PromotypeToShowIndex = 2;
    // From 2, the skips cover positions 2 to 10, which is nine, and the tenth try lands on 11; the
    // position kept is therefore 12.
    EXPECT_EQ(Return(), PromoType::DailychallengePromo);
    EXPECT_EQ(Profile().PromotypeToShowIndex, 12);
}

TEST_F(PromoChooser, PacksAlreadyBoughtAreSkippedAndThePackListWraps) {
    Orders("ANIMATEDPACK,DAILYCHALLENGE", "2,3,5");
    Profile().Packs.playerBoughtPacks.push_back(PlayerPackData{3, {}});
    EXPECT_EQ(Return(), PromoType::AnimatedPack);
    // Unlike the position among the types, which moves past the chosen entry, this one stays on
    // the pack being shown and is advanced at the next request.
    EXPECT_EQ(Profile().PreviewPackToShowIndex, 0);  // pack 2
    EXPECT_EQ(Profile().PromotypeToShowIndex, 1);
    Profile().PromotypeToShowIndex = 0;
    // Pack 3 is bought: the position moves twice and the daily challenge comes after one try.
    EXPECT_EQ(Return(), PromoType::DailychallengePromo);
    EXPECT_EQ(Profile().PreviewPackToShowIndex, 2);
    Profile().PromotypeToShowIndex = 0;
    // Past the end of the pack list: back to its first pack without a try.
    Profile().PreviewPackToShowIndex = 2;
    EXPECT_EQ(Return(), PromoType::AnimatedPack);
    EXPECT_EQ(Profile().PreviewPackToShowIndex, 0);
}

TEST_F(PromoChooser, ListsWithNothingUsableEndWithoutChangingTheProfile) {
    struct Case {
        const char* promos;
        const char* packs;
    };
    // In turn: no order at all, an unknown word beside a request already answered, the pack type
    // without packs, and a pack list that opens with a negative id.
    for (const Case& c : {Case{"", ""}, Case{"SOMETHING,RATE", ""}, Case{"ANIMATEDPACK", ""}, Case{"ANIMATEDPACK", "-1,2"}}) {
        SCOPED_TRACE(std::string(c.promos) + " / " + c.packs);
        Orders(c.promos, c.packs);
        Profile().DidUserRateApp = true;
        // Position 1 lies past the end of the one-entry lists, so this also shows that a wrap to
        // the start is not stored when nothing comes of it.
        Profile().PromotypeToShowIndex = 1;
        Profile().PreviewPackToShowIndex = -1;
        EXPECT_EQ(Return(), PromoType::Unkown);
        EXPECT_EQ(Profile().PromotypeToShowIndex, 1);
        EXPECT_EQ(Profile().PreviewPackToShowIndex, -1);
        EXPECT_TRUE(saves.empty());
    }
}

TEST_F(PromoChooser, AnEditedPackPositionAtTheLargestIntWrapsToTheFirstPack) {
    Orders("ANIMATEDPACK", "2");
    // Advancing by one from here would overflow a signed int, which C++ leaves undefined. The
    // position has to be treated like any other past the end.
    Profile().PreviewPackToShowIndex = INT_MAX;
    EXPECT_EQ(Return(), PromoType::AnimatedPack);
    EXPECT_EQ(Profile().PreviewPackToShowIndex, 0);
}

TEST_F(PromoChooser, NoPromotionWhileTheTutorialRunsOrBeforeEnoughRaces) {
    Orders("DAILYCHALLENGE");
    GameController::Instance()->nrOfRacesNeededToEnableAds = 3;
    // Cleared so that the count of started races decides. With 3 needed, 2 is refused without
    // touching the position and 3 is accepted, so the limit is inclusive.
    GameController::Instance()->playerHasRacedEnoughLevelsToShowAds = false;
    Profile().NumberOfTimesStartedAnyRace = 2;
    EXPECT_EQ(Return(), PromoType::Unkown);
    EXPECT_EQ(Profile().PromotypeToShowIndex, 0);
    EXPECT_TRUE(saves.empty());
    Profile().NumberOfTimesStartedAnyRace = 3;
    EXPECT_EQ(Return(), PromoType::DailychallengePromo);
}

}  // namespace

namespace {

// The menu finds the chooser and both target screens through the paths in its fields, so renaming
// an object means changing them too. Both targets start inactive, and Promo is a bare view
// controller because only its being pushed matters.
constexpr const char* kMenu = R"({ "objects": [
  { "name": "Shower", "components": [ { "type": "PromoScreenShower" } ] },
  { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
    { "name": "Nav", "components": [ { "type": "MGNavigationController", "rootViewController": "Canvas/Main" } ] },
    { "name": "Main", "components": [ { "type": "CanvasGroup" },
        { "type": "MainMenuViewController", "promoscreenShower": "Shower", "dailyChallengePromoViewcontroller": "Canvas/Promo",
          "packPreviewViewController": "Canvas/Preview" } ] },
    { "name": "Preview", "active": false, "components": [ { "type": "CanvasGroup" }, { "type": "PackPreviewViewController" } ] },
    { "name": "Promo", "active": false, "components": [ { "type": "CanvasGroup" }, { "type": "MGViewController" } ] }
  ] } ] })";

// The main menu acts on the chooser's answer after a race.
class PromoAfterARace : public menutest::MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        StartGameController();
        Build(kMenu);
        Frames(3);
        nav = At<MGGUI::MGNavigationController>("Canvas/Nav");
        menu = At<MainMenuViewController>("Canvas/Main");
        ASSERT_TRUE(nav && menu);
    }
    void Orders(const std::string& promos, const std::string& packs) {
        GameController::DataSheet()->Settings = std::make_shared<DataSettingsModel>(
            std::vector<DataSetting>{{"promotypes_order_per_level", promos}, {"packpreview_order_by_id", packs}});
    }
    // A push may be queued or still moving when this is called, and reading the stack then could
    // give the previous screen. An empty stack gives an empty name.
    std::string Top() {
        engine->RunUntil([&] { return !nav->IsInTransition() && nav->transitionQueue.empty(); }, 600);
        auto* top = nav->TopViewController();
        return top ? top->gameObject()->name() : "";
    }
    MGGUI::MGNavigationController* nav = nullptr;
    MainMenuViewController* menu = nullptr;
};

TEST_F(PromoAfterARace, ThePackPreviewIsPushedWithItsPackAndTheDailyChallengePromotionAfter) {
    Orders("ANIMATEDPACK,DAILYCHALLENGE", "5");
    eng::LogCapture log;
    menu->ShowPromoType();
    EXPECT_EQ(Top(), "Preview");
    auto* preview = At<PackPreviewViewController>("Canvas/Preview");
    ASSERT_TRUE(preview && preview->pack);
    // The list holds the single id 5, so this proves that the id from the settings reached the
    // preview, not just a position.
    EXPECT_EQ(preview->pack->id, 5);
    EXPECT_TRUE(preview->didComeFromGameplay);
    // Back to the main menu without animation before asking again. The first answer left the
    // position at 1, so the second finds DAILYCHALLENGE.
    nav->PopViewController(false);
    menu->ShowPromoType();
    EXPECT_EQ(Top(), "Promo");
}

}  // namespace
