/*
 * Puts the daily challenge's top prizes on screen in three places that share the LeagueReward
 * lookup. The promotion screen and the prize-table popup show ranks 1 to 3 of
 * DailyChallengeController::League, read afresh on each appearance. The first-prize picture
 * instead follows the highest unlocked league, so it listens to level changes and loads its sprite
 * through a callback. It remembers the prize last handled in lastSetReward, which keeps repeated
 * updates from loading the same picture again.
 */
#include "online/screens/DailyChallengePrizeScreens.h"

#include "app/IdentifierUtil.h"
#include "app/ResourceLoader.h"
#include "app/UIExtensions.h"
#include "data/DataCharacterModel.h"
#include "data/DataDailyChallengeModels.h"
#include "data/DataRideModel.h"
#include "data/ParsedDataSheet.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "online/DailyChallengeController.h"
#include "online/screens/DailyChallengeRewardTableViewHandler.h"
#include "online/screens/DailyChallengeScreenLinks.h"
#include "profile/PlayerData.h"
#include "profile/PlayerExperienceModel.h"
#include "race/GameController.h"
#include "services/VLEvents.h"
#include "ui_framework/MGNavigationController.h"

namespace {
// Returns null while the data sheet or its reward table is absent; UpdateImages checks for that,
// and ShowLeagueTopPrizes hands the null on to SetHeaderPrize.
const DataReward* LeagueReward(int rank, DailyChallengeLeague league) {
    auto sheet = GameController::DataSheet();
    if (!sheet || !sheet->DailyChallengeRewards) return nullptr;
    return sheet->DailyChallengeRewards->GetRewardByRankAndLeague(rank, league);
}

// False during a transition or while another screen lies on top, so a second tap on a button
// cannot act while the first one is still closing the screen.
bool IsTopScreen(MGGUI::MGViewController* screen) {
    MGGUI::MGNavigationController* nav = screen->NavigationController();
    return nav && !nav->IsInTransition() && nav->TopViewController() == screen;
}
}  // namespace

void ShowLeagueTopPrizes(DailyChallengeLeague league, DailyPrizeObject& first, DailyPrizeObject& second,
                         DailyPrizeObject& third) {
    first.SetHeaderPrize(LeagueReward(1, league));
    second.SetHeaderPrize(LeagueReward(2, league));
    third.SetHeaderPrize(LeagueReward(3, league));
}

// ---------------------------------------------------------------- first-prize picture
void DailyChallengePrizeShowController::Start() {
    // The subscription lasts until OnDestroy, so level changes also arrive while the object is
    // disabled. The Ref lets the handler notice that the component is gone.
    eng::Ref<DailyChallengePrizeShowController> self(this);
    subscription_ = PlayerExperienceModel::onUserLevelDataUpdated.Subscribe([self](int level, float progress) {
        if (self) self->OnPlayerLevelUpdate(level, progress);
    });
    UpdateImages();
}

void DailyChallengePrizeShowController::OnEnable() { UpdateImages(); }

void DailyChallengePrizeShowController::OnDestroy() {
    if (subscription_) PlayerExperienceModel::onUserLevelDataUpdated.Unsubscribe(*subscription_);
    subscription_.reset();
}

// The reported level is not needed, because UpdateImages asks the data sheet for the highest
// unlocked league itself.
void DailyChallengePrizeShowController::OnPlayerLevelUpdate(int, float) { UpdateImages(); }

void DailyChallengePrizeShowController::UpdateImages() {
    auto sheet = GameController::DataSheet();
    if (!sheet || !sheet->DailyChallengeLeagues) return;
    const DataReward* reward = LeagueReward(1, sheet->DailyChallengeLeagues->GetHighestUnlockedLeague());
    // Level-ups within one league, and leagues with the same first prize, end here without
    // touching the images.
    if (!reward || reward->otherPrizes == lastSetReward) return;
    // Both pictures go dark first, since the new prize may be a ride where the old one was a
    // character. The matching one comes back only when its sprite has arrived.
    if (characterImage) characterImage->gameObject()->SetActive(false);
    if (rideImage) rideImage->gameObject()->SetActive(false);
    if (reward->HasOtherPrize()) {
        std::string id = FirstPrizeIdentifier(reward->otherPrizes);
        bool isCharacter = IdentifierUtil::IsCharacterId(id), isRide = IdentifierUtil::IsRideId(id);
        std::string path;
        MaterialOverrideType material = MaterialOverrideType::None;
        eng::Image* target = nullptr;
        // The kind of id decides the table for path and material as well as the image that shows
        // it. An id of neither kind leaves target null, and both pictures stay hidden.
        if (isCharacter && sheet->Characters) {
            path = sheet->Characters->GetSmallImagePath(id);
            material = sheet->Characters->GetOverrideMaterialForIdentfier(id);
            target = characterImage.Get();
        } else if (isRide && sheet->Rides) {
            path = sheet->Rides->GetSmallImagePath(id);
            material = sheet->Rides->GetOverrideMaterialForIdentfier(id);
            target = rideImage.Get();
        }
        if (target && !path.empty()) {
            // The load may finish after the image was destroyed, so the callback captures a Ref
            // instead of the raw pointer and checks it.
            eng::Ref<eng::Image> image(target);
            ResourceLoader::Instance()->LoadSprite(path, [image, material](const std::shared_ptr<eng::Sprite>& sprite) {
                eng::Image* img = image.Get();
                if (!img) return;
                UIExtensions::UpdateMaterialOnImage(img, material);
                img->SetSprite(sprite);
                // A load that yields no sprite keeps the object hidden instead of showing an empty
                // image.
                img->gameObject()->SetActive(sprite != nullptr);
            });
        }
    }
    // Recorded when the load is requested, not when it completes, so an OnEnable in between does
    // not start a second load.
    lastSetReward = reward->otherPrizes;
}

// ---------------------------------------------------------------- promotion screen
void DailyChallengePromoViewController::ViewWillAppear(bool animated) {
    MGViewController::ViewWillAppear(animated);
    // Filled before the screen is visible, so the prizes of an earlier league do not show up
    // first.
    ShowLeagueTopPrizes(DailyChallengeController::League, firstprize, secondprize, thirdprize);
}

void DailyChallengePromoViewController::ViewDidAppear(bool animated) {
    MGViewController::ViewDidAppear(animated);
    VLEvents::SetCurrentScreen("Daily Challenge Promo");
}

void DailyChallengePromoViewController::OnClickedRaceButton() {
    ::PlayerData* p = GameController::PlayerData();
    // The target is stored in the profile before either route to the main menu is taken. Clearing
    // the second token drops a follow-up target left from an earlier navigation.
    if (p) {
        p->navigateToToken = NavigateToType::DailyChallenge;
        p->navigateToTokenTwo = NavigateToType::None;
    }
    // Prefers going back to the existing main menu. Loading the menu scene is the fallback when
    // that object is absent or the link reports false.
    if (mainmenuViewController && DailyChallengeScreenLinks::Get().PopToRootAndNavigate(mainmenuViewController.Get()))
        return;
    if (GameController* flow = GameController::Instance()) flow->LoadMainMenuScene(false, true, true);
}

// ---------------------------------------------------------------- prize-table popup
void DailyChallengeRewardsPopupViewController::ViewWillAppear(bool animated) {
    MGViewController::ViewWillAppear(animated);
    UpdateHeader();
}

void DailyChallengeRewardsPopupViewController::ViewDidAppear(bool animated) {
    MGViewController::ViewDidAppear(animated);
    // The header is set before the popup appears, while the table rows are reloaded only once it
    // is on screen.
    UpdateTable();
    VLEvents::SetCurrentScreen("Daily Challenge Rewards");
}

void DailyChallengeRewardsPopupViewController::UpdateHeader() {
    DailyChallengeLeague league = DailyChallengeController::League;
    ShowLeagueTopPrizes(league, firstprize, secondprize, thirdprize);
    if (eng::Image* header = headerImageObject.Get()) {
        // Only Silver and Bronze have headers of their own; Gold, Diamond and Expert share the
        // gold one.
        header->SetSprite(league == DailyChallengeLeague::Silver   ? silverHeaderSprite
                          : league == DailyChallengeLeague::Bronze ? bronzeHeaderSprite
                                                                   : goldHeaderSprite);
    }
}

void DailyChallengeRewardsPopupViewController::UpdateTable() {
    if (DailyChallengeRewardTableViewHandler* h = dailychallengerewardTableviewHandler.Get()) h->ReloadData();
}

void DailyChallengeRewardsPopupViewController::OnClickedBackButton() {
    if (IsTopScreen(this)) Back();
}

ENG_REFLECT {
    using S = DailyChallengePrizeShowController;
    eng::Reflect<S>("DailyChallengePrizeShowController")
        .Field("characterImage", &S::characterImage)
        .Field("rideImage", &S::rideImage);
    using P = DailyChallengePromoViewController;
    eng::Reflect<P>("DailyChallengePromoViewController")
        .Base<MGGUI::MGViewController>()
        .Field("firstprize", &P::firstprize)
        .Field("secondprize", &P::secondprize)
        .Field("thirdprize", &P::thirdprize)
        .Field("mainmenuViewController", &P::mainmenuViewController)
        .Method("OnClickedRaceButton", &P::OnClickedRaceButton);
    using R = DailyChallengeRewardsPopupViewController;
    eng::Reflect<R>("DailyChallengeRewardsPopupViewController")
        .Base<MGGUI::MGViewController>()
        .Field("dailychallengerewardTableviewHandler", &R::dailychallengerewardTableviewHandler)
        .Field("firstprize", &R::firstprize)
        .Field("secondprize", &R::secondprize)
        .Field("thirdprize", &R::thirdprize)
        .Field("headerImageObject", &R::headerImageObject)
        .Field("bronzeHeaderSprite", &R::bronzeHeaderSprite)
        .Field("silverHeaderSprite", &R::silverHeaderSprite)
        .Field("goldHeaderSprite", &R::goldHeaderSprite)
        .Method("OnClickedBackButton", &R::OnClickedBackButton);
}
