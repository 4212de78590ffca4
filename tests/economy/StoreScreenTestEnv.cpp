/*
 * Builds the bench for the store screen tests and gives them helpers to drive and read it. SetUp
 * puts a reward stage on the base fixture's engine, adds a popup controller, places the three
 * shipped templates on the stage's canvas and links both popups to the store's list handler. A
 * test then opens the store, finds a row in the handler's data and asks for the cell showing it,
 * while balances and offers go straight into the profile. The raw pointers are borrowed from scene
 * objects, so they are usable only between SetUp and TearDown.
 */
#include "StoreScreenTestEnv.h"

#include "app/PopupController.h"
#include "app/PopupViewController.h"
#include "engine/ui/CanvasGroup.h"
#include "economy/offers/IAPInstantBuyCurrencyPopupView.h"
#include "economy/offers/IAPStoreView.h"
#include "economy/store/StoreTableViewCell.h"
#include "economy/store/StoreTableViewHandler.h"
#include "economy/store/StoreViewController.h"
#include "engine/core/SceneFile.h"
#include "engine/core/SceneObject.h"
#include "engine/data/DateTime.h"
#include "engine/ui/Canvas.h"

namespace econtest {

void StoreScreenTest::SetUp() {
    // The base goes first because the stage below is built on its engine.
    StoreTest::SetUp();
    stage = std::make_unique<RewardStage>(*engine);
    eng::SceneObject* popupRoot = engine->CreateObject("Popups");
    popups = popupRoot->AddComponent<PopupController>();
    // Plain popups for the answers the store's screens show, so the controller shows them by name.
    for (const char* id : {"error_generic", "error_nointernet", "purchase_notenoughdiamonds", "purchase_notenoughgold",
                           "iap_error_purchasingunavailable"}) {
        eng::SceneObject* o = engine->CreateObject(id, popupRoot->transform());
        o->AddComponent<eng::CanvasGroup>();
        // The id registered here is the name that ShownPopup later returns.
        popups->popupCollection.push_back({id, o->AddComponent<PopupViewController>()});
        o->SetActive(false);
    }
    eng::Transform* canvas = stage->mainNavigation->gameObject()->transform()->parent();
    eng::SceneObject* storeObject = eng::Templates::Instantiate("Templates/Economy/StoreScreen", canvas);
    eng::SceneObject* instantObject = eng::Templates::Instantiate("Templates/Economy/StoreInstantBuyPopup", canvas);
    eng::SceneObject* offerObject = eng::Templates::Instantiate("Templates/Economy/StoreOfferPopup", canvas);
    // A fatal failure here leaves SetUp before the components are fetched, and the test body is
    // then skipped.
    ASSERT_TRUE(storeObject && instantObject && offerObject);
    storeObject->SetActive(false);
    store = storeObject->GetComponent<StoreViewController>();
    handler = store->tableViewHandler.Get();
    instantBuy = instantObject->GetComponent<IAPInstantBuyCurrencyPopupView>();
    offer = offerObject->GetComponent<IAPStoreView>();
    ASSERT_TRUE(store && handler && instantBuy && offer);
    // The cells thus open the very popups the tests watch.
    handler->instantBuyDiamondsPopupView = instantBuy;
    handler->storeIAPPopupView = offer;
}

void StoreScreenTest::TearDown() {
    // The stage goes before the base takes down the engine it was built on.
    stage.reset();
    StoreTest::TearDown();
}

bool StoreScreenTest::OpenStore(int autoNavigateTo) {
    // The tab has to be recorded before the push, since the first build of the list uses it up; a
    // negative value leaves it unset.
    if (autoNavigateTo >= 0) store->SetAutoNavigateTo(autoNavigateTo);
    stage->mainNavigation->PushViewController(store, false);
    return engine->RunUntil([&] { return handler->didStart && !stage->mainNavigation->IsInTransition(); }, 600);
}

StoreTableViewCell* StoreScreenTest::CellOf(int row) const {
    eng::VirtualList* l = handler->list.Get();
    return l ? dynamic_cast<StoreTableViewCell*>(l->GetCellViewAtDataIndex(row)) : nullptr;
}

int StoreScreenTest::RowOf(const std::string& iapOrCategory) const {
    for (size_t i = 0; i < handler->productsData.size(); ++i) {
        const StoreProductData& r = handler->productsData[i];
        // The first match wins, so a category gives its first row.
        if (r.iap.value_or("") == iapOrCategory || r.category == iapOrCategory) return static_cast<int>(i);
    }
    return -1;
}

std::string StoreScreenTest::ShownPopup() const {
    const std::string* id = popups->ActiveIdentifier();
    return id ? *id : std::string();
}

// These write the live profile directly, bypassing purchase and reward code, so a test starts from
// an exact balance.
void StoreScreenTest::SetGold(int gold) { Profile().Currencies.currencyData.goldAmount = gold; }
void StoreScreenTest::SetDiamonds(int diamonds) { Profile().Currencies.currencyData.diamondAmount = diamonds; }
void StoreScreenTest::StartOffer(const std::string& key) { Profile().CooldownTimes.SetCooldown(key, eng::DateTime::UtcNow()); }

}  // namespace econtest
