// The store screen, its single offer and the instant-buy popup on the purchasing bench: the shipped
// templates and sheet, the desktop store stand-in, the reward engine presenting what was bought.

#include <cmath>

#include "StoreScreenTestEnv.h"
#include "app/PopupController.h"
#include "data/DataManager.h"
#include "data/MGLocalization.h"
#include "data/ParsedDataSheet.h"
#include "economy/offers/IAPInstantBuyCurrencyPopupView.h"
#include "economy/offers/IAPStoreView.h"
#include "economy/store/StoreIcons.h"
#include "economy/store/StoreTableViewCell.h"
#include "economy/store/StoreTableViewHandler.h"
#include "economy/store/StoreViewController.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace econtest {
namespace {

// A null reference counts as inactive, so a check for false also passes when the template has no
// such object, while a check for true needs both.
bool Active(const eng::Ref<eng::SceneObject>& o) { return o.Get() && o->activeInHierarchy(); }
// A missing text reads as a marker that matches no expected label, so the comparison fails with a
// message instead of dereferencing null.
std::string TextOf(const eng::Ref<eng::Text>& t) { return t.Get() ? t->text() : std::string("<none>"); }

// What was bought may already be on screen or still wait in the queue. Either counts, so the tests
// need not hit the exact frame in which the screen opens.
bool Presenting(RewardManager* m) { return m->RewardScreenIsShowing() || !m->QueuedRewards().empty(); }

// A store table of its own: the given diamond amounts in order, each with its own product id.
void UseDiamondItems(const std::vector<int>& amounts) {
    std::vector<DataStoreItem> rows;
    int id = 1;
    for (int amount : amounts) {
        DataStoreItem item;
        // Ids run from 1 in the given order, and the product number is one higher: {50, 120, 300}
        // becomes ids 1, 2, 3 with products diamondpack2, diamondpack3 and diamondpack4.
        item.id = id++;
        item.category = "diamonds";
        item.value = amount;
        item.iap = "com.veloracoral.diamondpack" + std::to_string(item.id + 1);
        rows.push_back(item);
    }
    // The whole table is replaced, not extended, so only the given diamond rows can be found
    // afterwards and the shipped amounts no longer play a part.
    DataManager::DataSheet()->StoreItems = std::make_shared<DataStoreItemModel>(rows);
}

// A diamond buys 100 gold and a started hundred is rounded up: 250 / 100 = 2.5 gives 3, 101 gives
// 2, exactly 100 stays 1. Zero and negative amounts cost nothing. The last row is the largest int,
// where adding 99 before an int division would overflow.
TEST(InstantBuyAmounts, AStartedHundredOfGoldCostsAWholeDiamond) {
    struct Row {
        int gold, diamonds;
    } rows[] = {{1, 1}, {100, 1}, {101, 2}, {250, 3}, {0, 0}, {-5, 0},
                // Single precision would read 16777301 as 16777300 and charge one diamond less.
                {16777301, 167774}, {2147483647, 21474837}};
    for (const Row& r : rows)
        EXPECT_EQ(IAPInstantBuyCurrencyPopupView::DiamondsForGold(r.gold), r.diamonds) << r.gold;
}

// The search goes through the sheet in order and stops at the first pack whose value is at least
// the price. For 55 it passes 50 and takes 120; 120 covers itself; 400 is above every pack and
// gives null. With {300, 120} the larger pack wins because it comes first.
TEST_F(StoreScreenTest, TheFirstDiamondPackInSheetOrderThatCoversThePriceIsOffered) {
    UseDiamondItems({50, 120, 300});
    // The fatal check comes first because the next line dereferences the result.
    ASSERT_NE(IAPInstantBuyCurrencyPopupView::GetNearestDiamondPack(55), nullptr);
    EXPECT_EQ(IAPInstantBuyCurrencyPopupView::GetNearestDiamondPack(55)->value, 120);
    EXPECT_EQ(IAPInstantBuyCurrencyPopupView::GetNearestDiamondPack(120)->value, 120);
    EXPECT_EQ(IAPInstantBuyCurrencyPopupView::GetNearestDiamondPack(400), nullptr);
    UseDiamondItems({300, 120});
    EXPECT_EQ(IAPInstantBuyCurrencyPopupView::GetNearestDiamondPack(55)->value, 300);  // order, not size
}

// The popup gets the full price and works out the gap itself: 1250 - 1000 = 250 gold, which costs
// 3 diamonds. After the click 10 - 3 = 7 diamonds and 1000 + 250 = 1250 gold remain.
TEST_F(StoreScreenTest, GoldShortOf1250With1000OwnedIs250ForThreeDiamondsAndIsPaidOnce) {
    SetGold(1000);
    SetDiamonds(10);
    instantBuy->ShowBuyGoldPopup(1250, false, nullptr, nullptr, nullptr);
    EXPECT_FALSE(instantBuy->IsShowing());  // from the next frame
    engine->RunFrames(1);
    ASSERT_TRUE(instantBuy->IsShowing());
    EXPECT_EQ(instantBuy->amountOfGoldToBuy, 250);
    EXPECT_EQ(instantBuy->amountOfDiamondsToBuyGold, 3);
    EXPECT_EQ(TextOf(instantBuy->goldAmountSubText), "250");
    EXPECT_EQ(TextOf(instantBuy->diamondAmountInButtonText), "3");
    EXPECT_EQ(TextOf(instantBuy->titleText), MGLocalization::GetTranslation("goldpopup_title"));
    EXPECT_TRUE(Active(instantBuy->containerBuyWithDiamonds));
    EXPECT_FALSE(Active(instantBuy->containerBuyWithMoney));
    // No frame runs between the click and the balance checks, so both balances must change within
    // the click. Only the reward presentation may come later, which is why it alone is pumped for.
    instantBuy->OnPurchaseGoldButtonClick();
    EXPECT_EQ(Profile().Currencies.currencyData.diamondAmount, 7);
    EXPECT_EQ(Profile().Currencies.currencyData.goldAmount, 1250);
    EXPECT_FALSE(instantBuy->IsShowing());
    EXPECT_TRUE(Pump([&] { return Presenting(stage->manager); }));
}

// 250 missing gold costs 3 diamonds and the player owns 1. The callback gets the whole price of 3,
// not the gap of 2, so its receiver has to compare with the balance itself.
TEST_F(StoreScreenTest, TooFewDiamondsForTheGoldHandsTheFullDiamondPriceOnAndClosesAtOnce) {
    SetGold(0);
    SetDiamonds(1);
    int asked = -1, closed = 0;
    instantBuy->ShowBuyGoldPopup(250, false, [&](int d) { asked = d; }, nullptr, [&] { ++closed; });
    engine->RunFrames(1);
    instantBuy->OnPurchaseGoldButtonClick();
    EXPECT_EQ(asked, 3);
    // Handing over to the diamond purchase is not reported as a close: the close callback stays
    // silent although the popup's object is already inactive, without another frame.
    EXPECT_EQ(closed, 0);
    EXPECT_FALSE(instantBuy->gameObject()->activeSelf());
    EXPECT_EQ(Profile().Currencies.currencyData.diamondAmount, 1);
    EXPECT_EQ(Profile().Currencies.currencyData.goldAmount, 0);
}

TEST_F(StoreScreenTest, NoGoldMissingNeverTurnsDiamondsIntoASpending) {
    // The first price equals the gold owned and the second lies below it, so the shortfall is zero
    // and then negative. In both cases the popup must end hidden, call the close callback once and
    // leave both balances alone, even if the buy button is clicked.
    for (int price : {1000, 400}) {
        SetGold(1000);
        SetDiamonds(10);
        int closed = 0;
        instantBuy->ShowBuyGoldPopup(price, false, nullptr, nullptr, [&] { ++closed; });
        engine->RunFrames(2);
        instantBuy->OnPurchaseGoldButtonClick();
        EXPECT_FALSE(instantBuy->IsShowing()) << price;
        EXPECT_EQ(closed, 1) << price;
        EXPECT_EQ(Profile().Currencies.currencyData.diamondAmount, 10) << price;
        EXPECT_EQ(Profile().Currencies.currencyData.goldAmount, 1000) << price;
    }
}

// The largest pack here is 300, so a request for 400 finds none. The product stays unset, the
// object is deactivated and the close callback runs exactly once, so a caller waiting on it is not
// left hanging.
TEST_F(StoreScreenTest, DiamondsWithNoCoveringPackCloseWithTheError) {
    UseDiamondItems({50, 120, 300});
    int closed = 0;
    instantBuy->ShowBuyDiamondsPopup(400, [&] { ++closed; });
    engine->RunFrames(2);
    EXPECT_FALSE(instantBuy->IsShowing());
    EXPECT_FALSE(instantBuy->gameObject()->activeSelf());
    EXPECT_FALSE(instantBuy->diamondProduct.has_value());
    EXPECT_EQ(closed, 1);
}

TEST_F(StoreScreenTest, DiamondsAreSoldWithTheCoveringPacksStorePriceAndPicture) {
    ASSERT_TRUE(StartStore());
    SetDiamonds(0);
    // In the shipped sheet the first pack that covers 55 is the one with 80 diamonds, sold as
    // diamondpack2.
    instantBuy->ShowBuyDiamondsPopup(55, nullptr);
    engine->RunFrames(2);
    ASSERT_TRUE(instantBuy->IsShowing());
    ASSERT_TRUE(instantBuy->diamondProduct.has_value());
    EXPECT_EQ(instantBuy->diamondProduct->title, "80");
    auto product = TesselIAP::GetProductByIAPId("com.veloracoral.diamondpack2");
    ASSERT_TRUE(product.has_value());
    EXPECT_EQ(TextOf(instantBuy->buttonBuyWithMoney.textCurrentPrice), product->metadata.localizedPriceString);
    EXPECT_EQ(TextOf(instantBuy->diamondAmountSubText), "80");
    // Store item id 4 shows the fourth picture.
    ASSERT_NE(instantBuy->mainImage.Get(), nullptr);
    EXPECT_EQ(instantBuy->mainImage->sprite(), instantBuy->storeIcons->Sprites.at(3));
    instantBuy->OnPurchaseDiamondsButtonClick();
    // The click only starts the purchase. The balance is read after the purchasing flag has
    // cleared and the bench has settled; read earlier, it could still be 0.
    ASSERT_TRUE(Pump([&] { return !TesselIAP::IsPurchasing; }));
    EXPECT_TRUE(Settle());
    EXPECT_EQ(Profile().Currencies.currencyData.diamondAmount, 80);
    EXPECT_FALSE(instantBuy->IsShowing());
    EXPECT_TRUE(Presenting(stage->manager));
}

TEST_F(StoreScreenTest, BeforeTheStoreIsReadyTheDiamondPopupShowsBuyThenTheStorePrice) {
    // The store is deliberately not started yet. 150 is more than the 80 pack holds, so the 200
    // pack, diamondpack3, is offered, with the translated buy label in place of a price.
    instantBuy->ShowBuyDiamondsPopup(150, nullptr);
    engine->RunFrames(3);
    ASSERT_TRUE(instantBuy->IsShowing());
    EXPECT_EQ(TextOf(instantBuy->buttonBuyWithMoney.textCurrentPrice), MGLocalization::GetTranslation("common_buy_btn"));
    EXPECT_EQ(TextOf(instantBuy->diamondAmountSubText), "200");
    // Starting the store while the popup is open must be enough to swap the label for the price;
    // the popup is not asked to show again.
    ASSERT_TRUE(StartStore());
    engine->RunFrames(2);
    auto product = TesselIAP::GetProductByIAPId("com.veloracoral.diamondpack3");
    ASSERT_TRUE(product.has_value());
    EXPECT_EQ(TextOf(instantBuy->buttonBuyWithMoney.textCurrentPrice), product->metadata.localizedPriceString);
    // Asked again while it shows: the texts follow, the popup stays.
    instantBuy->ShowBuyGoldPopup(Profile().Currencies.currencyData.goldAmount + 1, false, nullptr, nullptr, nullptr);
    EXPECT_TRUE(instantBuy->IsShowing());
    EXPECT_EQ(TextOf(instantBuy->goldAmountSubText), "1");
    EXPECT_TRUE(Active(instantBuy->containerBuyWithDiamonds));
}

TEST_F(StoreScreenTest, OneIconRuleForEveryStoreItem) {
    auto icons = handler->storeIcons;
    ASSERT_TRUE(icons);
    auto sheet = DataManager::DataSheet();
    for (const DataStoreItem& item : sheet->StoreItems->data) {
        // The bound is checked before the index is used below. An id of 0 fails here too, because
        // -1 cast to size_t becomes a huge number.
        ASSERT_LT(static_cast<size_t>(item.id - 1), icons->Sprites.size()) << item.id;
        EXPECT_EQ(icons->GetIconSpriteByImagePath(StoreProductData::ImagePathForItem(item)),
                  icons->Sprites[static_cast<size_t>(item.id - 1)]);
        EXPECT_NE(icons->Sprites[static_cast<size_t>(item.id - 1)], nullptr) << item.id;
    }
    // A path that is negative, not a number or past the last picture gives no sprite instead of an
    // error or some neighbouring picture.
    for (const char* path : {"-1", "x", "", "99"}) EXPECT_EQ(icons->GetIconSpriteByImagePath(path), nullptr) << path;
}

TEST_F(StoreScreenTest, TheListHoldsGoldAndDiamondRowsWithThePacksRightAfterTheLastDiamondRow) {
    ASSERT_TRUE(StartStore());
    ASSERT_TRUE(OpenStore());
    const auto& rows = handler->productsData;
    // -1 stands for not found, so a list without diamonds or without packs stops at the assertions
    // below before the positions are compared.
    int lastDiamonds = -1, firstPack = -1, lastPack = -1;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].category == "diamonds") lastDiamonds = static_cast<int>(i);
        if (rows[i].category == "pack") {
            if (firstPack < 0) firstPack = static_cast<int>(i);
            lastPack = static_cast<int>(i);
        }
    }
    ASSERT_GE(lastDiamonds, 0);
    ASSERT_GE(firstPack, 0);
    EXPECT_EQ(firstPack, lastDiamonds + 1);
    EXPECT_EQ(lastPack, static_cast<int>(rows.size()) - 1);
    // The positions alone would not notice a pack that is dropped or listed twice, so the rows are
    // also counted against the sheet's active packs.
    int packs = 0;
    for (const auto& r : rows) packs += r.category == "pack";
    EXPECT_EQ(packs, static_cast<int>(DataManager::DataSheet()->IAPPacks->GetAllActivePacksIds().size()));
    // The shipped rows: gold for diamonds, diamonds for the store's price.
    const StoreProductData& gold = rows[static_cast<size_t>(RowOf("gold"))];
    EXPECT_EQ(gold.diamondCost, 20);
    EXPECT_FALSE(gold.HasMoneyPrice());
    const StoreProductData& pack2 = rows[static_cast<size_t>(RowOf("com.veloracoral.diamondpack2"))];
    EXPECT_EQ(pack2.title, "80");
    EXPECT_EQ(pack2.moneyCost, TesselIAP::GetProductByIAPId("com.veloracoral.diamondpack2")->metadata.localizedPriceString);
}

TEST_F(StoreScreenTest, TabsJumpToTheirCategoryAndTabTwoToTheDiamonds) {
    ASSERT_TRUE(StartStore());
    // The category is recorded before the list exists and used up by the first build. Its reset to
    // -1 keeps a later rebuild from jumping again.
    ASSERT_TRUE(OpenStore(3));
    eng::VirtualList* l = handler->list.Get();
    auto at = [&](const char* category) {
        // A row near the end cannot reach the top once the list has no more to scroll, so the
        // expected place is capped. With an offset of 1800 and a scroll size of 1500, for example,
        // the list stops at 1500.
        return std::min(l->GetCellOffset(handler->GetStartIndexForCategory(category)), l->scrollSize());
    };
    // The row lands at the list's start, the spacing before it counted.
    const float slack = l->spacing + 1.0f;
    EXPECT_NEAR(l->scrollPosition(), at("pack"), slack);  // the recorded category of the first build
    EXPECT_EQ(handler->autoScrollToType, -1);
    // Tab 0 comes last, after the packs, so the list has to travel back to the diamonds; placed
    // right after tab 2 it would pass without moving.
    struct Row {
        int tab;
        const char* category;
    } rows[] = {{1, "gold"}, {2, "diamonds"}, {3, "pack"}, {0, "diamonds"}};
    for (const Row& r : rows) {
        store->StoreTabBar_onTabBarSelectionChanged(r.tab);
        // The scroll takes several frames, so the position is read only after it has had time to
        // finish.
        engine->RunFrames(45);
        EXPECT_NEAR(l->scrollPosition(), at(r.category), slack) << r.tab;
    }
}

TEST_F(StoreScreenTest, TheAdsMarkerShowsOnPacksUntilAnythingWasBought) {
    ASSERT_TRUE(StartStore());
    // The flag is set before the store opens, since the cells are filled from the profile during
    // the build.
    Profile().purchasedAnyIAP = false;
    ASSERT_TRUE(OpenStore(3));
    engine->RunFrames(2);
    StoreTableViewCell* pack = CellOf(RowOf("pack"));
    ASSERT_NE(pack, nullptr);
    EXPECT_TRUE(Active(pack->objectDisablesAds));
    StoreTableViewCell* diamonds = CellOf(handler->GetStartIndexForCategory("diamonds"));
    // With the packs in view the first diamond row may have no live cell, so it is checked only
    // when there is one.
    if (diamonds) {
        EXPECT_FALSE(Active(diamonds->objectDisablesAds));
    }
    Profile().purchasedAnyIAP = true;
    // Filling the same cell again makes it read the changed flag.
    pack->SetData(handler, handler->productsData[static_cast<size_t>(RowOf("pack"))]);
    EXPECT_FALSE(Active(pack->objectDisablesAds));
}

TEST_F(StoreScreenTest, DiamondPackTwoFromTheStoreAddsEightyAndIsSaved) {
    ASSERT_TRUE(StartStore());
    SetDiamonds(5);
    ASSERT_TRUE(OpenStore(0));
    engine->RunFrames(2);
    int row = RowOf("com.veloracoral.diamondpack2");
    StoreTableViewCell* cell = CellOf(row);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(TextOf(cell->textProductTitle), "80");
    cell->OnPurchaseClicked();
    // The overlay must be up within the click itself, before any frame runs, and be gone once the
    // purchase has settled.
    EXPECT_TRUE(Active(store->imagePurchasingOverlay));
    ASSERT_TRUE(Pump([&] { return !TesselIAP::IsPurchasing; }));
    EXPECT_TRUE(Settle());
    EXPECT_FALSE(Active(store->imagePurchasingOverlay));
    EXPECT_EQ(Profile().Currencies.currencyData.diamondAmount, 85);
    // The saved profile is read as well as the live one: 5 + 80 = 85 in memory alone would not
    // show that the purchase was written.
    auto saved = Saved();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->Currencies.currencyData.diamondAmount, 85);
    EXPECT_TRUE(Presenting(stage->manager));
    EXPECT_EQ(ShownPopup(), "");
}

TEST_F(StoreScreenTest, AFailedPurchaseShowsItsPopupAndACancelNone) {
    ASSERT_TRUE(StartStore());
    struct Row {
        platform::PurchaseFailureReason reason;
        const char* popup;
    } rows[] = {{platform::PurchaseFailureReason::UserCancelled, ""},
                {platform::PurchaseFailureReason::PaymentDeclined, "error_generic"}};
    ASSERT_TRUE(OpenStore(0));
    engine->RunFrames(2);
    for (const Row& r : rows) {
        // Popups of the previous pass are closed first, so an old one cannot stand in for the
        // answer expected now.
        popups->CloseAllPopups(false);
        engine->RunFrames(5);
        platform::DesktopStore::settings().purchaseFailure = r.reason;
        SetDiamonds(0);
        StoreTableViewCell* cell = CellOf(RowOf("com.veloracoral.diamondpack2"));
        ASSERT_NE(cell, nullptr);
        cell->OnPurchaseClicked();
        ASSERT_TRUE(Pump([&] { return !TesselIAP::IsPurchasing; }));
        engine->RunFrames(2);
        EXPECT_EQ(ShownPopup(), r.popup) << r.popup;
        EXPECT_EQ(Profile().Currencies.currencyData.diamondAmount, 0);
        EXPECT_FALSE(cell->isPurchasing);
        EXPECT_FALSE(Presenting(stage->manager));
    }
}

TEST_F(StoreScreenTest, ABoughtLimitedPackEndsItsOfferAndLeavesTheList) {
    ASSERT_TRUE(StartStore());
    // The offer must run before the store opens, so that the list is built with the sale product
    // and its crossed-out price.
    StartOffer("limited_offer_pack_1");
    ASSERT_TRUE(OpenStore(3));
    engine->RunFrames(2);
    int row = -1;
    for (size_t i = 0; i < handler->productsData.size(); ++i)
        if (handler->productsData[i].pack && handler->productsData[i].pack->id == 1) row = static_cast<int>(i);
    ASSERT_GE(row, 0);
    // The sale product is sold, the regular price crossed out as a plain number.
    const StoreProductData& data = handler->productsData[static_cast<size_t>(row)];
    EXPECT_EQ(data.iap, "com.veloracoral.allcharacterssale");
    auto regular = TesselIAP::GetProductByIAPId("com.veloracoral.alloutfits");
    ASSERT_TRUE(regular.has_value());
    EXPECT_EQ(data.oldMoneyCost, StoreProductData::PlainPrice(regular->metadata.localizedPrice));
    // Only rows in view have a cell, so the list is moved to the pack before its cell is fetched.
    handler->list->JumpToDataIndex(row);
    engine->RunFrames(2);
    StoreTableViewCell* cell = CellOf(row);
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(Active(cell->purchaseButtonSale.button));
    EXPECT_EQ(cell->currentPackLimitedOfferKey, "limited_offer_pack_1");
    cell->OnPurchaseClicked();
    ASSERT_TRUE(Pump([&] { return !TesselIAP::IsPurchasing; }));
    EXPECT_TRUE(Settle());
    EXPECT_FALSE(Profile().CooldownTimes.IsOnCooldown("limited_offer_pack_1"));
    for (const auto& r : handler->productsData)
        if (r.pack) {
            EXPECT_NE(r.pack->id, 1);
        }
    EXPECT_TRUE(Presenting(stage->manager));
}

TEST_F(StoreScreenTest, ARowWithBothCostsChecksBothBeforeTakingEither) {
    ASSERT_TRUE(OpenStore(1));
    engine->RunFrames(2);
    StoreTableViewCell* cell = CellOf(0);
    ASSERT_NE(cell, nullptr);
    // A copy is changed, so the handler's own row keeps its single cost.
    StoreProductData both = handler->productsData[0];
    both.category = "gold";
    both.diamondCost = 5;
    both.goldCost = 100;
    // The costs are 5 diamonds and 100 gold. With 10/50 the diamonds would suffice but must stay
    // at 10 because the gold falls short; with 3/500 it is the other way round. Only 10/500 pays,
    // leaving 5 diamonds and 400 gold plus the row's value.
    struct Row {
        int diamonds, gold;
        bool pays;
    } rows[] = {{10, 50, false}, {3, 500, false}, {10, 500, true}};
    for (const Row& r : rows) {
        SetDiamonds(r.diamonds);
        SetGold(r.gold);
        // The popup from the previous pass is switched off, so finding it active below proves that
        // this click opened it.
        instantBuy->DeactivateView();
        cell->SetData(handler, both);
        cell->OnPurchaseClicked();
        EXPECT_FALSE(cell->isPurchasing);
        if (r.pays) {
            EXPECT_EQ(Profile().Currencies.currencyData.diamondAmount, r.diamonds - 5);
            EXPECT_EQ(Profile().Currencies.currencyData.goldAmount, r.gold - 100 + both.value);
        } else {
            EXPECT_EQ(Profile().Currencies.currencyData.diamondAmount, r.diamonds) << r.diamonds << "/" << r.gold;
            EXPECT_EQ(Profile().Currencies.currencyData.goldAmount, r.gold) << r.diamonds << "/" << r.gold;
            EXPECT_TRUE(instantBuy->gameObject()->activeSelf());  // the shortfall popup instead
        }
    }
}

TEST_F(StoreScreenTest, GoldForDiamondsInTheStoreAndTheShortfallOpensTheInstantBuy) {
    ASSERT_TRUE(OpenStore(1));
    engine->RunFrames(2);
    int row = RowOf("gold");
    StoreTableViewCell* cell = CellOf(row);
    ASSERT_NE(cell, nullptr);
    const StoreProductData& data = handler->productsData[static_cast<size_t>(row)];
    // The balance equals the cost exactly, so the first click succeeds and leaves 0, and the
    // second must fall short.
    SetDiamonds(data.diamondCost);
    SetGold(0);
    cell->OnPurchaseClicked();
    EXPECT_EQ(Profile().Currencies.currencyData.diamondAmount, 0);
    EXPECT_EQ(Profile().Currencies.currencyData.goldAmount, data.value);
    cell->OnPurchaseClicked();  // too few diamonds now
    engine->RunFrames(2);
    EXPECT_TRUE(instantBuy->IsShowing());
    // Diamonds are what is missing, so the popup sells diamonds although the row itself sells
    // gold.
    EXPECT_FALSE(instantBuy->isBuyingGold);
    EXPECT_EQ(Profile().Currencies.currencyData.goldAmount, data.value);
    // The device's back closes the popup before the store.
    store->Back();
    EXPECT_FALSE(instantBuy->IsShowing());
    EXPECT_EQ(stage->mainNavigation->LocalTopViewController(), store);
}

TEST_F(StoreScreenTest, AnAnswerOfNoDiamondsOnARowWithoutAPackPresentsNothing) {
    ASSERT_TRUE(OpenStore(0));
    engine->RunFrames(2);
    StoreTableViewCell* cell = CellOf(RowOf("diamonds"));
    ASSERT_NE(cell, nullptr);
    // The store's answer arrives as text holding the diamond amount. It is handed straight to the
    // cell, so no store needs to run; zero with no pack leaves nothing to present.
    cell->OnIAPPurchaseCallback(std::string("0"));
    EXPECT_FALSE(Presenting(stage->manager));
}

TEST_F(StoreScreenTest, TheSingleOfferSellsTheSaleWhileItsKeyRunsAndOncePerVersion) {
    ASSERT_TRUE(StartStore());
    StartOffer("limited_offer_diamonds");
    offer->buyOnlyOncePerGameversion = true;
    // The regular product is requested. Because its offer key is running, the view sells
    // diamondsale2 instead and keeps the regular price only as the crossed-out one.
    offer->ShowPurchaseButton("com.veloracoral.diamondpack2", "Store", true, nullptr);
    engine->RunFrames(2);
    ASSERT_TRUE(offer->IsShowing());
    EXPECT_TRUE(offer->isShowingLimitedOffer);
    EXPECT_TRUE(Active(offer->purchaseButtonSale.button));
    EXPECT_FALSE(Active(offer->purchaseButtonNormal.button));
    auto sale = TesselIAP::GetProductByIAPId("com.veloracoral.diamondsale2");
    auto regular = TesselIAP::GetProductByIAPId("com.veloracoral.diamondpack2");
    ASSERT_TRUE(sale && regular);
    EXPECT_EQ(TextOf(offer->purchaseButtonSale.textCurrentPrice), sale->metadata.localizedPriceString);
    EXPECT_EQ(TextOf(offer->purchaseButtonSale.textOldPrice), StoreProductData::PlainPrice(regular->metadata.localizedPrice));
    EXPECT_EQ(TextOf(offer->titleText), "80");
    EXPECT_EQ(TextOf(offer->textLimitedOfferTimeValue).size(), 8u);  // a day's offer: "hh:mm:ss"
    SetDiamonds(0);
    offer->OnPurchaseButtonClick();
    ASSERT_TRUE(Pump([&] { return !TesselIAP::IsPurchasing; }));
    EXPECT_TRUE(Settle());
    EXPECT_EQ(Profile().Currencies.currencyData.diamondAmount, 80);
    EXPECT_FALSE(offer->IsShowing());
    EXPECT_FALSE(Profile().CooldownTimes.IsOnCooldown("limited_offer_diamonds"));
    ASSERT_EQ(Profile().lastBoughtOffersPerGameVersion.size(), 1u);
    // The purchase is recorded under the regular id, not the sale's, so the next request for the
    // same product finds it and the view stays hidden.
    EXPECT_EQ(Profile().lastBoughtOffersPerGameVersion[0], "com.veloracoral.diamondpack2");
    offer->DeactivateView();
    offer->ShowPurchaseButton("com.veloracoral.diamondpack2", "Store", true, nullptr);
    engine->RunFrames(2);
    EXPECT_FALSE(offer->IsShowing());
}

TEST_F(StoreScreenTest, TheSingleOffersTimerReadsMinutesBelowAnHourAndHidesWhenOver) {
    // 59 * 60 + 5 = 3545 seconds still reads as minutes and seconds. 3600 is the first value with
    // an hours part, and a negative rest is held at zero.
    EXPECT_EQ(IAPStoreView::FormatTimeLeft(59 * 60 + 5), "59:05");
    EXPECT_EQ(IAPStoreView::FormatTimeLeft(3600), "01:00:00");
    EXPECT_EQ(IAPStoreView::FormatTimeLeft(-3), "00:00");
    // An item with a key that does not run: "00:00", and a view that hides when over hides.
    offer->disableWhenTimerIsOver = true;
    offer->ShowPurchaseButton("com.veloracoral.diamondpack2", "Store", true, nullptr);
    engine->RunFrames(3);
    EXPECT_EQ(TextOf(offer->textLimitedOfferTimeValue), "00:00");
    EXPECT_FALSE(offer->IsShowing());
}

TEST_F(StoreScreenTest, ASingleOfferAnsweredWithNoDiamondsPresentsNoEmptyBundle) {
    offer->ShowPurchaseButton("com.veloracoral.diamondpack3", "Store", true, nullptr);
    engine->RunFrames(2);
    // Zero diamonds still counts as an answer: the view closes, but no reward bundle is queued.
    offer->OnIAPPurchaseCallback(std::string("0"));
    EXPECT_FALSE(Presenting(stage->manager));
    EXPECT_FALSE(offer->IsShowing());
}

}  // namespace
}  // namespace econtest
