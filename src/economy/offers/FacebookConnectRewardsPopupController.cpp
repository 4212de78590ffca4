/*
 * Fills the popup's prepared containers with the Facebook reward row from the data sheet whenever
 * the view is about to appear. RewardManager supplies the icon for each reward, and containers
 * without a reward are hidden.
 */
#include "economy/offers/FacebookConnectRewardsPopupController.h"

#include "app/Constants.h"
#include "data/DataReward.h"
#include "data/ParsedDataSheet.h"
#include "economy/rewards/RewardManager.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/data/NumberParse.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "race/GameController.h"

void FacebookConnectRewardsPopupController::ViewWillAppear(bool animated) {
    MGViewController::ViewWillAppear(animated);
    SetFacebookRewards();
}

void FacebookConnectRewardsPopupController::SetFacebookRewards() {
    auto sheet = GameController::DataSheet();
    const std::vector<SingleReward>* items =
        sheet && sheet->Rewards ? sheet->Rewards->GetSingleRewardCollectionById(kRewardsRow) : nullptr;
    size_t count = items ? items->size() : 0;
    size_t i = 0;
    // Stops at the shorter of the two lists, and i carries on into the hiding loop below. Two
    // rewards and four containers fill 0 and 1 and hide 2 and 3; a missing sheet or row hides them
    // all.
    for (; i < count && i < rewardContainers.size(); ++i) {
        const SingleReward& item = (*items)[i];
        FacebookRewardContainer& c = rewardContainers[i];
        std::string parameter = RewardManager::IconParameter(item);
        auto sprite = RewardManager::GetSprite(SpriteSize::Small, item.rewardType, parameter);
        if (eng::Image* image = c.icon.Get()) {
            image->SetSprite(sprite);
            // Native size comes from the sprite, so without one the image keeps its size.
            if (sprite) image->SetNativeSize();
        }
        if (!sprite)
            eng::Log::Info("FacebookConnectRewardsPopupController", "Unable to get sprite! rewardType = " +
                                                                        item.rewardType + ", rewardValue = " +
                                                                        item.rewardValue + ", iconValue = " + parameter);
        int32_t amount = 0;
        // A number shows only when the icon parameter is the reward type itself, the type is not a
        // prize wheel and the value parses: "500" then shows as 500, while a value that is an
        // identifier leaves the text empty.
        bool showsAmount = parameter == item.rewardType && item.rewardType != Constants::C_PRIZEWHEEL &&
                           eng::Str::TryParseInt(item.rewardValue, amount);
        if (eng::Text* t = c.amount.Get()) t->SetText(showsAmount ? std::to_string(amount) : std::string());
        // Switched on again because an earlier appearance may have hidden it.
        if (eng::SceneObject* o = c.mainContainer.Get()) o->SetActive(true);
    }
    for (; i < rewardContainers.size(); ++i)
        if (eng::SceneObject* o = rewardContainers[i].mainContainer.Get()) o->SetActive(false);
}

ENG_REFLECT {
    using F = FacebookConnectRewardsPopupController;
    using C = F::FacebookRewardContainer;
    eng::Reflect<C>("FacebookConnectRewardsPopupController.FacebookRewardContainer")
        .Field("mainContainer", &C::mainContainer)
        .Field("icon", &C::icon)
        .Field("amount", &C::amount);
    eng::Reflect<F>("FacebookConnectRewardsPopupController")
        .Base<PopupViewController>()
        .Field("rewardContainers", &F::rewardContainers);
}
