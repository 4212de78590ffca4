/*
 * Draws one stat as a row of blocks that fill step by step, comparing the current value with the
 * recommended one, next to the upgrade price and buttons. UpdateBlocks resets the display, sets
 * price and button state at once, then starts up to two routines that animate the bars. Both
 * routines write to the same images and labels that the reset clears, so earlier runs are stopped
 * before new ones start.
 */
#include "menus/selection/StatBlocksContainer.h"

#include <climits>

#include "data/DataStatUpgradeModel.h"
#include "data/ParsedDataSheet.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "race/GameController.h"

namespace {

// These helpers skip references that are not set, so a layout may leave out parts.
void Show(const eng::Ref<eng::SceneObject>& o, bool on) {
    if (eng::SceneObject* p = o.Get()) p->SetActive(on);
}
void Fill(const eng::Ref<eng::Image>& i, float v) {
    if (eng::Image* p = i.Get()) p->SetFillAmount(v);
}
void Label(const eng::Ref<eng::Text>& t, const std::string& s) {
    if (eng::Text* p = t.Get()) p->SetText(s);
}
void ShowLabel(eng::Text* t, bool on) {
    if (t) t->gameObject()->SetActive(on);
}

}  // namespace

void StatBlocksContainer::UpdateBlocks(const std::string& statName, int currentStatValue, int recommendedStatValue,
                                       bool playerOwned, int maxStatValue) {
    // While inactive nothing changes, not even the labels, so the call has to be repeated once the
    // object is active.
    if (!gameObject()->activeInHierarchy()) return;
    Label(textStatName, statName);
    Fill(enoughStat, 0.0f);
    Fill(extraStat, 0.0f);
    Fill(missingStat, 0.0f);
    Label(textEnoughValue, "0");
    Label(textExtraValue, "0");
    Label(textMissingValue, "0");
    Show(objectRecommendedAlert, false);

    int price = 0;
    if (auto sheet = GameController::DataSheet(); sheet && sheet->StatUpgrades) {
        // The price is that of the next level: at value 3 it asks for step 4. Without a sheet it
        // stays 0.
        price = sheet->StatUpgrades->GetGoldCostForUpgrade(currentStatValue + 1);
        if (price == INT_MAX) price = 0;  // no such upgrade step
    }
    Label(textUpgradePrice, std::to_string(price));
    Show(objectUpgradeNotOwned, !playerOwned);
    Show(objectUpgradeOwned, playerOwned);
    UpdateButtons(currentStatValue >= maxStatValue);

    // An old routine left running would keep writing its own values over the bars just cleared.
    StopRoutine(fillRoutine);
    StopRoutine(reverseRoutine);
    fillRoutine = StartRoutine(StartBlockFillRoutine(currentStatValue, recommendedStatValue));
    if (maximumStatImage) reverseRoutine = StartRoutine(StartReversedBlockFillingRoutine(maxStatValue));
}

void StatBlocksContainer::UpdateButtons(bool hasMaxStats) {
    Show(objectUpgradeMax, hasMaxStats);
    Show(objectUpgradeNotMax, !hasMaxStats);
    Show(objectGoldPrizeContainer, !hasMaxStats);
}

// Needs all three labels. The check also guards the use of shown, since callers pass one of the
// three.
void StatBlocksContainer::ShowOnlyLabel(eng::Text* shown, int number) {
    eng::Text *a = textEnoughValue.Get(), *b = textExtraValue.Get(), *c = textMissingValue.Get();
    if (!a || !b || !c) return;
    ShowLabel(a, shown == a);
    ShowLabel(b, shown == b);
    ShowLabel(c, shown == c);
    shown->SetText(std::to_string(number));
}

// Fill is cumulative across the bars, so each amount counts from the first block. Current 3 and
// recommended 5 give three enough blocks, then missing grows to five blocks' worth and the label
// ends on 5. Current 5 and recommended 3 end with extra at five. If both are 0 the loop breaks at
// once and label visibility stays as it was.
eng::Routine StatBlocksContainer::StartBlockFillRoutine(int currentStatValue, int recommendedStatValue) {
    float fill = 0.0f;
    bool missing = false;
    for (int i = 0; i < kBlocks; ++i) {
        if (currentStatValue - i > 0) {
            fill += kBlockFill;
            if (i < recommendedStatValue) {
                Fill(enoughStat, fill);
                ShowOnlyLabel(textEnoughValue.Get(), i + 1);
            } else {
                Fill(extraStat, fill);
                ShowOnlyLabel(textExtraValue.Get(), i + 1);
            }
        } else if (i < recommendedStatValue) {
            fill += kBlockFill;
            Fill(missingStat, fill);
            ShowOnlyLabel(textMissingValue.Get(), i + 1);
            missing = true;
        } else {
            break;
        }
        eng::WaitRealSeconds wait{blockFillrateDelay};
        co_await wait;
    }
    // Set only after the last block, so the alert never precedes the animation.
    Show(objectRecommendedAlert, missing);
}

eng::Routine StatBlocksContainer::StartReversedBlockFillingRoutine(int maxStatValue) {
    Fill(maximumStatImage, 0.0f);
    // Adds one step for each block above the maximum, kBlocks minus maxStatValue in total, and
    // none when the maximum reaches kBlocks.
    for (int k = kBlocks; k >= 1 && maxStatValue < k; --k) {
        if (eng::Image* img = maximumStatImage.Get()) img->SetFillAmount(img->fillAmount() + kMaximumBlockFill);
        eng::WaitRealSeconds wait{blockFillrateDelay};
        co_await wait;
    }
}

ENG_REFLECT {
    using S = StatBlocksContainer;
    eng::Reflect<S>("StatBlocksContainer")
        .Field("textStatName", &S::textStatName)
        .Field("textEnoughValue", &S::textEnoughValue)
        .Field("textExtraValue", &S::textExtraValue)
        .Field("textMissingValue", &S::textMissingValue)
        .Field("textUpgradePrice", &S::textUpgradePrice)
        .Field("enoughStat", &S::enoughStat)
        .Field("extraStat", &S::extraStat)
        .Field("missingStat", &S::missingStat)
        .Field("maximumStatImage", &S::maximumStatImage)
        .Field("objectUpgradeNotOwned", &S::objectUpgradeNotOwned)
        .Field("objectUpgradeOwned", &S::objectUpgradeOwned)
        .Field("objectUpgradeMax", &S::objectUpgradeMax)
        .Field("objectUpgradeNotMax", &S::objectUpgradeNotMax)
        .Field("objectRecommendedAlert", &S::objectRecommendedAlert)
        .Field("objectGoldPrizeContainer", &S::objectGoldPrizeContainer)
        .Field("blockFillrateDelay", &S::blockFillrateDelay);
}
