/*
 * Shows one stat of a character or ride with its current and next level, and sells the next level
 * for gold. Show stores the selection and callbacks, fills the labels through UpdateValues, then
 * starts one routine for the picture and one for the opening. UpdateValues also sets hasPrice_ and
 * upgradeGoldCost, which the purchase handler relies on later. A successful purchase saves, hides
 * the view, moves the tutorial on and only then tells the caller. The view also carries the
 * tutorial from step 11 through 12 to 13.
 */
#include "economy/offers/SelectionBoostView.h"

#include <climits>

#include "app/ResourceLoader.h"
#include "data/DataSelectable.h"
#include "data/DataStatUpgradeModel.h"
#include "data/MGLocalization.h"
#include "data/ParsedDataSheet.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "profile/PlayerData.h"
#include "race/GameController.h"
#include "race/tutorial/Tutorial.h"

namespace {

constexpr const char* kSrc = "SelectionBoostView";

void SetActive(const eng::Ref<eng::SceneObject>& o, bool active) {
    if (eng::SceneObject* p = o.Get()) p->SetActive(active);
}
void SetLabel(const eng::Ref<eng::Text>& t, const std::string& s) {
    if (eng::Text* p = t.Get()) p->SetText(s);
}

}  // namespace

// Returns the translation keys for title, message and up to two attributes. An unknown type or
// stat number gives four empty keys, which show as blank labels. The third character stat has a
// single attribute, so its last key is empty.
SelectionBoostView::StatTexts SelectionBoostView::KeysFor(SelectionType type, int statNumber) {
    if (type == SelectionType::Character) {
        switch (statNumber) {
            case 1:
                return {"menu_charselect_balancing_txt", "menu_stat_balance_description_txt",
                        "menu_stat_balance_attribute_1_txt", "menu_stat_balance_attribute_2_txt"};
            case 2:
                return {"menu_charselect_boost_txt", "menu_stat_boost_description_txt", "menu_stat_boost_attribute_1_txt",
                        "menu_stat_boost_attribute_2_txt"};
            case 3:
                return {"menu_charselect_special_txt", "menu_stat_special_description_txt",
                        "menu_stat_special_attribute_1_txt", ""};
            default: break;
        }
    } else if (type == SelectionType::Ride) {
        switch (statNumber) {
            case 1:
                return {"menu_rideselect_acceleration_txt", "menu_stat_acceleration_description_txt",
                        "menu_stat_acceleration_attribute_1_txt", "menu_stat_acceleration_attribute_2_txt"};
            case 2:
                return {"menu_rideselect_speed_txt", "menu_stat_speed_description_txt", "menu_stat_speed_attribute_1_txt",
                        "menu_stat_speed_attribute_2_txt"};
            case 3:
                return {"menu_rideselect_strength_txt", "menu_stat_strength_description_txt",
                        "menu_stat_strength_attribute_1_txt", "menu_stat_strength_attribute_2_txt"};
            default: break;
        }
    }
    return {};
}

// The selectable is kept as a raw pointer and read again on purchase, so it must outlive the time
// this view is in use. All fields are set before UpdateValues and the routines, because those take
// no arguments and read the fields instead.
void SelectionBoostView::Show(const DataSelectable* selectable, int statNumber, std::function<void()> onPurchase,
                              std::function<void(int)> onNotEnoughGold) {
    currentType = dynamic_cast<const DataCharacter*>(selectable) ? SelectionType::Character
                  : dynamic_cast<const DataRide*>(selectable)    ? SelectionType::Ride
                                                                 : SelectionType::None;
    currentSelectable = selectable;
    currentStatNumber = statNumber;
    onPurchaseCallback = std::move(onPurchase);
    onNotEnoughGoldCallback = std::move(onNotEnoughGold);
    UpdateValues();
    gameObject()->SetActive(true);
    if (imageSelected) StartRoutine(PictureRoutine());
    StartRoutine(ShowRoutine());
    // Accepts taps again after an earlier purchase has locked the button.
    ignoreInput = false;
}

// Gives the highest level the chosen stat may reach, falling back to 20 without a selection or for
// a stat number outside 1 to 3.
int SelectionBoostView::GetMaxStatValue() const {
    if (!currentSelectable) return 20;
    switch (currentStatNumber) {
        case 1: return currentSelectable->maxStatOne;
        case 2: return currentSelectable->maxStatTwo;
        case 3: return currentSelectable->maxStatThree;
        default: return 20;
    }
}

void SelectionBoostView::UpdateValues() {
    StatTexts keys = KeysFor(currentType, currentStatNumber);
    auto tr = [](const std::string& key, bool emptyIfMissing) {
        // An empty key means there is no such text, so it skips the lookup and yields an empty
        // string. The attribute titles below pass true so that a missing translation stays blank.
        return key.empty() ? std::string() : MGLocalization::GetTranslation(key, emptyIfMissing);
    };
    SetLabel(textTitle, tr(keys.title, false));
    SetLabel(textMessage, tr(keys.message, false));
    statUpgradeOne.SetTitle(tr(keys.firstAttribute, true));
    statUpgradeTwo.SetTitle(tr(keys.secondAttribute, true));

    ::PlayerData* p = GameController::PlayerData();
    auto sheet = GameController::DataSheet();
    if (!p || !sheet || !currentSelectable) return;
    const std::string& id = currentSelectable->identifier;
    bool character = currentType == SelectionType::Character;
    int level = character ? p->CharacterUnlocks.RetrieveStatLevelForCharacter(id, currentStatNumber)
                          : p->RideUnlocks.RetrieveStatLevelForRide(id, currentStatNumber);
    int next = level + 1;
    SetLabel(textLevelOld, std::to_string(level));
    SetLabel(textLevelNew, std::to_string(next));
    // The price belongs to the level being bought, not the one owned: at level 4 it is the cost
    // for level 5. INT32_MAX marks a missing price.
    int price = sheet->StatUpgrades ? sheet->StatUpgrades->GetGoldCostForUpgrade(next) : INT32_MAX;
    // A step without a price row (or with a negative price) is not for sale: its buy button goes.
    hasPrice_ = price != INT32_MAX && price >= 0;
    // The labels show 0 instead of the marker value. The purchase handler must therefore test
    // hasPrice_ first, or the 0 would pass as a price anyone can pay.
    upgradeGoldCost = hasPrice_ ? price : 0;
    SetLabel(textGoldPriceOne, std::to_string(upgradeGoldCost));
    SetLabel(textGoldPriceTwo, std::to_string(upgradeGoldCost));
    if (!hasPrice_) SetActive(containerPurchaseButton, false);
    if (!sheet->StatUpgrades) return;

    // The comparison rows are optional. Without both containers the view stops at the level and
    // price labels set above.
    if (!statUpgradeOne.container || !statUpgradeTwo.container) return;
    const DataStatUpgrade* now = sheet->StatUpgrades->GetStatUpgradeForLevel(level);
    const DataStatUpgrade* then = sheet->StatUpgrades->GetStatUpgradeForLevel(next);
    const DataStatUpgrade::StatEffect* a = now ? now->GetStatEffect(character, currentStatNumber) : nullptr;
    const DataStatUpgrade::StatEffect* b = then ? then->GetStatEffect(character, currentStatNumber) : nullptr;
    if (!a) return;
    // With no data for the next level there is nothing to compare, so the current values are shown
    // with a gain of zero.
    if (!b) {
        statUpgradeOne.SetValues(a->descriptiveValue1, 0.0f);
        statUpgradeTwo.SetValues(a->descriptiveValue2, 0.0f);
        return;
    }
    // With a maximum of 20, level 19 gives next 20 and can still be bought, while level 20 gives
    // next 21 and counts as full. The purchase handler's own check draws the same line.
    bool atMax = GetMaxStatValue() < next;
    SetActive(containerStatNumbers, !atMax);
    SetActive(containerPurchaseButton, !atMax && hasPrice_);
    SetActive(containerStatNumberMax, atMax);
    if (atMax) {
        statUpgradeOne.SetValues(a->descriptiveValue1, 0.0f);
        statUpgradeTwo.SetValues(a->descriptiveValue2, 0.0f);
    } else {
        // The second argument is the gain, not the new value: 10 now and 12 at the next level are
        // passed as 10 and 2.
        statUpgradeOne.SetValues(a->descriptiveValue1, b->descriptiveValue1 - a->descriptiveValue1);
        statUpgradeTwo.SetValues(a->descriptiveValue2, b->descriptiveValue2 - a->descriptiveValue2);
    }
}

// Loads the small picture and waits for it frame by frame. The wanted path is noted first, even
// when it is empty, so a slower load from an earlier Show finds a different path and gives up
// instead of overwriting the newer picture.
eng::Routine SelectionBoostView::PictureRoutine() {
    std::string path = currentSelectable ? currentSelectable->GetSmallImagePath().value_or("") : "";
    *pendingPicture_ = path;
    eng::Image* img = imageSelected.Get();
    if (path.empty()) {
        if (img) img->SetSprite(nullptr);
        co_return;
    }
    ResourceLoader* loader = ResourceLoader::Exists() ? ResourceLoader::Instance() : nullptr;
    if (!loader) co_return;
    // Shared between the routine and the loader's callback, so the callback still has valid memory
    // to write to if the routine is gone by then. The bool means the answer came, and the sprite
    // may still be null after a failed load.
    auto flag = std::make_shared<std::pair<bool, std::shared_ptr<eng::Sprite>>>();
    loader->LoadSprite(path, [flag](const std::shared_ptr<eng::Sprite>& s) {
        flag->first = true;
        flag->second = s;
    });
    while (!flag->first) co_await eng::NextFrame{};
    // A later Show asked for another picture meanwhile.
    if (*pendingPicture_ != path) co_return;
    // A failed load leaves the picture as it was.
    if (flag->second)
        if (eng::Image* target = imageSelected.Get()) target->SetSprite(flag->second);
}

// Waits for the base view's opening to finish before showing the tutorial hint. The purchase
// handler only moves on from step 12, so this change from 11 has to come first.
eng::Routine SelectionBoostView::ShowRoutine() {
    auto base = BoostView::ShowRoutine();
    co_await std::move(base);
    if (Tutorial::Step() == 11)
        if (Tutorial* t = Tutorial::Instance()) t->ShowStep("step_12", 12);
    co_await eng::NextFrame{};
}

void SelectionBoostView::OnPurchaseGoldButtonClick() {
    if (ignoreInput) return;
    ::PlayerData* p = GameController::PlayerData();
    if (!p || !currentSelectable) return;
    // Nothing is sold past the maximum (its button is hidden then): the gold would be spent for no level.
    int level = currentType == SelectionType::Character
                    ? p->CharacterUnlocks.RetrieveStatLevelForCharacter(currentSelectable->identifier, currentStatNumber)
                    : p->RideUnlocks.RetrieveStatLevelForRide(currentSelectable->identifier, currentStatNumber);
    // The level is read afresh from the profile instead of from the label, so the check holds even
    // if it changed since the view was filled.
    if (level >= GetMaxStatValue()) {
        eng::Log::Info(kSrc, "Stat " + std::to_string(currentStatNumber) + " of " + currentSelectable->identifier +
                                 " is at its maximum");
        return;
    }
    if (!hasPrice_) {
        eng::Log::Warn(kSrc, "Step " + std::to_string(level + 1) + " of stat " + std::to_string(currentStatNumber) +
                                 " has no price; not sold");
        return;
    }
    // The view hides before the callback runs, so whatever the caller opens to get more gold does
    // not compete with it. The callback receives the full price, not the missing part.
    if (!p->Currencies.HasEnoughGoldForValue(upgradeGoldCost)) {
        Hide();
        if (onNotEnoughGoldCallback) onNotEnoughGoldCallback(upgradeGoldCost);
        return;
    }
    bool bought = false;
    if (currentType == SelectionType::Ride)
        bought = p->RideUnlocks.PurchaseStatWithGold(currentSelectable->identifier, currentStatNumber, "Item Upgrade",
                                                     "Ride Selection");
    else if (currentType == SelectionType::Character)
        bought = p->CharacterUnlocks.PurchaseStatWithGold(currentSelectable->identifier, currentStatNumber,
                                                          "Item Upgrade", "Character Selection");
    // A refused purchase leaves the view open and input unlocked, so the player can try again.
    if (!bought) {
        eng::Log::Info(kSrc, "Stat " + std::to_string(currentStatNumber) + " of " + currentSelectable->identifier +
                                 " was not upgraded");
        return;
    }
    // Blocks a second tap while the view is closing, which would otherwise buy another level. The
    // next Show clears it.
    ignoreInput = true;
    GameController::SavePlayerData(false, nullptr);
    Hide();
    if (Tutorial::Step() == 12)
        if (Tutorial* t = Tutorial::Instance()) {
            t->HideStep("step_12");
            t->ShowStep("step_13", 13);
        }
    // Comes last, so the caller refreshes against the new level, already handed over for saving,
    // and the tutorial's next step.
    if (onPurchaseCallback) onPurchaseCallback();
}

// Closing is only announced here, and hiding the view is left to whoever listens to the event.
void SelectionBoostView::OnCloseRequest() { OnBoostViewCloseRequest.Invoke(); }

ENG_REFLECT {
    using B = SelectionBoostView;
    eng::Reflect<B>("SelectionBoostView")
        .Base<BoostView>()
        .Field("textTitle", &B::textTitle)
        .Field("textMessage", &B::textMessage)
        .Field("imageSelected", &B::imageSelected)
        .Field("containerStatNumbers", &B::containerStatNumbers)
        .Field("containerStatNumberMax", &B::containerStatNumberMax)
        .Field("containerPurchaseButton", &B::containerPurchaseButton)
        .Field("textLevelOld", &B::textLevelOld)
        .Field("textLevelNew", &B::textLevelNew)
        .Field("statUpgradeOne", &B::statUpgradeOne)
        .Field("statUpgradeTwo", &B::statUpgradeTwo)
        .Field("textGoldPriceOne", &B::textGoldPriceOne)
        .Field("textGoldPriceTwo", &B::textGoldPriceTwo)
        .Method("OnPurchaseGoldButtonClick", &B::OnPurchaseGoldButtonClick)
        .Method("OnCloseRequest", &B::OnCloseRequest);
}
