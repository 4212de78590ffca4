#include "economy/offers/PowerupViewController.h"

#include "data/DataCatalogueModels.h"
#include "data/ParsedDataSheet.h"
#include "data/MGLocalization.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Text.h"
#include "profile/PlayerData.h"
#include "race/GameController.h"
#include "race/LevelManager.h"
#include "race/RaceLinks.h"
#include "race/tutorial/Tutorial.h"
#include "services/NubraWalletUtil.h"
#include "services/VLEvents.h"
#include "ui_framework/MGNavigationController.h"

namespace {

constexpr const char* kSrc = "PowerupViewController";

const DataPowerup* Row(const std::string& identifier) {
    auto sheet = GameController::DataSheet();
    return sheet && sheet->Powerups ? sheet->Powerups->GetPowerupByIdentifier(identifier) : nullptr;
}

void SetActive(const eng::Ref<eng::SceneObject>& o, bool active) {
    if (eng::SceneObject* p = o.Get()) p->SetActive(active);
}

}  // namespace

void PowerupViewController::Awake() {
    MGViewController::Awake();
    defaultPowerups.clear();
    for (const auto& slot : powerupContainers) defaultPowerups.push_back(slot.powerupIdentifier);
}

void PowerupViewController::SetPowerUps(const std::vector<std::string>& powerupIDs) {
    for (size_t i = 0; i < powerupContainers.size() && i < powerupIDs.size(); ++i)
        if (const DataPowerup* row = Row(powerupIDs[i])) powerupContainers[i].powerupIdentifier = row->identifier;
    shouldRevertPowerupsToDefault = false;
    UpdateValues();
}

void PowerupViewController::SetAdAvailable(bool adAvailable) {
    if (userHasAlreadyBoughtAPowerup) return;
    isVideoAvailable = adAvailable;
    UpdateValues();
}

void PowerupViewController::ViewWillAppear(bool animated) {
    MGViewController::ViewWillAppear(animated);
    if (shouldRevertPowerupsToDefault) SetPowerUps(defaultPowerups);
    shouldRevertPowerupsToDefault = true;
    isVideoAvailable = false;
    userHasAlreadyBoughtAPowerup = false;
    powerupsNeededToActivateOnStart.clear();
    if (Tutorial::Step() == 13)
        if (Tutorial* t = Tutorial::Instance()) t->ShowStep("step_14", 14);
    for (const auto& slot : powerupContainers) {
        SetActive(slot.buttonContainer, true);
        SetActive(slot.readyTextContainer, false);
    }
    UpdateValues();
}

void PowerupViewController::ViewDidAppear(bool animated) {
    MGViewController::ViewDidAppear(animated);
    VLEvents::SetCurrentScreen("Powerups");
}

int PowerupViewController::PriceOf(const DataPowerup& row) const {
    if (Tutorial::Step() == 14) return 0;
    return row.diamondCost == -1 ? C_defaultDiamondCost : row.diamondCost;
}

void PowerupViewController::UpdateValues() {
    ::PlayerData* p = GameController::PlayerData();
    if (textPlayerDiamondsValue && p) textPlayerDiamondsValue->SetText(std::to_string(p->Currencies.currencyData.diamondAmount));
    for (auto& slot : powerupContainers) {
        const DataPowerup* row = Row(slot.powerupIdentifier);
        SetActive(slot.root, row != nullptr);
        if (!row) continue;
        int shown = PriceOf(*row);
        if (slot.titleText) slot.titleText->SetText(MGLocalization::GetTranslation(row->nameTranslationKey, false));
        if (slot.diamondCostText) slot.diamondCostText->SetText(std::to_string(shown));
    }
}

void PowerupViewController::OnBuyDiamondsButtonClicked(int index) {
    if (index < 0 || index >= static_cast<int>(powerupContainers.size())) return;
    const DataPowerup* row = Row(powerupContainers[static_cast<size_t>(index)].powerupIdentifier);
    ::PlayerData* p = GameController::PlayerData();
    if (!row || !p) return;
    int price = PriceOf(*row);
    bool tutorial = Tutorial::Step() == 14;
    if (p->Currencies.HasEnoughDiamondsForValue(price)) {
        if (p->Currencies.AddDiamonds(-price, "Item Bought", "Powerup", row->identifier, true, false, true)) {
            ApplyPowerupForIndex(index);
            NubraWalletUtil::SendWalletEvent("Item Bought");
        } else {
            eng::Log::Error(kSrc, "Unable to purchase powerup " + row->type + " cost: " + std::to_string(price));
        }
        if (tutorial) {
            if (Tutorial* t = Tutorial::Instance()) t->HideStep("step_14");
            OnStartLevelButtonClicked();
        }
        return;
    }
    if (instantBuyDiamondsView)
        RaceLinks::Get().economy.ShowBuyDiamondsPopup(instantBuyDiamondsView.Get(), price, nullptr);
}

void PowerupViewController::ApplyPowerupForIndex(int index) {
    userHasAlreadyBoughtAPowerup = true;
    if (index < 0 || index >= static_cast<int>(powerupContainers.size())) {
        eng::Log::Error(kSrc, "No powerup found at index " + std::to_string(index));
        return;
    }
    PowerupContainer& slot = powerupContainers[static_cast<size_t>(index)];
    ::PlayerData* p = GameController::PlayerData();
    if (const DataPowerup* row = Row(slot.powerupIdentifier); row && p) {
        if (row->isConsumable)
            p->Powerups.SelectPowerup(row->type);
        else
            powerupsNeededToActivateOnStart.push_back(row);
        p->Powerups.AddPowerupCount(row->type, 1, "Item Bought", "Powerup", true, true);
    }
    UpdateValues();
    SetActive(slot.buttonContainer, false);
    SetActive(slot.readyTextContainer, true);
}

void PowerupViewController::OnStartLevelButtonClicked() {
    if (LevelManager::Exists())
        for (const DataPowerup* row : powerupsNeededToActivateOnStart)
            if (row && !row->isConsumable) LevelManager::Instance()->OnPowerupUsed(row->identifier, false);
    powerupsNeededToActivateOnStart.clear();
    GameController::SavePlayerData(false, nullptr);
    if (auto callback = onPowerupSelectedCallback) callback();
    if (MGGUI::MGNavigationController* nav = NavigationController()) nav->PopViewController(true);
}

void PowerupViewController::Back() {
    if (Tutorial::IsActive()) return;
    RaceLinks& links = RaceLinks::Get();
    if (instantBuyDiamondsView && links.economy.PopupIsShowing(instantBuyDiamondsView.Get())) {
        links.economy.HidePopup(instantBuyDiamondsView.Get());
        return;
    }
    OnStartLevelButtonClicked();
}

ENG_REFLECT {
    using P = PowerupViewController;
    using C = P::PowerupContainer;
    eng::Reflect<C>("PowerupViewController.PowerupContainer")
        .Field("powerupIdentifier", &C::powerupIdentifier)
        .Field("root", &C::root)
        .Field("titleText", &C::titleText)
        .Field("diamondCostText", &C::diamondCostText)
        .Field("buttonContainer", &C::buttonContainer)
        .Field("readyTextContainer", &C::readyTextContainer);
    eng::Reflect<P>("PowerupViewController")
        .Base<MGGUI::MGViewController>()
        .Field("powerupContainers", &P::powerupContainers)
        .Field("textPlayerDiamondsValue", &P::textPlayerDiamondsValue)
        .Field("instantBuyDiamondsView", &P::instantBuyDiamondsView)
        .Method("OnBuyDiamondsButtonClicked0", &P::OnBuyDiamondsButtonClicked0)
        .Method("OnBuyDiamondsButtonClicked1", &P::OnBuyDiamondsButtonClicked1)
        .Method("OnBuyDiamondsButtonClicked2", &P::OnBuyDiamondsButtonClicked2)
        .Method("OnStartLevelButtonClicked", &P::OnStartLevelButtonClicked);
}
