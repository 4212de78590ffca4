/*
 * Shows one granted item with a large picture and its amount, and sends the player on to the level
 * selection. SetReward fills the picture and label from the reward; Race stores the latest
 * unlocked level and its world in the profile and then pops the screen. The pack highlight is
 * switched off before the screen appears and on again after it has gone.
 */
#include "economy/rewards/FreeRewardViewController.h"

#include "app/Constants.h"
#include "app/InterfaceComponents.h"
#include "data/DataLevelModel.h"
#include "data/ParsedDataSheet.h"
#include "economy/rewards/RewardManager.h"
#include "economy/store/PackHighlightEffect.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "profile/PlayerData.h"
#include "profile/ProfileLinks.h"
#include "services/VLEvents.h"
#include "services/VLScreenNames.h"
#include "ui_framework/MGNavigationController.h"

namespace {
constexpr const char* kSource = "FreeRewardViewController";
}

void FreeRewardViewController::SetReward(const SingleReward& reward) {
    rewardToShow = reward;
    std::string parameter = RewardManager::IconParameter(reward);
    // A pack's icon parameter drops its first five characters, so "abcdeXYZ" becomes "XYZ". The
    // length test matters because substr throws when its start lies beyond the end; five
    // characters or fewer give an empty parameter.
    if (reward.rewardType == Constants::C_PACK) parameter = parameter.size() > 5 ? parameter.substr(5) : std::string();
    std::shared_ptr<eng::Sprite> sprite = RewardManager::GetSprite(SpriteSize::Large, reward.rewardType, parameter);
    if (eng::Image* image = imageReward.Get()) {
        image->SetSprite(sprite);
        // The image takes on the sprite's own size so the picture isn't stretched. Without a
        // sprite the earlier size stays, though the old picture has already been replaced.
        if (sprite) {
            if (eng::RectTransform* rt = image->rectTransform())
                rt->SetSizeDelta({sprite->rect().width, sprite->rect().height});
        }
    }
    // A missing picture is only logged; the amount below is still shown.
    if (!sprite)
        eng::Log::Info(kSource, "Unable to get sprite! rewardType = " + reward.rewardType +
                                    ", rewardValue = " + reward.rewardValue + ", iconValue = " + parameter);
    if (eng::Text* label = textRewardValue.Get()) label->SetText(RewardManager::AmountText(reward));
}

void FreeRewardViewController::Race() {
    eng::AudioSystem& audio = eng::AudioSystem::Ensure();
    // Played at the listener's own position, the sound has no distance to fade over; without a
    // listener it is played with no position.
    if (eng::AudioListener* listener = AudioListenerUtil::Get())
        audio.PlaySfxAt("sfx_gui_levelstart", listener->transform()->position());
    else
        audio.PlaySfx("sfx_gui_levelstart");
    // The selection goes into the profile before the pop, so it is in place when the next screen
    // comes up.
    if (PlayerData* profile = ProfileLinks::Profile()) {
        int level = profile->LevelScores.GetLastUnlockedLevelBasedOnPlayerLevelAndScores();
        profile->selectedLevelIndex = level;
        auto sheet = ProfileLinks::Sheet();
        // The world is derived from the same level so that the two indexes agree; without level
        // data the old world index stays.
        if (sheet && sheet->Levels) profile->selectedWorldIndex = sheet->Levels->GetWorldIndexForLevelIndex(level);
    }
    if (MGGUI::MGNavigationController* nav = NavigationController()) nav->PopViewController(true);
}

void FreeRewardViewController::ViewWillAppear(bool animated) {
    MGViewController::ViewWillAppear(animated);
    PackHighlightEffect::SetHighlightEffect(false);
}

void FreeRewardViewController::ViewDidAppear(bool animated) {
    MGViewController::ViewDidAppear(animated);
    VLEvents::SetCurrentScreen(VLScreenNames::FreeReward);
}

void FreeRewardViewController::ViewDidDisappear(bool animated) {
    MGViewController::ViewDidDisappear(animated);
    PackHighlightEffect::SetHighlightEffect(true);
}

ENG_REFLECT {
    using F = FreeRewardViewController;
    eng::Reflect<F>("FreeRewardViewController")
        .Base<MGGUI::MGViewController>()
        .Field("textRewardValue", &F::textRewardValue)
        .Field("imageReward", &F::imageReward)
        .Method("Race", &F::Race);
}
