/*
 * Fills one gift panel: picture and amount for the reward, icon and number for its price.
 * SetSpriteValues hands over the two currency icons and has to come before SetNoAdsCurrencyValues,
 * which picks one of them by currency type. SetReward depends on neither. A widget reference that
 * resolves to nothing is skipped.
 */
#include "economy/offers/GiftPanel.h"

#include "data/DataReward.h"
#include "economy/rewards/RewardManager.h"
#include "engine/core/Reflection.h"
#include "engine/data/NumberParse.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

void GiftPanel::SetSpriteValues(std::shared_ptr<eng::Sprite> diamondIcon, std::shared_ptr<eng::Sprite> goldIcon) {
    diamondIconSprite = std::move(diamondIcon);
    goldIconSprite = std::move(goldIcon);
}

void GiftPanel::SetReward(const SingleReward& currentReward) {
    RewardType = currentReward.rewardType;
    int32_t amount = 0;
    bool isAmount = eng::Str::TryParseInt(currentReward.rewardValue, amount);
    // A numeric value is a quantity, so the picture is looked up by type: type "gold" with value
    // "500" shows the text "500". A value that is no number is itself the lookup key, and the
    // amount stays blank.
    std::string parameter = isAmount ? currentReward.rewardType : currentReward.rewardValue;
    if (eng::Image* image = RewardImg.Get())
        image->SetSprite(RewardManager::GetSprite(SpriteSize::Large, currentReward.rewardType, parameter));
    if (eng::Text* text = AmountText.Get())
        text->SetText(parameter == currentReward.rewardType ? std::to_string(amount) : std::string());
}

void GiftPanel::SetNoAdsCurrencyValues(const Currency& currency) {
    std::shared_ptr<eng::Sprite> icon;
    switch (currency.TypeEnum()) {
        case CurrencyType::Diamonds: icon = diamondIconSprite; break;
        case CurrencyType::Gold: icon = goldIconSprite; break;
        default: break;
    }
    if (eng::Image* image = CostImg.Get()) {
        // The native size is applied only when a different, non-null icon arrives, so a repeated
        // call with the same currency leaves the widget's size alone.
        bool changed = image->sprite() != icon;
        image->SetSprite(icon);
        if (changed && icon) image->SetNativeSize();
    }
    if (eng::Text* text = CostText.Get()) text->SetText(std::to_string(currency.Amount));
}

ENG_REFLECT {
    eng::Reflection::Enum<SpecialOfferTier>("SpecialOfferTier", rttr::value("None", SpecialOfferTier::None),
                                            rttr::value("Tier1", SpecialOfferTier::Tier1),
                                            rttr::value("Tier2", SpecialOfferTier::Tier2),
                                            rttr::value("Tier3", SpecialOfferTier::Tier3));
    eng::Reflect<GiftPanel>("GiftPanel")
        .Field("ParentObj", &GiftPanel::ParentObj)
        .Field("GiftTierType", &GiftPanel::GiftTierType)
        .Field("RewardImg", &GiftPanel::RewardImg)
        .Field("CostImg", &GiftPanel::CostImg)
        .Field("AmountText", &GiftPanel::AmountText)
        .Field("CostText", &GiftPanel::CostText)
        .Field("WatchAdsButton", &GiftPanel::WatchAdsButton);
}
