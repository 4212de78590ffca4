// The selection screen's small popups as a player sees them, drawn by OpenGL under Xvfb into
// screenshots/economy/: the stat upgrade of a rider's special stat (StatUpgrade.png; then at its
// maximum), the offer to keep a tried rider (TryOutOffer.png) and the recommended try-out of a ride
// (RecommendedTryOut.png).
// Skips without a display.

#include "data/DataCharacterModel.h"
#include "data/DataRideModel.h"
#include "data/ParsedDataSheet.h"
#include "economy/BootTestEnv.h"
#include "economy/offers/RaceEconomyLinks.h"
#include "economy/offers/SelectionBoostView.h"
#include "economy/offers/TryOutOfferPopup.h"
#include "economy/offers/TryOutRecommandedRideOrCharacterPopup.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "menus/MenusLinks.h"
#include "menus/selection/SelectionViewController.h"
#include "profile/PlayerData.h"
#include "race/GameController.h"
#include "support/Screenshots.h"
#include "support/UiTestUtil.h"
#include "ui_framework/MGNavigationController.h"

namespace {

// Boots the game as a returning player, opens the selection screen from the main menu and takes it
// through three popups in one long test. Each popup is first read through its objects' paths, then
// captured to a PNG and checked for its layout. The steps share one selection controller and one
// profile, so their order counts: the upgrade and the offer are closed before the next popup
// opens, and the raised stat stays raised. Waits run in real time, because the popups fade and
// load while frames go by.
std::string Shot(const std::string& name) { return test::ShotPath("economy", name); }

class TryOutScreenshot : public econtest::GameBoot {
protected:
    static void SetUpTestSuite() { test::ShotDisplay::Start(); }
    static void TearDownTestSuite() { test::ShotDisplay::Stop(); }
    void SetUp() override {
        // A skip here keeps the test body from running, so a machine without a display reports no
        // failure.
        if (!test::ShotDisplay::ok()) GTEST_SKIP() << "SKIPPED: " << test::ShotDisplay::why() << "; the popups are not looked at";
        GameBoot::SetUp();
    }
    void TearDown() override {
        shots.Close();
        GameBoot::TearDown();
        // The links made by MenusLinks::Install are static and would otherwise still be set for
        // the next test in this program.
        MenusLinks::ResetStatics();
    }
    // Looks up the part before the first slash in the engine and the rest below that object:
    // MenuCanvas/Selection/Card becomes MenuCanvas and then Selection/Card. A path without a slash
    // gives the root itself, and a missing object gives null.
    eng::SceneObject* Obj(const std::string& path) {
        size_t slash = path.find('/');
        eng::SceneObject* root = engine->Find(path.substr(0, slash));
        if (!root || slash == std::string::npos) return root;
        eng::Transform* t = root->transform()->Find(path.substr(slash + 1));
        return t ? t->gameObject() : nullptr;
    }
    // A missing object counts as inactive, so a false answer alone does not prove that the path
    // exists.
    bool Active(const std::string& path) {
        eng::SceneObject* o = Obj(path);
        return o && o->activeInHierarchy();
    }
    std::string TextOf(const std::string& path) {
        eng::SceneObject* o = Obj(path);
        eng::Text* t = o ? o->GetComponent<eng::Text>() : nullptr;
        // A missing label reads differently from an empty one, so a comparison with an empty text
        // also requires the label to be there.
        return t ? t->text() : "<none>";
    }
    // The popup has faded in: its group is opaque.
    float Alpha(const std::string& path) {
        eng::SceneObject* o = Obj(path);
        eng::CanvasGroup* g = o ? o->GetComponent<eng::CanvasGroup>() : nullptr;
        // No group gives -1, which fails the check for an opaque popup.
        return g ? g->alpha : -1.0f;
    }
    // A screen counts as reached only when it is on top, no transition runs and none is queued.
    // MenuCanvas and its navigation must already exist, as they are used without a check.
    bool On(const std::string& screen) {
        eng::Transform* t = engine->Find("MenuCanvas")->transform()->Find("MenuNavigation");
        auto* nav = t->gameObject()->GetComponent<MGGUI::MGNavigationController>();
        auto* top = nav->TopViewController();
        return top && top->gameObject()->name() == screen && !nav->IsInTransition() && nav->transitionQueue.empty();
    }
    // The condition is never true, so the engine runs for the whole time.
    void Wait(double seconds) { RunRealUntil([] { return false; }, seconds); }
    test::ShotWindow shots;
};

TEST_F(TryOutScreenshot, TheStatUpgradeAndTryOutPopupsAreSeen) {
    // The player is written before Boot so that the boot finds it, with the dailylogin cooldown
    // just begun and a wallet of known size.
    WriteReturningPlayer([](PlayerData& p) {
        p.CooldownTimes.SetCooldown("dailylogin", eng::DateTime::Now());
        p.Currencies.currencyData.goldAmount = 1250;
        p.Currencies.currencyData.diamondAmount = 40;
    });
    Boot(true);
    RaceEconomyLinks::Install();
    MenusLinks::Install();
    if (!shots.Open(*engine)) GTEST_SKIP() << "SKIPPED: no OpenGL 3.3 context on this display";
    // The order matters: MenuCanvas is looked up first, because On uses it without a check.
    ASSERT_TRUE(RunRealUntil([&] { return InMenu() && engine->Find("MenuCanvas") && On("MainMenu"); }, 60));
    // The tap is aimed at the button on the screen, so the splash has to be gone before it.
    ASSERT_TRUE(WaitForSplashGone());
    ASSERT_TRUE(test::TapObject(*engine, "MenuCanvas/MainMenu/CharacterButton"));
    ASSERT_TRUE(RunRealUntil([&] { return On("Selection"); }, 20));
    Wait(1.5);
    auto* selection = Obj("MenuCanvas/Selection")->GetComponent<SelectionViewController>();
    ASSERT_NE(selection, nullptr);
    // The rider on show is used further down for its identifier and stat limits, so the test stops
    // here without one.
    ASSERT_NE(selection->currentVisualData, nullptr);

    // The rider's special stat: one attribute row, the level now and next, a gold price.
    selection->ShowBoostView(3);
    const std::string b = "MenuCanvas/SelectionBoost/Card/";
    ASSERT_TRUE(RunRealUntil([&] { return selection->selectionBoostView->IsShowing(); }, 5));
    // IsShowing turns true before the fade is over, so the alpha and the picture need this extra
    // second.
    Wait(1.0);
    EXPECT_TRUE(Active(b + "AttributeOne"));
    EXPECT_FALSE(Active(b + "AttributeTwo")) << "the special stat has one attribute";
    EXPECT_TRUE(Active(b + "Purchase"));
    EXPECT_FALSE(Active(b + "Max"));
    EXPECT_NE(TextOf(b + "Title"), "");
    EXPECT_GT(Alpha("MenuCanvas/SelectionBoost"), 0.95f) << "the popup fades in";
    std::string stat = Shot("StatUpgrade.png");
    ASSERT_TRUE(shots.Capture(*engine, stat));
    // Each pair names a label and the object it sits on. The layout is checked while the popup is
    // still up, before HideBoostView.
    test::ExpectScreenLooksRight(stat, {{b + "Title", b + "Ribbon"}, {b + "Close/Label", b + "Close"}, {b + "Purchase/Buy/Amount", b + "Purchase/Buy"}});
    EXPECT_TRUE(test::Apart(b + "AttributeOne", b + "Purchase"));
    EXPECT_TRUE(test::Apart(b + "Message", b + "Levels"));
    selection->HideBoostView();
    Wait(1.0);
    EXPECT_FALSE(Active("MenuCanvas/SelectionBoost"));
    // At the stat's maximum: the notice, no price, no added value.
    const DataSelectable* rider = selection->currentVisualData;
    PlayerData* p = GameController::PlayerData();
    // The amount is the gain over the starting stat, not the level itself. A stat that starts at 4
    // with a maximum of 10 would need 6; the read below then gives the full maximum.
    p->CharacterUnlocks.UnlockStatTo(rider->identifier, 3, rider->maxStatThree - rider->startingStatThree, "Test",
                                     "Character Selection");
    ASSERT_EQ(p->CharacterUnlocks.RetrieveStatLevelForCharacter(rider->identifier, 3), rider->maxStatThree);
    // The popup is opened anew so that it shows the raised stat.
    selection->ShowBoostView(3);
    Wait(1.0);
    EXPECT_TRUE(Active(b + "Max"));
    EXPECT_FALSE(Active(b + "Purchase"));
    EXPECT_FALSE(Active(b + "Levels"));
    EXPECT_EQ(TextOf(b + "AttributeOne/Added"), "");
    selection->HideBoostView();
    Wait(1.0);

    // After a try-out race of a 25-diamond rider: kept for 12.
    auto sheet = GameController::DataSheet();
    auto* zoe = const_cast<DataCharacter*>(sheet->Characters->GetCharacterByIdentifier("CH_Zoe"));
    ASSERT_NE(zoe, nullptr);
    // The price is set for this test alone. 25 is odd, so the offer shows the rounding as well:
    // half is 12.5 and the label says 12.
    zoe->diamondCost = 25;
    // CheckTryOutBuy makes its offer for the rider named here.
    GameController::PlayerData()->TryOuts.LatestTryingOutIdentifier = "CH_Zoe";
    ASSERT_TRUE(selection->CheckTryOutBuy());
    const std::string o = "MenuCanvas/TryOutOffer/Card/";
    ASSERT_TRUE(RunRealUntil([&] { return selection->tryOutOfferPopup->IsShowing(); }, 5));
    Wait(1.5);  // the rider's picture loads
    EXPECT_TRUE(selection->ignoreButtonsTryOut) << "the offer holds the screen's buttons";
    EXPECT_EQ(TextOf(o + "Diamonds/Buy/Amount"), "12");
    EXPECT_EQ(TextOf(o + "Diamonds/Full/Value"), "25");
    EXPECT_TRUE(Active(o + "Sale"));
    EXPECT_GT(Alpha("MenuCanvas/TryOutOffer"), 0.95f);
    EXPECT_FALSE(Active(o + "Store"));
    // The first call used up the offer, so a second one finds nothing to show.
    EXPECT_FALSE(selection->CheckTryOutBuy()) << "offered once";
    std::string offer = Shot("TryOutOffer.png");
    ASSERT_TRUE(shots.Capture(*engine, offer));
    test::ExpectScreenLooksRight(offer, {{o + "Heading", o + "Ribbon"}, {o + "Close/Label", o + "Close"}});
    EXPECT_TRUE(test::Apart(o + "Message", o + "Diamonds"));
    EXPECT_TRUE(test::Apart(o + "Stage", o + "Diamonds"));
    selection->Back();  // the back press closes the offer first
    Wait(1.0);
    // One back press closes the offer and frees the buttons, but leaves the selection screen on
    // top.
    EXPECT_FALSE(Active("MenuCanvas/TryOutOffer"));
    EXPECT_FALSE(selection->ignoreButtonsTryOut);
    EXPECT_TRUE(On("Selection"));

    // The recommended try-out of a ride: its gains over the player's ride and the sheet's 10 diamonds.
    const DataRide* jetski = sheet->Rides->GetRideByIdentifier("RI_JetSki");
    ASSERT_NE(jetski, nullptr);
    auto* recommended = selection->tryOutRecommandedRideOrCharacterPopup.Get();
    ASSERT_NE(recommended, nullptr);
    // The same popup is shown twice, first forced and then at a price. The second showing has to
    // switch Free off again and Diamonds on.
    recommended->ShowRide("RI_JetSki", true, nullptr, nullptr);
    EXPECT_TRUE(Active("MenuCanvas/TryOutRecommended/Card/Free")) << "a forced offer is free";
    EXPECT_FALSE(Active("MenuCanvas/TryOutRecommended/Card/Diamonds"));
    ASSERT_TRUE(selection->ShowTryOutRecommendedRide(*jetski, false));
    const std::string r = "MenuCanvas/TryOutRecommended/Card/";
    Wait(1.5);
    EXPECT_TRUE(Active(r + "Diamonds"));
    EXPECT_FALSE(Active(r + "Free"));
    EXPECT_EQ(TextOf(r + "Diamonds/Amount"), "10");
    // One popup serves rides and riders, so only the part for a ride may be on.
    EXPECT_TRUE(Active(r + "Ride"));
    EXPECT_FALSE(Active(r + "Character"));
    EXPECT_NE(TextOf(r + "Subtitle"), "");
    EXPECT_GT(Alpha("MenuCanvas/TryOutRecommended"), 0.95f);
    std::string rec = Shot("RecommendedTryOut.png");
    ASSERT_TRUE(shots.Capture(*engine, rec));
    test::ExpectScreenLooksRight(rec, {{r + "Heading", r + "Ribbon"}, {r + "Close/Label", r + "Close"}, {r + "Diamonds/Amount", r + "Diamonds"}});
    EXPECT_TRUE(test::Apart(r + "Diamonds", r + "Close"));
    EXPECT_TRUE(test::Apart(r + "Ride", r + "Diamonds"));
    selection->Back();
    Wait(1.0);
    EXPECT_FALSE(recommended->IsShowing());
}

}  // namespace
