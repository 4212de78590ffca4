#pragma once
// The daily challenge's screen in the main menu: the league's tabs, header and title, the time left
// of the challenge day, the league's three top prizes, yesterday's three best players, the day's
// ranking list, and the ways into a race: matchmaking, or racing or watching a listed player's ghost.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/DataEnums.h"
#include "online/screens/DailyChallengeCellData.h"
#include "online/screens/DailyChallengeLeagueWidgets.h"
#include "online/screens/DailyPrizeObject.h"
#include "ui_framework/MGViewController.h"

namespace eng {
class Image;
class Sprite;
class Text;
}  // namespace eng
enum class DailyChallengeState : int32_t;
class DailyChallengeTableViewHandler;
class DailyChallengeRewardsPopupViewController;
class PopupReplayViewController;

class DailyChallengeViewController : public MGGUI::MGViewController {
public:
    struct YesterdayTopPlayerEntry {
        eng::Ref<eng::SceneObject> parentObj, playerlevelParentObj;
        eng::Ref<eng::Text> playerName, playerLevel;
    };
    static constexpr size_t kMaxWinnerNameLength = 15;
    static constexpr size_t kCutWinnerNameLength = 10;

    DailyChallengeViewController() { SetFrameCallbacks(eng::kUpdate); }

    eng::Ref<DailyChallengeTableViewHandler> dailychallengeTableviewHandler;
    eng::Ref<eng::Text> titleText, timeleftText;
    eng::Ref<eng::SceneObject> timeleftParentObject;
    DailyPrizeObject firstprize, secondprize, thirdprize;
    eng::Ref<eng::Text> leagueIsLowerText, requiredLevelForLeagueText, notificationPlayerLevelText;
    eng::Ref<eng::Image> headerImageObject;
    std::shared_ptr<eng::Sprite> bronzeHeaderSprite, silverHeaderSprite, goldHeaderSprite;
    eng::Ref<eng::SceneObject> loadingButton;
    eng::Ref<eng::SceneObject> raceButtonParentObject, notificationContainerObject, previousWinnersParentObj, tabsParentObj;
    std::vector<LeagueTabObject> leagueTabs, leagueIcons;
    std::vector<YesterdayTopPlayerEntry> yesterdayTopPlayers;
    // The ride selection screen (SelectionViewController) opened before a race.
    eng::Ref<MGGUI::MGViewController> selectionViewController;
    eng::Ref<DailyChallengeRewardsPopupViewController> dailychallengeRewardViewController;
    eng::Ref<PopupReplayViewController> nostatsReplayPopupViewController, replayPopupViewController;
    int32_t lastRemainingSeconds = 0;
    std::function<void()> externalBackButtonAction;
    bool hasOpenedReplayPopup = false;

    void ViewWillAppear(bool animated) override;
    void ViewDidAppear(bool animated) override;
    void ViewWillDisappear(bool animated) override;

    void OnClickedBronzeLeague();
    void OnClickedSilverLeague();
    void OnClickedGoldLeague();
    void OnClickedRaceButton();
    void OnClickedPrizesInfoButton();
    void OnClickedBackButton();

    void UpdateLoadingButton(DailyChallengeState state);
    void OpenMatchList();
    void CloseMatchList();
    void ClickedLeagueTab(DailyChallengeLeague league, bool forceUpdateValues);
    void UpdateValues();
    void StartDailyChallengeRace();
    void OnClickedShowReplayPopup(const DailyChallengeCellData& cellData);
    // A replay popup's choice that may race or watch: the popup's pending price is taken once the
    // ghost arrived and dropped when it did not.
    void OnReplayPopupChoice(PopupReplayViewController* popup, const std::string& userId, bool observe);
    void OnClickedRaceAgainstGhost(const std::string& userId);
    void OnClickedObserveGhost(const std::string& userId);
    void DownloadDailyChallengeDataIfValidGameVersion();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // A yesterday's winner's name as the entries show it: longer than 15 characters, the first 10 and "..".
    static std::string WinnerName(const std::string& name);

private:
    void UpdatePrizes();
    void UpdateTop3Players();
    void UpdateTabs();
    void UpdateNotificationAndLoadingTexts(bool overlay, bool unlocked, DailyChallengeLeague highest);
    void DownloadGhost(const std::string& userId, bool observe);
    bool IsTopScreen();

    std::optional<uint64_t> stateSubscription_;
    // The replay popup whose choice is waiting for its ghost.
    eng::Ref<PopupReplayViewController> payingPopup_;
};
