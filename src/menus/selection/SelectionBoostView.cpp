/*
 * Shows the selected ride's three stat levels against their sheet maximums and offers the next
 * level of each for gold. Every appearance and every successful purchase runs Refresh, which reads
 * the profile and the data sheet anew, so the view keeps no copy that could go stale. The profile
 * decides whether an upgrade goes through; saving, redrawing and moving the tutorial on happen
 * only after it has agreed.
 */
#include "menus/selection/SelectionBoostView.h"

#include "data/DataRideModel.h"
#include "data/DataStatUpgradeModel.h"
#include "data/ParsedDataSheet.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "profile/PlayerData.h"
#include "race/GameController.h"
#include "race/Tutorial.h"
#include "ui_framework/MGNavigationController.h"

namespace {
constexpr const char* kSrc = "SelectionBoostView";
constexpr const char* kReason = "Stat Upgrade";

int MaxStat(const DataRide& row, int stat) {
    // Any number but 1 and 2 falls to the third stat, so callers have to stay within 1 to 3, as
    // Refresh does.
    return stat == 1 ? row.maxStatOne : stat == 2 ? row.maxStatTwo : row.maxStatThree;
}
}  // namespace

void SelectionBoostView::ViewWillAppear(bool animated) {
    MGViewController::ViewWillAppear(animated);
    Refresh();
}

void SelectionBoostView::ViewDidAppear(bool animated) {
    MGViewController::ViewDidAppear(animated);
    if (Tutorial::Step() == 11)
        if (Tutorial* t = Tutorial::Instance()) t->ShowStep("step_12", 12);
}

void SelectionBoostView::Refresh() {
    ::PlayerData* p = GameController::PlayerData();
    auto sheet = GameController::DataSheet();
    if (!p || !sheet || !sheet->Rides) return;
    const std::string& ride = p->RideSkinSelections.GetSelectedIdentifier();
    const DataRide* row = sheet->Rides->GetRideByIdentifier(ride);
    if (goldText) goldText->SetText(std::to_string(p->Currencies.currencyData.goldAmount));
    // Row 0 holds stat 1, because the profile and MaxStat count stats from 1. Rows past the third
    // are left untouched.
    for (size_t i = 0; i < statRows.size() && i < 3; ++i) {
        int stat = static_cast<int>(i) + 1;
        int level = p->RideUnlocks.RetrieveStatLevelForRide(ride, stat);
        // Without a sheet row the level serves as its own maximum, so level 4 reads "4 / 4" and
        // its price "MAX".
        int max = row ? MaxStat(*row, stat) : level;
        StatRow& r = statRows[i];
        if (r.levelText) r.levelText->SetText(std::to_string(level) + " / " + std::to_string(max));
        // The casts keep the fraction: 3 of 10 fills 0.3, where integer division would give 0. A
        // maximum of 0 empties the bar instead of dividing by it.
        if (r.fill) r.fill->SetFillAmount(max > 0 ? static_cast<float>(level) / static_cast<float>(max) : 0.0f);
        if (r.priceText) {
            // The cost is looked up by the level to be reached, so a stat at level 3 shows the
            // price of level 4. INT32_MAX means that there is no price.
            int price = sheet->StatUpgrades ? sheet->StatUpgrades->GetGoldCostForUpgrade(level + 1) : INT32_MAX;
            r.priceText->SetText(level >= max || price == INT32_MAX ? "MAX" : std::to_string(price));
        }
    }
}

void SelectionBoostView::OnUpgradeStat(int statNumber) {
    ::PlayerData* p = GameController::PlayerData();
    if (!p) return;
    const std::string ride = p->RideSkinSelections.GetSelectedIdentifier();
    if (!p->RideUnlocks.PurchaseStatWithGold(ride, statNumber, kReason, "Selection")) {
        eng::Log::Info(kSrc, "Stat " + std::to_string(statNumber) + " of " + ride + " was not upgraded");
        return;
    }
    GameController::SavePlayerData(false, nullptr);
    Refresh();
    // Ends the step that ViewDidAppear began. At any other step an upgrade leaves the tutorial
    // alone.
    if (Tutorial::Step() == 12)
        if (Tutorial* t = Tutorial::Instance()) {
            t->HideStep("step_12");
            t->ShowStep("step_13", 13);
        }
}

void SelectionBoostView::OnCloseButtonClick() { Back(); }

void SelectionBoostView::Back() {
    // The tutorial leads on from here by the upgrade.
    if (Tutorial::Step() == 11 || Tutorial::Step() == 12) return;
    MGViewController::Back();
}

ENG_REFLECT {
    using B = SelectionBoostView;
    eng::Reflect<B::StatRow>("SelectionBoostView.StatRow")
        .Field("levelText", &B::StatRow::levelText)
        .Field("priceText", &B::StatRow::priceText)
        .Field("fill", &B::StatRow::fill);
    eng::Reflect<B>("SelectionBoostView")
        .Base<MGGUI::MGViewController>()
        .Field("statRows", &B::statRows)
        .Field("goldText", &B::goldText)
        .Method("OnUpgradeStat1", &B::OnUpgradeStat1)
        .Method("OnUpgradeStat2", &B::OnUpgradeStat2)
        .Method("OnUpgradeStat3", &B::OnUpgradeStat3)
        .Method("OnCloseButtonClick", &B::OnCloseButtonClick);
}
