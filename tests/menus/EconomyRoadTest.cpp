// The store as a player reaches it in the started game: the top bar's diamond plus opens the store and
// a diamond pack is bought; a ride short of gold is bought after gold for diamonds. Under Xvfb the
// store's screens are drawn and written to screenshots/economy/.

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "app/PopupController.h"
#include "data/ParsedDataSheet.h"
#include "MenuRoadEnv.h"
#include "economy/BootTestEnv.h"
#include "economy/offers/IAPInstantBuyCurrencyPopupView.h"
#include "economy/offers/IAPStoreView.h"
#include "economy/offers/RaceEconomyLinks.h"
#include "economy/rewards/RewardManager.h"
#include "economy/rewards/RewardViewController.h"
#include "economy/store/StoreTableViewCell.h"
#include "economy/store/StoreTableViewHandler.h"
#include "economy/store/StoreViewController.h"
#include "economy/store/TesselIAP.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "menus/MenusLinks.h"
#include "menus/selection/SelectionViewController.h"
#include "menus/selection/TabBarMenuHandler.h"
#include "profile/PlayerData.h"
#include "race/GameController.h"
#include "support/Screenshots.h"
#include "support/UiTestUtil.h"
#include "ui_framework/MGNavigationController.h"

namespace {

constexpr const char* kStore = "MenuCanvas/Store";
constexpr const char* kInstant = "MenuCanvas/InstantBuyPopup";

// Builds the full path by putting the parents' names in front, up to the root, because Tap and the
// layout checks take a path and not an object. The path finds the right object only if the names
// along it are unique, which is why StoreCell renames the cell it returns.
std::string PathOf(eng::SceneObject* o) {
    std::string path = o->name();
    for (eng::Transform* t = o->transform()->parent(); t; t = t->parent()) path = t->gameObject()->name() + "/" + path;
    return path;
}

// Call order matters in these tests: WritePlayer puts the profile on disk, and BootGame then
// starts the game that reads it. A wallet written after the boot would not be the one the menus
// opened with.
class EconomyBoot : public menuroad::MenuRoad {
protected:
    void BootGame(bool window = false) {
        BootMenus(window);
    }
    // A returning player whose daily bonus was given today, with a wallet and a level of their own.
    void WritePlayer(int gold, int diamonds) {
        WriteReturningPlayer([&](PlayerData& p) {
            // Starting the cooldown now keeps the daily bonus from coming up over the menu, where
            // it would take the taps meant for the buttons.
            p.CooldownTimes.SetCooldown("dailylogin", eng::DateTime::Now());
            p.Currencies.currencyData.goldAmount = gold;
            p.Currencies.currencyData.diamondAmount = diamonds;
            p.Experience.data.experience = 20000;
        });
    }
    StoreViewController* Store() { return At<StoreViewController>(kStore); }
    IAPInstantBuyCurrencyPopupView* Instant() { return At<IAPInstantBuyCurrencyPopupView>(kInstant); }
    SelectionViewController* Selection() { return At<SelectionViewController>("MenuCanvas/Selection"); }
    // The live cell of the store row that sells a product, named for its row so a path finds it.
    StoreTableViewCell* StoreCell(const std::string& iapOrTitle) {
        // A row matches by its product id or by its title, so the same pack can be found while a
        // sale sells it under another product. The argument should not be empty, since a row
        // without a product compares as an empty string.
        StoreTableViewHandler* h = Store()->tableViewHandler.Get();
        for (size_t i = 0; i < h->productsData.size(); ++i)
            if (h->productsData[i].iap.value_or("") == iapOrTitle || h->productsData[i].title == iapOrTitle) {
                // The list may have no cell for the row at this moment. The result is then null
                // even though the product exists, so callers ask again until a cell is there.
                auto* c = dynamic_cast<StoreTableViewCell*>(h->list->GetCellViewAtDataIndex(static_cast<int>(i)));
                // The name is made from the row's index, so Row3 is the cell of productsData[3].
                // It must be set before PathOf is called on the cell.
                if (c) c->gameObject()->SetName("Row" + std::to_string(i));
                return c;
            }
        return nullptr;
    }
    // Taps OK on the reward popup once its items have come in, and waits for the reward screens to go.
    bool TapThroughReward() {
        // Asks whether the manager exists before fetching it; without one there is no reward to
        // tap away and the helper reports failure.
        RewardManager* m = SingleSceneSingleton<RewardManager>::Exists() ? RewardManager::Instance() : nullptr;
        if (!m) return false;
        // The popup must be up and its animation over before OK is tapped. The manager's view
        // controller is checked for null first, as this runs on every poll.
        if (!RunRealUntil([&] { return m->RewardScreenIsShowing() && m->rewardViewController &&
                                       !m->rewardViewController->isShowingRewardAnimation; }, 10))
            return false;
        return TapThroughRewards();
    }
    // Builds the text for a failed wait: the rows with their products ("-" for none), the number
    // of live cells, and the list's size and scroll position, which together show whether the row
    // is absent or just has no cell.
    std::string Describe() {
        StoreTableViewHandler* h = Store()->tableViewHandler.Get();
        std::string out = "rows:";
        for (const auto& r : h->productsData) out += " " + r.category + "=" + r.iap.value_or("-");
        out += "; live cells " + std::to_string(h->list->activeCells().size());
        out += "; view " + std::to_string(h->list->viewSize()) + " at " + std::to_string(h->list->scrollPosition());
        return out;
    }
    bool OwnsRide(const std::string& ride) {
        // Reads the saved profile, not the live one, so it turns true only once the purchase has
        // been written. A profile that cannot be read yet counts as not owned.
        auto saved = SavedProfile();
        return saved && saved->RideUnlocks.GetRideById(ride) != nullptr;
    }
    // Opens the ride selection and views a ride as a tap on its cell does.
    bool ViewRide(const std::string& ride) {
        // Starts from the main menu, since the ride button is there. A false result means that the
        // selection screen did not open and settle; the pauses below do not affect it.
        if (!Tap("MenuCanvas/MainMenu/RideButton")) return false;
        if (!RunRealUntil([&] { return Top() == "Selection" && Settled(); }, 20)) return false;
        // The condition never holds, so this simply lets the game run for one second; the result
        // is of no interest.
        RunRealUntil([] { return false; }, 1.0);  // the list and panels come in
        auto sheet = GameController::DataSheet();
        // Calls the screen's own selection method directly, so the ride does not need a visible
        // cell in the list.
        Selection()->DidSelect(sheet->Rides->GetRideByIdentifier(ride), true);
        RunRealUntil([] { return false; }, 0.5);
        return true;
    }
};

TEST_F(EconomyBoot, EconomyRoadTheDiamondPlusOpensTheStoreAndPackTwoAddsEighty) {
    WritePlayer(100, 7);
    BootGame();
    ASSERT_TRUE(MenuReady(true));
    // The diamond sale of a new day ends: the row sells the pack at its regular product.
    GameController::PlayerData()->CooldownTimes.SetCooldown("limited_offer_diamonds", eng::DateTime::MinValue());
    ASSERT_TRUE(Tap("MenuCanvas/TopBar/Diamonds/Add"));
    ASSERT_TRUE(RunRealUntil([&] { return Top() == "Store" && Settled(); }, 20));
    EXPECT_TRUE(RunRealUntil([&] { return Reported("Currency Store"); }, 5));
    StoreTableViewCell* cell = nullptr;
    // The assignment inside the condition keeps the cell that ended the wait. Describe runs only
    // if the wait fails.
    ASSERT_TRUE(RunRealUntil([&] { return (cell = StoreCell("com.veloracoral.diamondpack2")) != nullptr; }, 10))
        << Describe();
    ASSERT_TRUE(Tap(PathOf(cell->gameObject()) + "/BuyNormal"));
    ASSERT_TRUE(RunRealUntil([&] {
        auto saved = SavedProfile();
        // 7 diamonds plus the pack's 80 make 87. The sum is awaited in the saved profile, and the
        // purchase must be over as well, so that the steps after it do not meet a store that is
        // still busy.
        return saved && saved->Currencies.currencyData.diamondAmount == 87 && !TesselIAP::IsPurchasing;
    }, 30));
    // The bought diamonds are presented; then the top bar's back leaves the store.
    ASSERT_TRUE(TapThroughReward());
    // This works only after the reward has been tapped away, as the reward screens lie over the
    // menu.
    ASSERT_TRUE(Tap("MenuCanvas/TopBar/BackButton/Button"));
    ASSERT_TRUE(RunRealUntil([&] { return Top() == "MainMenu" && Settled(); }, 20));
    // The main menu's own store button opens it again.
    ASSERT_TRUE(Tap("MenuCanvas/MainMenu/StoreButton"));
    EXPECT_TRUE(RunRealUntil([&] { return Top() == "Store" && Settled(); }, 20));
}

TEST_F(EconomyBoot, EconomyRoadARideShortOfGoldIsBoughtAfterGoldForDiamonds) {
    WritePlayer(1500, 10);
    BootGame();
    ASSERT_TRUE(MenuReady(true));
    ASSERT_TRUE(ViewRide("RI_Mattress"));
    const std::string gold = "MenuCanvas/Selection/RightPanel/ButtonsView/GoldDiamond/Gold";
    // With too little gold the button buys nothing; it opens the instant-buy popup for the missing
    // amount.
    ASSERT_TRUE(Tap(gold));
    ASSERT_TRUE(RunRealUntil([&] { return Instant()->IsShowing(); }, 5));
    // The ride costs 2000 and the player has 1500, so the popup offers exactly the missing 500 and
    // not a fixed pack.
    EXPECT_EQ(Instant()->amountOfGoldToBuy, 500);
    ASSERT_TRUE(Tap(std::string(kInstant) + "/Card/BuyWithDiamonds/Buy"));
    // 1500 + 500 = 2000 gold. The live profile is enough here; the save is checked once the ride
    // is bought.
    ASSERT_TRUE(RunRealUntil([&] { return GameController::PlayerData()->Currencies.currencyData.goldAmount == 2000; }, 10))
        << "gold " << GameController::PlayerData()->Currencies.currencyData.goldAmount << " diamonds "
        << GameController::PlayerData()->Currencies.currencyData.diamondAmount << " showing " << Instant()->IsShowing();
    // The 500 gold cost 5 of the 10 diamonds.
    EXPECT_EQ(GameController::PlayerData()->Currencies.currencyData.diamondAmount, 5);
    // The gold's reward popup, then the ride for the gold.
    ASSERT_TRUE(TapThroughReward());
    // The same button now buys the ride, since the gold covers the price. Buying gold does not buy
    // the ride by itself.
    ASSERT_TRUE(Tap(gold));
    ASSERT_TRUE(RunRealUntil([&] { return OwnsRide("RI_Mattress"); }, 20));
    // The price takes all 2000, which also shows that the ride was charged once and at full price.
    EXPECT_EQ(GameController::PlayerData()->Currencies.currencyData.goldAmount, 0);
}

// ----------------------------------------------------------------- screenshots
class EconomyScreenshot : public EconomyBoot {
protected:
    // The display is started once for the whole suite and not per test.
    static void SetUpTestSuite() { test::ShotDisplay::Start(); }
    static void TearDownTestSuite() { test::ShotDisplay::Stop(); }
    void SetUp() override {
        // The skip returns before the base fixture is set up. GoogleTest still calls TearDown
        // after it, so closing the window and the base teardown also run when nothing was opened.
        if (!test::ShotDisplay::ok()) GTEST_SKIP() << "SKIPPED: " << test::ShotDisplay::why() << "; the store is not looked at";
        EconomyBoot::SetUp();
    }
    void TearDown() override {
        // The window was opened on the running engine, so it is closed before the base fixture is
        // torn down.
        shots.Close();
        EconomyBoot::TearDown();
    }
    // Returns false only when no picture could be taken. A black, flat or grey picture is recorded
    // as a failure, but the test goes on to the next screen.
    bool Shot(const std::string& name) {
        std::string png = test::ShotPath("economy", name);
        if (!shots.Capture(*engine, png)) return false;
        EXPECT_TRUE(test::NotBlackNorFlat(png)) << png;
        test::FrameLook look = test::Look(png);
        EXPECT_GT(look.colourful, 0.15f) << "grey: " << png;
        return true;
    }
    test::ShotWindow shots;
};

TEST_F(EconomyScreenshot, StoreScreenshotsOfTheListTheOfferTabAndThePopups) {
    WritePlayer(1500, 10);
    BootGame(true);
    // A display can be present without being able to give the needed context, so this skip comes
    // after the boot, when the window is first opened.
    if (!shots.Open(*engine)) GTEST_SKIP() << "SKIPPED: no OpenGL 3.3 context on this display";
    ASSERT_TRUE(MenuReady(true));
    // The splash would otherwise still be in the picture.
    ASSERT_TRUE(WaitForSplashGone());
    ASSERT_TRUE(Tap("MenuCanvas/TopBar/Diamonds/Add"));
    ASSERT_TRUE(RunRealUntil([&] { return Top() == "Store" && Settled(); }, 20));
    RunRealUntil([] { return false; }, 1.0);
    // A new day's diamond sale runs: the 80 diamonds' row shows its sale price.
    StoreTableViewCell* cell = nullptr;
    // Looked up by its title, because during the sale the row is sold under a different product
    // than the one the purchase test uses.
    ASSERT_TRUE(RunRealUntil([&] { return (cell = StoreCell("80")) != nullptr; }, 10));
    EXPECT_TRUE(test::TextFits(PathOf(cell->gameObject()) + "/BuySale/Price", PathOf(cell->gameObject()) + "/BuySale"));
    EXPECT_TRUE(test::Apart(PathOf(cell->gameObject()) + "/Title", PathOf(cell->gameObject()) + "/BuySale"));
    ASSERT_TRUE(Shot("Store.png"));

    // The tab's position and what lies under it are noted before the tap, so that a failure can
    // tell a tap caught by something else from a list that did not scroll.
    eng::Vector2 packsAt;
    ASSERT_TRUE(test::ScreenCenterOf(std::string(kStore) + "/TabBar/Packs", packsAt));
    std::string hits = test::HitsAt(packsAt);
    ASSERT_TRUE(Tap(std::string(kStore) + "/TabBar/Packs"));
    StoreTableViewHandler* h = Store()->tableViewHandler.Get();
    EXPECT_TRUE(RunRealUntil([&] {
        eng::VirtualList* l = h->list.Get();
        // The list should stop at the first pack row, but it cannot scroll past its end. With a
        // row offset of 1800 and a scroll size of 1500, for example, it stops at 1500. One row's
        // spacing plus a pixel is allowed as tolerance.
        return std::abs(l->scrollPosition() - std::min(l->GetCellOffset(h->GetStartIndexForCategory("pack")),
                                                        l->scrollSize())) <= l->spacing + 1.0f;
    }, 3)) << Describe() << " hits " << hits << " tab " << At<TabBarMenuHandler>(std::string(kStore) + "/TabBar")->currentSelectedIndex;
    ASSERT_TRUE(Shot("StoreOffer.png"));

    // Opened directly with an amount of 2750, so the popup can be looked at without a ride that
    // needs it.
    Instant()->ShowBuyGoldPopup(2750, false, nullptr, nullptr, nullptr);
    RunRealUntil([] { return false; }, 0.5);
    EXPECT_TRUE(test::TextFits(std::string(kInstant) + "/Card/Title", std::string(kInstant) + "/Card"));
    ASSERT_TRUE(Shot("InstantBuy.png"));
    // The popup has to be gone before the back button is tapped and the next screen is drawn.
    Instant()->Hide();
    RunRealUntil([] { return false; }, 0.5);

    ASSERT_TRUE(Tap("MenuCanvas/TopBar/BackButton/Button"));
    ASSERT_TRUE(RunRealUntil([&] { return Top() == "MainMenu" && Settled(); }, 20));
    ASSERT_TRUE(ViewRide("RI_Bathtub"));
    // A second on top of ViewRide's own pauses lets the panels come to rest for the picture.
    RunRealUntil([] { return false; }, 1.0);
    ASSERT_TRUE(Shot("SelectionBuy.png"));
}

}  // namespace
