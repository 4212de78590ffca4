#pragma once
// The store's screens on the purchasing bench: the store screen, the instant-buy popup and the single
// offer placed from their shipped templates over the reward stage, with a popup controller that
// records which popup shows.

#include <memory>
#include <string>

#include "EconomyTestEnv.h"
#include "StoreTestEnv.h"

class StoreViewController;
class StoreTableViewHandler;
class StoreTableViewCell;
class IAPInstantBuyCurrencyPopupView;
class IAPStoreView;
class PopupController;

namespace econtest {

class StoreScreenTest : public StoreTest {
public:
    void SetUp() override;
    void TearDown() override;

    // Pushes the store and runs until its list is built and the push has settled.
    bool OpenStore(int autoNavigateTo = -1);
    // The live cell that shows a row; null when the row is out of view.
    StoreTableViewCell* CellOf(int row) const;
    int RowOf(const std::string& iapOrCategory) const;
    // The popup now showing ("" for none).
    std::string ShownPopup() const;
    void SetGold(int gold);
    void SetDiamonds(int diamonds);
    // Starts the cooldown of a limited offer now.
    void StartOffer(const std::string& key);

    std::unique_ptr<RewardStage> stage;
    StoreViewController* store = nullptr;
    StoreTableViewHandler* handler = nullptr;
    IAPInstantBuyCurrencyPopupView* instantBuy = nullptr;
    IAPStoreView* offer = nullptr;
    PopupController* popups = nullptr;
};

}  // namespace econtest
