/*
 * Runs the popup from a queue. SetRewards fills rewardsToShow before the push, ViewDidAppear
 * starts ShowNextRewardRoutine, and every run moves the front item into singleRewardToShow and
 * onto the other panel, until OnOkButtonClick finds the queue empty and pops the view. Ad
 * availability runs beside this: AskAdAvailability requests it, SetAdAvailability stores the
 * answer and judges both ad buttons again, and a watched video closes the popup and asks
 * RewardManager for a further grant. The static RewardManager::ShouldShowDoubleRewardsButton
 * decides which of the two buttons may appear.
 */
#include "economy/rewards/RewardViewController.h"

#include "app/Constants.h"
#include "data/DataStoreModels.h"
#include "data/MGLocalization.h"
#include "data/ParsedDataSheet.h"
#include "economy/rewards/RewardManager.h"
#include "economy/store/PackHighlightEffect.h"
#include "economy/store/PackIcons.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/data/NumberParse.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "profile/ProfileLinks.h"
#include "race/GameController.h"
#include "services/CrashReporterEvents.h"
#include "services/NubraAds.h"
#include "services/VLEvents.h"
#include "ui_framework/MGEffectsGroup.h"
#include "ui_framework/MGNavigationController.h"

namespace {

constexpr const char* kSource = "RewardViewController";

void PlayAll(const std::vector<MGGUI::MGEffectsGroup*>& groups) {
    for (MGGUI::MGEffectsGroup* g : groups)
        if (g) g->Play(true);
}

// Existence is tested before Instance() is called, so callers get null while there is no
// RewardManager and have to check for it.
RewardManager* Engine() {
    return SingleSceneSingleton<RewardManager>::Exists() ? RewardManager::Instance() : nullptr;
}

// Only an amount can be granted twice: the doubled bundle is that amount again.
bool IsAmountItem(const SingleReward& item) {
    int32_t amount = 0;
    bool amountType = item.rewardType == Constants::C_DIAMOND || item.rewardType == Constants::C_GOLD ||
                      item.rewardType == Constants::C_XP || item.rewardType == Constants::C_SCORE;
    // The value must parse as a number above zero: a C_GOLD item with "50" passes, "0" or "-5"
    // fails, and a character or pack fails whatever its value.
    return amountType && eng::Str::TryParseInt(item.rewardValue, amount) && amount > 0;
}

}  // namespace

// The two ad buttons exclude each other: this one needs ShouldShowDoubleRewardsButton off, the
// doubling one needs it on. A wheel that was itself a spin-again gives no further spin, and a
// stored wheel identifier is required because OnHasWatchedAdForSpinAgain passes it to Reward.
bool RewardViewController::IsAllowedToShowSpinAgainButton() const {
    RewardManager* m = Engine();
    return isAdAvailable && m && !m->LastPrizeWheelWasSpinAgainSpinner && !m->LastPrizeWheelIdentifer.empty() &&
           m->PrizewheelRewardedIndexes.empty() && !RewardManager::ShouldShowDoubleRewardsButton;
}

bool RewardViewController::IsAllowedToShowDoubleRewardsButton() const {
    // The switch belongs to the special offer's gift popup, and only an amount can be doubled.
    const SingleReward* item = DoubledItem();
    return isAdAvailable && RewardManager::ShouldShowDoubleRewardsButton && source_ == RewardSource::SpecialOffer &&
           item && IsAmountItem(*item);
}

// Until the first SetReward, singleRewardToShow is blank, so an early availability answer is
// judged by the front of the queue; afterwards the item on screen counts. The result is null when
// there is neither, and it points into this object's own members, so it must not be kept across a
// change of the queue.
const SingleReward* RewardViewController::DoubledItem() const {
    if (!singleRewardToShow.rewardType.empty()) return &singleRewardToShow;
    return rewardsToShow.empty() ? nullptr : &rewardsToShow.front();
}

// Has to run before ViewDidAppear, which pops the popup at once if the queue is empty. IAP and
// Purchase get the item-received title and hide both descriptions; other sources get the reward
// title and show them.
void RewardViewController::SetRewards(RewardSource source, const std::vector<SingleReward>& rewards) {
    source_ = source;
    bool purchase = source == RewardSource::IAP || source == RewardSource::Purchase;
    if (eng::Text* title = textRewardTitle.Get())
        title->SetText(MGLocalization::GetTranslation(purchase ? "common_item_received_title_txt"
                                                               : "common_reward_title_txt"));
    if (eng::Text* one = textRewardDescriptionOne.Get()) one->gameObject()->SetActive(!purchase);
    if (eng::Text* two = textRewardDescriptionTwo.Get()) two->gameObject()->SetActive(!purchase);
    // An empty list does not clear the queue; rewardsToShow keeps what it held.
    if (!rewards.empty()) rewardsToShow = rewards;
    // Blanking this keeps DoubledItem from answering with an item of an earlier showing.
    singleRewardToShow = SingleReward();
}

void RewardViewController::ViewWillAppear(bool animated) {
    MGViewController::ViewWillAppear(animated);
    // Drops an answer left from an earlier showing and hides both ad buttons until a new one
    // arrives.
    SetAdAvailability(false);
    PackHighlightEffect::SetHighlightEffect(false);
    // Each showing starts with both panels out of sight; the first change brings one in.
    if (rewardPanelOne.panelObject) rewardPanelOne.panelObject->SetActive(false);
    if (rewardPanelTwo.panelObject) rewardPanelTwo.panelObject->SetActive(false);
}

void RewardViewController::ViewDidAppear(bool animated) {
    MGViewController::ViewDidAppear(animated);
    // SetReward raises this when a prize wheel item comes up. OnApplicationFocus reads it; the
    // spin button's own visibility does not depend on it.
    allowedToShowSpinAgainButton = false;
    if (rewardsToShow.empty()) {
        if (MGGUI::MGNavigationController* nc = NavigationController()) nc->PopViewController(true);
        return;
    }
    if (GameController::ShouldShowRewardAds()) AskAdAvailability();
    StartRoutine(ShowNextRewardRoutine());
    VLEvents::SetCurrentScreen("Reward Popup");
}

void RewardViewController::ViewDidDisappear(bool animated) {
    // Switches back on the highlight that ViewWillAppear switched off, so the two calls must stay
    // paired.
    PackHighlightEffect::SetHighlightEffect(true);
    // The gift popup closed, by whatever path: the offer to double it ends with it.
    if (source_ == RewardSource::SpecialOffer) RewardManager::ShouldShowDoubleRewardsButton = false;
    MGViewController::ViewDidDisappear(animated);
}

void RewardViewController::AskAdAvailability() {
    // The answer may come after this controller is gone, so the lambda holds a Ref and tests it
    // before use.
    eng::Ref<RewardViewController> self(this);
    NubraAds::RequestAvailable(enumAdType::RewardVideo, [self](bool available) {
        if (self) self->SetAdAvailability(available);
    });
}

void RewardViewController::SetAdAvailability(bool available) {
    isAdAvailable = available;
    // Visibility is set even while the view is inactive, but the entrance effects start only when
    // it is active in the hierarchy.
    bool active = gameObject() && gameObject()->activeInHierarchy();
    if (eng::SceneObject* spin = buttonSpinAgain.panelObject) {
        bool show = IsAllowedToShowSpinAgainButton();
        spin->SetActive(show);
        if (show && active) StartRoutine(ShowButtonSpinAgainEffects());
    }
    if (eng::SceneObject* twice = doublerewardParentObj) {
        bool show = IsAllowedToShowDoubleRewardsButton();
        twice->SetActive(show);
        if (show && active) StartRoutine(ShowButtonDoubleRewardEffects());
    }
}

eng::Routine RewardViewController::ShowButtonSpinAgainEffects() {
    // The button has just been activated by SetAdAvailability; its effects follow one frame later.
    co_await eng::NextFrame{};
    PlayAll(buttonSpinAgain.inEffects);
}

eng::Routine RewardViewController::ShowButtonDoubleRewardEffects() {
    co_await eng::NextFrame{};
    PlayAll(doublerewardInEffects);
}

void RewardViewController::OnOkButtonClick() {
    // Taps are ignored until ShowNextRewardRoutine has finished, so two changes cannot overlap.
    // With two queued items, ViewDidAppear shows the first, the first accepted tap shows the
    // second, and the next one pops the view.
    if (isShowingRewardAnimation || !NavigationController()) return;
    if (!rewardsToShow.empty()) {
        StartRoutine(ShowNextRewardRoutine());
        return;
    }
    PlayAll(currentRewardPanel == 1 ? rewardPanelOne.outEffects : rewardPanelTwo.outEffects);
    NavigationController()->PopViewController(true);
}

eng::Routine RewardViewController::ShowNextRewardRoutine() {
    isShowingRewardAnimation = true;
    // Bound before SetReward switches currentRewardPanel, so it goes on naming the old panel. From
    // the initial 0, panel two counts as leaving but is hidden, and the first item lands on panel
    // one; the second item goes to panel two, the third back to one.
    RewardPanel& leaving = currentRewardPanel == 1 ? rewardPanelOne : rewardPanelTwo;
    if (leaving.panelObject && leaving.panelObject->activeSelf()) {
        if (leaving.outEffects.empty())
            leaving.panelObject->SetActive(false);
        else
            PlayAll(leaving.outEffects);
    }
    if (!rewardsToShow.empty()) SetReward(rewardsToShow.front());
    // Chosen again because SetReward has switched the number. If the queue was empty nothing was
    // switched, and this is the same panel as the leaving one, which the check after the wait then
    // keeps visible.
    RewardPanel& coming = currentRewardPanel == 1 ? rewardPanelOne : rewardPanelTwo;
    if (coming.panelObject) coming.panelObject->SetActive(true);
    PlayAll(coming.inEffects);
    co_await eng::WaitRealSeconds{kChangeSeconds};
    // Its out effects have run by now: the old panel leaves the stage.
    if (&leaving != &coming && leaving.panelObject) leaving.panelObject->SetActive(false);
    isShowingRewardAnimation = false;
}

// Fills the panel not in use and takes the item off the queue. ShowNextRewardRoutine passes a
// reference to the queue's front element, so every read of reward must come before the erase at
// the end.
void RewardViewController::SetReward(const SingleReward& reward) {
    RewardPanel* panel = nullptr;
    if (currentRewardPanel == 1) {
        currentRewardPanel = 2;
        panel = &rewardPanelTwo;
    } else {
        currentRewardPanel = 1;
        panel = &rewardPanelOne;
    }
    if (reward.rewardType == Constants::C_PRIZEWHEEL) allowedToShowSpinAgainButton = true;
    std::string parameter = RewardManager::IconParameter(reward);
    eng::Image* image = panel->imageReward.Get();
    if (reward.rewardType == Constants::C_PACK) {
        // Five leading characters are cut off and the rest is read as the pack id: a
        // seven-character value leaves its last two, while five or fewer leave an empty string.
        // The shortened value also goes to GetSprite.
        parameter = parameter.size() > 5 ? parameter.substr(5) : std::string();
        int32_t packId = 0;
        auto sheet = ProfileLinks::Sheet();
        const DataIAPPack* pack = sheet && sheet->IAPPacks && eng::Str::TryParseInt(parameter, packId)
                                      ? sheet->IAPPacks->GetById(packId)
                                      : nullptr;
        if (pack && image) PackIcons::UpdateMaterialOfImageWithPack(image, *pack);
    }
    std::shared_ptr<eng::Sprite> sprite = RewardManager::GetSprite(SpriteSize::Large, reward.rewardType, parameter);
    if (image) {
        if (sprite) {
            image->SetSprite(sprite);
            image->SetEnabled(true);
            float height = sprite->rect().height;
            // A character gets a fixed width but keeps its sprite's height: a 300 by 400 sprite is
            // laid out at 256 by 400 for a character and at 300 by 400 for other types.
            float width = reward.rewardType == Constants::C_CHARACTER ? 256.0f : sprite->rect().width;
            if (eng::RectTransform* rt = image->rectTransform()) rt->SetSizeDelta({width, height});
        } else {
            // No picture rather than an empty box.
            image->SetSprite(nullptr);
            image->SetEnabled(false);
        }
    }
    if (!sprite)
        eng::Log::Info(kSource, "Unable to get sprite! rewardType = " + reward.rewardType + ", rewardValue = " +
                                    reward.rewardValue + ", iconValue = " + parameter);
    if (eng::Text* label = panel->textRewardValue.Get()) label->SetText(RewardManager::AmountText(reward));
    // This copy must precede the erase, which destroys the element reward refers to. From here on
    // DoubledItem answers with this item.
    singleRewardToShow = reward;
    if (!rewardsToShow.empty()) rewardsToShow.erase(rewardsToShow.begin());
}

void RewardViewController::OnSpinAgainButtonClick() {
    if (!isAdAvailable) return;
    eng::Ref<RewardViewController> self(this);
    NubraAds::Show(enumAdType::RewardVideo, [self](bool success) {
        if (self) self->OnHasWatchedAdForSpinAgain(success);
    });
    // Logged when the video is requested, whatever result the callback later reports.
    CrashReporterEvents::LogShowVideoAdEvent("Spin Again Button");
    VLEvents::TrackShowVideoAdEvent("Spin Again Button");
    PlayAll(buttonSpinAgain.outEffects);
    if (buttonSpinAgain.panelObject) buttonSpinAgain.panelObject->SetActive(false);
}

void RewardViewController::OnHasWatchedAdForSpinAgain(bool success) {
    SetAdAvailability(false);
    if (success) {
        if (MGGUI::MGNavigationController* nc = NavigationController()) nc->PopViewController(true);
        RewardManager* m = Engine();
        if (!m) return;
        // Copied first because the member is cleared before Reward needs the name. While it is
        // empty, IsAllowedToShowSpinAgainButton stays false. After an unsuccessful video the
        // identifier is kept, so the button can return with the next availability answer.
        std::string wheel = m->LastPrizeWheelIdentifer;
        m->LastPrizeWheelIdentifer = "";
        m->Reward(RewardSource::SpinAgainPrizeWheel, "", wheel, "", nullptr, 0);
    }
    AskAdAvailability();
}

void RewardViewController::OnClickedDoubleRewardsButton() {
    CrashReporterEvents::LogShowVideoAdEvent("Double Reward Button");
    VLEvents::TrackShowVideoAdEvent("Double Reward Button");
    eng::Ref<RewardViewController> self(this);
    NubraAds::Show(enumAdType::RewardVideo, [self](bool success) {
        if (self) self->OnHasWatchedAdForDoubleRewards(success);
    });
}

void RewardViewController::OnHasWatchedAdForDoubleRewards(bool success) {
    SetAdAvailability(false);
    if (success) {
        // Taken by value before the pop, so a later SetRewards on this controller cannot change
        // what is granted.
        SingleReward item = singleRewardToShow;
        if (MGGUI::MGNavigationController* nc = NavigationController()) nc->PopViewController(true);
        RewardManager* m = Engine();
        if (!m) return;
        RewardManager::ShouldShowDoubleRewardsButton = false;
        // Tested again because the player may have moved on to another item since the button was
        // judged.
        if (IsAmountItem(item))
            m->Reward(RewardSource::RewardDoubler, DataReward(item), "Double Reward Button", "", nullptr, 0);
        else
            eng::Log::Error(kSource, "Only an amount can be doubled; \"" + item.rewardType + "\" is not granted again");
    }
    AskAdAvailability();
}

void RewardViewController::OnApplicationFocus(bool focused) {
    // Asks again when the player returns to the game, but only if a prize wheel item has come up
    // in this showing and no ad is known to be available.
    if (!isAdAvailable && GameController::ShouldShowRewardAds() && focused && allowedToShowSpinAgainButton &&
        gameObject() && gameObject()->activeInHierarchy())
        StartRoutine(ReFocusAdAvailable());
}

eng::Routine RewardViewController::ReFocusAdAvailable() {
    co_await eng::WaitRealSeconds{kRefocusSeconds};
    // Read again because the setting may have changed during the wait.
    if (GameController::ShouldShowRewardAds()) AskAdAvailability();
}

// Registers the panels, texts, effects and the three button handlers by name. The queue, the
// current panel and the flags are left out, being state of the running popup.
ENG_REFLECT {
    eng::Reflect<RewardViewController::RewardPanel>("RewardViewController.RewardPanel")
        .Field("inEffects", &RewardViewController::RewardPanel::inEffects)
        .Field("outEffects", &RewardViewController::RewardPanel::outEffects)
        .Field("panelObject", &RewardViewController::RewardPanel::panelObject)
        .Field("textRewardValue", &RewardViewController::RewardPanel::textRewardValue)
        .Field("imageReward", &RewardViewController::RewardPanel::imageReward);
    eng::Reflect<RewardViewController>("RewardViewController")
        .Base<MGGUI::MGViewController>()
        .Field("textRewardTitle", &RewardViewController::textRewardTitle)
        .Field("textRewardDescriptionOne", &RewardViewController::textRewardDescriptionOne)
        .Field("textRewardDescriptionTwo", &RewardViewController::textRewardDescriptionTwo)
        .Field("rewardPanelOne", &RewardViewController::rewardPanelOne)
        .Field("rewardPanelTwo", &RewardViewController::rewardPanelTwo)
        .Field("buttonSpinAgain", &RewardViewController::buttonSpinAgain)
        .Field("doublerewardParentObj", &RewardViewController::doublerewardParentObj)
        .Field("doublerewardInEffects", &RewardViewController::doublerewardInEffects)
        .Method("OnOkButtonClick", &RewardViewController::OnOkButtonClick)
        .Method("OnSpinAgainButtonClick", &RewardViewController::OnSpinAgainButtonClick)
        .Method("OnClickedDoubleRewardsButton", &RewardViewController::OnClickedDoubleRewardsButton);
}
