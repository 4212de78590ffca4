#pragma once
// One gift panel of the special offer after a race: the gift's picture and amount and its price in
// gold or diamonds (widget references set with the scene).

#include <memory>
#include <string>

#include "data/DataEnums.h"
#include "engine/core/SceneObject.h"

namespace eng {
class Image;
class Sprite;
class Text;
}  // namespace eng
struct Currency;
struct SingleReward;

struct GiftPanel {
    eng::Ref<eng::SceneObject> ParentObj;
    SpecialOfferTier GiftTierType = SpecialOfferTier::None;
    eng::Ref<eng::Image> RewardImg, CostImg;
    eng::Ref<eng::Text> AmountText, CostText;
    eng::Ref<eng::SceneObject> WatchAdsButton;
    std::shared_ptr<eng::Sprite> diamondIconSprite, goldIconSprite;
    std::string RewardType;

    void SetSpriteValues(std::shared_ptr<eng::Sprite> diamondIcon, std::shared_ptr<eng::Sprite> goldIcon);
    void SetReward(const SingleReward& currentReward);
    void SetNoAdsCurrencyValues(const Currency& currency);
};
