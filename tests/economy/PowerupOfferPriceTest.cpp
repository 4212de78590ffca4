// The powerup offer before a race shows what a buy would charge: the sheet's price, and nothing for
// the tutorial's free turbo.
#include <gtest/gtest.h>

#include "data/DataCatalogueModels.h"
#include "data/DataManager.h"
#include "data/ParsedDataSheet.h"
#include "economy/offers/PowerupViewController.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"
#include "profile/ProfileTestEnv.h"
#include "race/tutorial/Tutorial.h"

namespace {

// Compares the price a powerup slot displays with the price the controller would charge, at
// different tutorial steps. The test builds the controller with one handmade slot, sets the static
// tutorial step, then calls SetPowerUps to refresh the label. TearDown resets the tutorial's
// statics so the step does not leak into other tests.
class PowerupOfferPrice : public proftest::ProfileTest {
protected:
    void TearDown() override {
        Tutorial::ResetStatics();
        ProfileTest::TearDown();
    }
};

TEST_F(PowerupOfferPrice, ShowsTheSheetPriceAndNothingForTheTutorialsFreeTurbo) {
    auto sheet = DataManager::DataSheet();
    ASSERT_TRUE(sheet && sheet->Powerups && !sheet->Powerups->powerups.empty());
    const DataPowerup& row = sheet->Powerups->powerups.front();
    // A cost of -1 in the sheet means the row has no price of its own and takes the default; a row
    // with 3 costs 3.
    int price = row.diamondCost == -1 ? PowerupViewController::C_defaultDiamondCost : row.diamondCost;
    // With a price of 0 the free step could not be told from the paid ones.
    ASSERT_GT(price, 0);

    eng::SceneObject* root = engine->CreateObject("Powerups");
    auto* view = root->AddComponent<PowerupViewController>();
    PowerupViewController::PowerupContainer slot;
    slot.root = eng::Ref<eng::SceneObject>(engine->CreateObject("Slot", root->transform()));
    slot.diamondCostText = eng::Ref<eng::Text>(engine->CreateObject("Cost", root->transform())->AddComponent<eng::Text>());
    // The vector holds a copy of the slot, so the label is read back through powerupContainers.
    view->powerupContainers.push_back(slot);

    struct Case {
        int step;
        std::string shown;
    };
    // Step 15 follows 14 on the same slot, so the price must also come back after the "0".
    for (const Case& c : {Case{-1, std::to_string(price)}, Case{14, "0"}, Case{15, std::to_string(price)}}) {
        Tutorial::CurrentStep = c.step;
        view->SetPowerUps({row.identifier});
        EXPECT_EQ(view->powerupContainers[0].diamondCostText->text(), c.shown) << "tutorial step " << c.step;
        EXPECT_EQ(view->PriceOf(row), c.step == 14 ? 0 : price);
    }
}

}  // namespace
