/*
 * Turns the monthly-login row of one day and the player's login count into what a calendar cell
 * shows. SetData settles the day's state first, switches the paired backgrounds by it, and then
 * picks either the reward's icon and amount or the question mark. The new-reward effect depends on
 * the flag SetData leaves behind, so the cell must be filled before its effects are played.
 */
#include "economy/rewards/DailyBonusGridCell.h"

#include "data/DataMonthlyLoginModel.h"
#include "data/ParsedDataSheet.h"
#include "economy/rewards/RewardManager.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "profile/PlayerData.h"
#include "profile/ProfileLinks.h"
#include "ui_framework/MGEffectsGroup.h"

namespace {

constexpr const char* kQuestionmark = "questionmark";

void Show(eng::Image* image, bool shown) {
    if (image) image->gameObject()->SetActive(shown);
}

// A key without a sprite disables the image component, so the cell doesn't draw an empty picture.
void SetIcon(eng::Image* image, const std::string& key, const std::string& param) {
    if (!image) return;
    std::shared_ptr<eng::Sprite> sprite = RewardManager::GetSprite(SpriteSize::Small, key, param);
    image->SetSprite(sprite);
    image->SetEnabled(sprite != nullptr);
}

}  // namespace

void DailyBonusGridCell::SetData(int day) {
    auto sheet = ProfileLinks::Sheet();
    const DataMonthlyLogin* row =
        sheet && sheet->MonthlyLoginData ? sheet->MonthlyLoginData->GetMonthlyLoginDataForDay(day) : nullptr;
    // Without a row nothing has been touched yet: the cell keeps its old texts, flags and day
    // number.
    if (!row) return;
    PlayerData* profile = ProfileLinks::Profile();
    int loginCount = profile ? profile->DailyLogins.DailyLoginCount() : 0;
    dayNumber = day;
    if (textDayNumberValue) textDayNumberValue->SetText(std::to_string(day));
    // With a login count of 5, days 1 to 4 are received, day 5 is the new one and day 6 is
    // neither. Day 5 isn't counted as received, so its not-received backgrounds are switched on
    // together with the new-received ones.
    isNewReceivedReward = day == loginCount;
    isReceived = day < loginCount;
    Show(imageDayReceivedBackground, isReceived);
    Show(imageReceivedBackground, isReceived);
    Show(imageDayNotReceivedBackground, !isReceived);
    Show(imageNotReceivedBackground, !isReceived);
    Show(imageDayNewReceivedBackground, isNewReceivedReward);
    Show(imageNewReceivedBackground, isNewReceivedReward);

    const DataReward& reward = row->rewardData;
    std::string amount = reward.GetSingleRewardAsString("").value_or("");
    if (reward.IsSingleReward()) {
        if (textRewardValue) textRewardValue->SetText(amount);
    } else {
        eng::Log::Error("DailyBonusGridCell", "Expected a single reward for daily login, but there are multiple in "
                                              "the datasheet!");
    }
    std::string type = reward.GetSingleRewardType();
    // The reward's own prize string selects the icon when there is one; otherwise the type serves
    // as both key and parameter.
    std::string param = reward.HasOtherPrize() ? reward.otherPrizes : type;
    // With a login count of 5 the limit is 5 + 7 = 12, so day 11 is the last one shown. With a
    // count of 0 the limit is 7 and only days 1 to 6 are shown.
    showsQuestionmark = day >= loginCount + kVisibleDays;
    if (!showsQuestionmark) {
        SetIcon(imageForeground, type, param);
        if (textRewardValue) textRewardValue->SetText(amount);
    } else {
        SetIcon(imageForeground, kQuestionmark, kQuestionmark);
        // The amount was already written above for a single reward, so it has to be cleared or it
        // would give the hidden reward away.
        if (textRewardValue) textRewardValue->SetText("");
    }
}

void DailyBonusGridCell::PlayInEffect() {
    if (inEffect) inEffect->Play(true);
}

void DailyBonusGridCell::PlayNewRewardEffects() {
    if (isNewReceivedReward && bounceEffect) bounceEffect->Play(true);
}

ENG_REFLECT {
    using C = DailyBonusGridCell;
    eng::Reflect<C>("DailyBonusGridCell")
        .Field("inEffect", &C::inEffect)
        .Field("bounceEffect", &C::bounceEffect)
        .Field("textDayNumberValue", &C::textDayNumberValue)
        .Field("imageDayReceivedBackground", &C::imageDayReceivedBackground)
        .Field("imageReceivedBackground", &C::imageReceivedBackground)
        .Field("imageDayNotReceivedBackground", &C::imageDayNotReceivedBackground)
        .Field("imageNotReceivedBackground", &C::imageNotReceivedBackground)
        .Field("imageDayNewReceivedBackground", &C::imageDayNewReceivedBackground)
        .Field("imageNewReceivedBackground", &C::imageNewReceivedBackground)
        .Field("imageForeground", &C::imageForeground)
        .Field("textRewardValue", &C::textRewardValue)
        .Field("isNewReceivedReward", &C::isNewReceivedReward);
}
