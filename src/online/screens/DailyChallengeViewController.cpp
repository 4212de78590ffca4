/*
 * Runs the daily challenge's main screen: league tabs, prizes, yesterday's winners, the countdown,
 * the ranking list and the ways into a race. Appearing checks the game version and then opens the
 * list on the highest unlocked league; a tab click changes the controller's shared League, which
 * UpdateValues reads to redraw everything. Races start either from the race button after
 * matchmaking or from a row's ghost, which is downloaded and paid for first. Answers arrive later
 * through callbacks, so these hold a Ref to the screen and test it before use.
 */
#include "online/screens/DailyChallengeViewController.h"

#include "app/Constants.h"
#include "app/PopupUtil.h"
#include "app/TimeToStringUtil.h"
#include "data/DataDailyChallengeModels.h"
#include "data/DataLinks.h"
#include "data/DataSettingsModel.h"
#include "data/MGLocalization.h"
#include "data/ParsedDataSheet.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Application.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "online/DailyChallengeController.h"
#include "online/dailychallenge/DailyChallengeLinks.h"
#include "online/screens/DailyChallengePrizeScreens.h"
#include "online/screens/DailyChallengeTableViewHandler.h"
#include "online/screens/PopupReplayViewController.h"
#include "profile/PlayerData.h"
#include "race/GameController.h"
#include "services/VLEvents.h"
#include "ui_framework/MGNavigationController.h"

namespace {
constexpr const char* kSrc = "DailyChallengeViewController";
// Show and Hide must be given the same name, or the waiting popup would stay open after the
// download.
constexpr const char* kDownloadingPopup = "downloading_match_with_x";

// Gives null without a data sheet, so callers have to test the result.
std::shared_ptr<DataDailyChallengeLeaguesModel> Leagues() {
    auto sheet = GameController::DataSheet();
    return sheet ? sheet->DailyChallengeLeagues : nullptr;
}

DailyChallengeLeague HighestUnlockedLeague() {
    auto leagues = Leagues();
    return leagues ? leagues->GetHighestUnlockedLeague() : DailyChallengeLeague::Bronze;
}

bool ExpertOnly() {
    auto sheet = GameController::DataSheet();
    return sheet && sheet->Settings && sheet->Settings->GetBool("dailychallenge_only_expert_mode");
}

// With no level hook installed the player counts as level 1.
int PlayerLevel() { return DataLinks::Get().playerLevel ? DataLinks::Get().playerLevel() : 1; }

// Asks Exists first, so Instance is called only when a controller is there. OnDestroy, Update and
// late callbacks come through here, as they may run when the controller is already gone.
DailyChallengeController* Controller() {
    return DailyChallengeController::Exists() ? DailyChallengeController::Instance() : nullptr;
}

void SetActive(const eng::Ref<eng::SceneObject>& o, bool active) {
    if (eng::SceneObject* s = o.Get()) s->SetActive(active);
}
}  // namespace

std::string DailyChallengeViewController::WinnerName(const std::string& name) {
    // Counted in characters, not bytes: a cut inside a character's UTF-8 bytes would show garbage.
    auto starts = [&name](size_t i) { return (static_cast<unsigned char>(name[i]) & 0xC0) != 0x80; };
    // Bytes and characters are tracked apart: in "aéb" characters start at bytes 0, 1 and 3, so
    // the count is 3 while the size is 4.
    size_t characters = 0, cutAt = name.size();
    for (size_t i = 0; i < name.size(); ++i) {
        if (!starts(i)) continue;
        // Tested before the count goes up, so cutAt is the byte where the first dropped character
        // starts. A name too short to reach the cut keeps cutAt at its full size.
        if (characters == kCutWinnerNameLength) cutAt = i;
        ++characters;
    }
    // The limit for shortening and the length kept are separate constants: a name is cut only when
    // it exceeds the first, and then shrinks to the second plus two dots.
    if (characters <= kMaxWinnerNameLength) return name;
    return name.substr(0, cutAt) + "..";
}

void DailyChallengeViewController::Awake() {
    MGViewController::Awake();
    eng::Ref<DailyChallengeViewController> self(this);
    if (DailyChallengeTableViewHandler* list = dailychallengeTableviewHandler.Get())
        list->OnClickedDownloadGhostButton = [self](const DailyChallengeCellData& row) {
            if (self) self->OnClickedShowReplayPopup(row);
        };
    // The subscription is kept because OnDestroy needs it to unsubscribe.
    if (DailyChallengeController* dc = DailyChallengeController::Instance())
        stateSubscription_ = dc->OnDailyChallengeStateUpdated.Subscribe([self](DailyChallengeState state) {
            if (self) self->UpdateLoadingButton(state);
        });
}

void DailyChallengeViewController::OnDestroy() {
    if (DailyChallengeController* dc = Controller(); dc && stateSubscription_)
        dc->OnDailyChallengeStateUpdated.Unsubscribe(*stateSubscription_);
    stateSubscription_.reset();
    DailyChallengeLinks& links = DailyChallengeLinks::Get();
    // The links hold a pointer to this screen's member, which would dangle once the screen is
    // destroyed. It is cleared only while it is still ours, so that another screen's back action
    // survives.
    if (links.GetCurrentBackAction() == &externalBackButtonAction) links.SetCurrentBackAction(nullptr);
    MGViewController::OnDestroy();
}

bool DailyChallengeViewController::IsTopScreen() {
    MGGUI::MGNavigationController* nav = NavigationController();
    // Being on top is not enough: during a transition the answer is also false, so a quick second
    // tap cannot push a screen twice or go back twice.
    return nav && !nav->IsInTransition() && nav->TopViewController() == this;
}

// ---------------------------------------------------------------- appearing and leaving
void DailyChallengeViewController::ViewWillAppear(bool animated) {
    MGViewController::ViewWillAppear(animated);
    // Built once and then kept, since its address is what gets registered and later compared.
    if (!externalBackButtonAction) {
        eng::Ref<DailyChallengeViewController> self(this);
        externalBackButtonAction = [self] {
            if (self) self->Back();
        };
    }
    DailyChallengeLinks::Get().SetCurrentBackAction(&externalBackButtonAction);
    // The countdown stays hidden until Update sees the remaining seconds change and turns it on
    // again.
    SetActive(timeleftParentObject, false);
    DailyChallengeController* dc = DailyChallengeController::Instance();
    // The subscription reports only later updates, so the present state is read here by hand.
    UpdateLoadingButton(dc ? dc->DailyChallengeState() : DailyChallengeState::None);
    DownloadDailyChallengeDataIfValidGameVersion();
}

void DailyChallengeViewController::DownloadDailyChallengeDataIfValidGameVersion() {
    DailyChallengeController* dc = DailyChallengeController::Instance();
    if (!dc) return;
    eng::Ref<DailyChallengeViewController> self(this);
    dc->HasValidGameversionForTrackpieces([self](bool valid, bool hasError) {
        // The check answers later, when the screen or the controller may no longer exist.
        DailyChallengeController* d = Controller();
        if (!self || !d) return;
        auto back = [self] {
            if (self) self->Back();
        };
        // Three outcomes: a valid version starts the mode, a failed check shows an error, and a
        // version that is known to be too old asks for an update. Both popups lead back out of the
        // screen.
        if (valid) {
            d->InitializeDailyChallengeMode();
        } else if (hasError) {
            PopupUtil::Show("error_generic", true, back);
        } else {
            // Score fetching is stopped before the popup goes up, as this version cannot take
            // part.
            d->StopGetScoreRoutine();
            PopupUtil::Show(
                "PopupAppUpdate", true,
                [back] {
                    // Accepting opens the store page and also leaves the screen; the other choice
                    // only leaves it.
                    eng::Application::OpenURL("market://details?id=" + Constants::C_APPID_ANDROID());
                    back();
                },
                back);
        }
    });
}

void DailyChallengeViewController::ViewDidAppear(bool animated) {
    MGViewController::ViewDidAppear(animated);
    UpdateValues();
    // A missing hook counts as offline.
    bool online = DataLinks::Get().internetReachable && DataLinks::Get().internetReachable();
    if (!online) {
        eng::Ref<DailyChallengeViewController> self(this);
        PopupUtil::Show("error_nointernet", true, [self] {
            if (self) self->Back();
        });
    } else if (!hasOpenedReplayPopup) {
        OpenMatchList();
    }
    // Cleared only after the test above. On return from the replay popup the list was left open,
    // so it is not fetched again and keeps its league; the next appearance opens it afresh.
    hasOpenedReplayPopup = false;
    VLEvents::SetCurrentScreen("Daily Challenge Leaderboard");
}

void DailyChallengeViewController::ViewWillDisappear(bool animated) {
    DailyChallengeLinks& links = DailyChallengeLinks::Get();
    if (links.GetCurrentBackAction() == &externalBackButtonAction) links.SetCurrentBackAction(nullptr);
    // The replay popup also makes this screen disappear, and the list must stay as it is behind
    // it.
    if (!hasOpenedReplayPopup) CloseMatchList();
    MGViewController::ViewWillDisappear(animated);
}

void DailyChallengeViewController::UpdateLoadingButton(DailyChallengeState state) {
    SetActive(loadingButton, state == DailyChallengeState::None || state == DailyChallengeState::LoadingRace);
}

// ---------------------------------------------------------------- list, league and values
void DailyChallengeViewController::OpenMatchList() {
    if (DailyChallengeTableViewHandler* list = dailychallengeTableviewHandler.Get()) list->gameObject()->SetActive(true);
    // Forced, because the highest league may already be the selected one; SetLeague would then
    // report no change and the list would never load.
    ClickedLeagueTab(HighestUnlockedLeague(), true);
}

void DailyChallengeViewController::CloseMatchList() {
    if (DailyChallengeTableViewHandler* list = dailychallengeTableviewHandler.Get()) list->gameObject()->SetActive(false);
}

void DailyChallengeViewController::OnClickedBronzeLeague() { ClickedLeagueTab(DailyChallengeLeague::Bronze, false); }
void DailyChallengeViewController::OnClickedSilverLeague() { ClickedLeagueTab(DailyChallengeLeague::Silver, false); }
void DailyChallengeViewController::OnClickedGoldLeague() { ClickedLeagueTab(DailyChallengeLeague::Gold, false); }

void DailyChallengeViewController::ClickedLeagueTab(DailyChallengeLeague league, bool forceUpdateValues) {
    DailyChallengeController* dc = DailyChallengeController::Instance();
    bool changed = dc ? dc->SetLeague(league) : false;
    // A click on the tab already shown stops here and causes no new request.
    if (!changed && !forceUpdateValues) return;
    // Redrawn at once, so that tabs, header and prizes follow the click without waiting for the
    // server, and once more when the scores have arrived.
    UpdateValues();
    eng::Ref<DailyChallengeViewController> self(this);
    if (DailyChallengeTableViewHandler* list = dailychallengeTableviewHandler.Get())
        list->ReloadData([self] {
            if (self) self->UpdateValues();
        });
}

void DailyChallengeViewController::UpdateValues() {
    auto leagues = Leagues();
    DailyChallengeLeague league = DailyChallengeController::League;
    bool unlocked = leagues && leagues->LeagueIsUnlockedForCurrentLevel(league);
    DailyChallengeLeague highest = HighestUnlockedLeague();
    ::PlayerData* p = GameController::PlayerData();
    std::string name = DataDailyChallengeLeaguesModel::GetLeagueString(league);
    bool outgrownToday = false;
    // Looks for the viewed league among those the player had before moving up today.
    if (p)
        for (const std::string& l : p->PreviousDailyChallengeLeaguesRanksUnlockedToday) outgrownToday |= l == name;
    // The overlay covers a league that is still locked, and one the player has outgrown. With Gold
    // as the highest, Silver is covered unless it is in today's list, in which case it can still
    // be raced. The comparison relies on the enum values rising from Bronze to Gold.
    bool overlay = !unlocked || (static_cast<int>(league) < static_cast<int>(highest) && !outgrownToday);
    UpdatePrizes();
    UpdateTop3Players();
    UpdateTabs();
    UpdateNotificationAndLoadingTexts(overlay, unlocked, highest);
    // The race button and the overlay exclude each other, so a covered league cannot be raced from
    // here.
    SetActive(raceButtonParentObject, !overlay);
    if (eng::Text* t = titleText.Get(); t && leagues)
        t->SetText(MGLocalization::GetTranslation(leagues->GetLocalizationStringForLeague(league)));
    if (eng::Image* header = headerImageObject.Get())
        header->SetSprite(league == DailyChallengeLeague::Silver ? silverHeaderSprite
                          : league == DailyChallengeLeague::Gold ? goldHeaderSprite
                                                                 : bronzeHeaderSprite);
}

void DailyChallengeViewController::UpdatePrizes() {
    ShowLeagueTopPrizes(DailyChallengeController::League, firstprize, secondprize, thirdprize);
}

void DailyChallengeViewController::UpdateTop3Players() {
    DailyChallengeController* dc = Controller();
    if (!dc || dc->YesterdaysTopPlayerList().empty()) return;
    SetActive(previousWinnersParentObj, true);
    // All places are hidden first, because the winners may leave a rank empty and an entry from
    // the league shown before would remain.
    for (YesterdayTopPlayerEntry& e : yesterdayTopPlayers) SetActive(e.parentObj, false);
    std::string league = DataDailyChallengeLeaguesModel::GetLeagueString(DailyChallengeController::League);
    bool filled = false;
    for (const TopPlayerData& winner : dc->YesterdaysTopPlayerList()) {
        // Ranks start at 1 and slots at 0: rank 1 fills slot 0, while with three entries rank 4
        // gives slot 3 and is passed over.
        int slot = winner.rank - 1;
        if (winner.leagueName != league || slot < 0 || slot >= static_cast<int>(yesterdayTopPlayers.size())) continue;
        YesterdayTopPlayerEntry& e = yesterdayTopPlayers[slot];
        SetActive(e.parentObj, true);
        // A level of -1 means that none is known, and the badge is hidden.
        SetActive(e.playerlevelParentObj, winner.playerLevel != -1);
        if (winner.playerLevel != -1 && e.playerLevel) e.playerLevel->SetText(std::to_string(winner.playerLevel));
        if (e.playerName) e.playerName->SetText(WinnerName(winner.name));
        filled = true;
    }
    // The list can hold winners of other leagues only; the whole block is then hidden.
    SetActive(previousWinnersParentObj, filled);
}

void DailyChallengeViewController::UpdateTabs() {
    // With one mode only there is nothing to switch between, so the tabs are not updated either.
    if (ExpertOnly()) {
        SetActive(tabsParentObj, false);
        return;
    }
    for (LeagueTabObject& tab : leagueTabs) {
        bool current = tab.League == DailyChallengeController::League;
        SetActive(tab.ActiveTab, current);
        SetActive(tab.InactiveTab, !current);
    }
}

void DailyChallengeViewController::UpdateNotificationAndLoadingTexts(bool overlay, bool unlocked,
                                                                     DailyChallengeLeague highest) {
    eng::SceneObject* holder = notificationContainerObject.Get();
    if (!holder) return;
    holder->SetActive(overlay);
    if (!overlay) return;
    DailyChallengeLeague league = DailyChallengeController::League;
    // A locked league shows its own icon, an outgrown one shows the league to go to. Viewing
    // Silver with Bronze as the highest shows Silver; viewing Silver with Gold as the highest
    // shows Gold.
    DailyChallengeLeague shown = unlocked ? highest : league;
    for (LeagueTabObject& icon : leagueIcons) {
        SetActive(icon.ActiveTab, icon.League == shown);
        SetActive(icon.InactiveTab, icon.League != shown);
    }
    if (eng::Text* t = notificationPlayerLevelText.Get()) t->SetText(std::to_string(PlayerLevel()));
    auto leagues = Leagues();
    if (eng::Text* t = requiredLevelForLeagueText.Get()) {
        t->gameObject()->SetActive(!unlocked);
        if (!unlocked && leagues) {
            std::string level = std::to_string(leagues->GetLevelRequiredForLeague(league));
            t->SetText(MGLocalization::GetTranslationFormat("league_requirement", level));
            // Has to come after the player's level was written above, as it replaces it with the
            // required level while the league is locked.
            if (eng::Text* n = notificationPlayerLevelText.Get()) n->SetText(level);
        }
    }
    if (eng::Text* t = leagueIsLowerText.Get()) {
        bool lower = unlocked && highest != league;
        t->gameObject()->SetActive(lower);
        if (lower && leagues)
            t->SetText(MGLocalization::GetTranslationFormat(
                "league_unlocked", MGLocalization::GetTranslation(leagues->GetLocalizationStringForLeague(highest))));
    }
}

void DailyChallengeViewController::Update() {
    if (!timeleftText) return;
    DailyChallengeController* dc = Controller();
    if (!dc) return;
    int seconds = dc->RemainingSeconds();
    // Runs on each update, so the text is rebuilt only when the whole second has changed.
    if (seconds == lastRemainingSeconds) return;
    SetActive(timeleftParentObject, true);
    lastRemainingSeconds = seconds;
    timeleftText->SetText(TimeToStringUtil::SecondsToStringHHMMSS(static_cast<float>(seconds)));
}

// ---------------------------------------------------------------- races
void DailyChallengeViewController::OnClickedRaceButton() {
    if (!IsTopScreen()) return;
    DailyChallengeController* dc = DailyChallengeController::Instance();
    if (!dc) return;
    eng::Ref<DailyChallengeViewController> self(this);
    // Nothing is raced yet at this point; the race begins in the callback once the search reports
    // back.
    dc->StartMatchmakingSearch(
        [self] {
            if (self) self->StartDailyChallengeRace();
        },
        nullptr);
}

// Shared by the race button and by racing a downloaded ghost. The track is inserted before the
// ride selection is opened, and the race itself goes on from that screen.
void DailyChallengeViewController::StartDailyChallengeRace() {
    if (DailyChallengeController* dc = DailyChallengeController::Instance())
        dc->InsertEndlessTrackForSelectedDailyChallengeRace();
    MGGUI::MGViewController* selection = selectionViewController.Get();
    // The selection screen must exist and accept the daily challenge setup; if either fails,
    // nothing is pushed and the error is logged.
    if (!selection || !DailyChallengeLinks::Get().SetDailyChallengeRideSelection(selection)) {
        eng::Log::Error(kSrc, "No ride selection to start the daily challenge race from");
        return;
    }
    if (MGGUI::MGNavigationController* nav = NavigationController()) nav->PushViewController(selection, true);
}

void DailyChallengeViewController::OnClickedPrizesInfoButton() {
    if (!IsTopScreen()) return;
    MGGUI::MGNavigationController* nav = NavigationController();
    if (nav && dailychallengeRewardViewController) nav->PushViewController(dailychallengeRewardViewController.Get(), true);
}

void DailyChallengeViewController::OnClickedBackButton() {
    if (IsTopScreen()) Back();
}

void DailyChallengeViewController::OnClickedShowReplayPopup(const DailyChallengeCellData& cellData) {
    if (!replayPopupViewController || !IsTopScreen()) return;
    if (DailyChallengeController* dc = DailyChallengeController::Instance())
        dc->SelectNewPlayer(cellData.UserId, cellData.Name, cellData.CharacterIdentifier, cellData.RideIdentifier,
                            cellData.Score, cellData.IsFacebookUser, cellData.AnteAmount);
    PopupReplayViewController* popup = nullptr;
    // A StatBalance of 0 is taken as a row without stats, which gets the popup that shows none and
    // so needs no SetStatData.
    if (cellData.StatBalance != 0) {
        popup = replayPopupViewController.Get();
        popup->SetStatData(cellData);
    } else {
        popup = nostatsReplayPopupViewController.Get();
    }
    if (!popup) return;
    // Must be set before the push, because ViewWillDisappear reads it to decide whether the list
    // stays open.
    hasOpenedReplayPopup = true;
    eng::Ref<DailyChallengeViewController> self(this);
    eng::Ref<PopupReplayViewController> shown(popup);
    // Copied, since the callbacks run later and cellData refers to a cell's row, which may have
    // been refilled by then.
    std::string userId = cellData.UserId;
    // The first callback races the ghost, the second watches it. A false answer does nothing in
    // either case.
    popup->SetButtonCallbacks(
        [self, shown, userId](bool ok) {
            if (ok && self) self->OnReplayPopupChoice(shown.Get(), userId, false);
        },
        [self, shown, userId](bool ok) {
            if (ok && self) self->OnReplayPopupChoice(shown.Get(), userId, true);
        });
    if (MGGUI::MGNavigationController* nav = NavigationController()) nav->PushViewController(popup, true);
}

void DailyChallengeViewController::OnReplayPopupChoice(PopupReplayViewController* popup, const std::string& userId,
                                                       bool observe) {
    // Remembered because the popup holds the payment, which is settled only when the download has
    // ended.
    payingPopup_ = eng::Ref<PopupReplayViewController>(popup);
    if (observe) {
        OnClickedObserveGhost(userId);
    } else {
        OnClickedRaceAgainstGhost(userId);
    }
}

void DailyChallengeViewController::OnClickedRaceAgainstGhost(const std::string& userId) { DownloadGhost(userId, false); }

void DailyChallengeViewController::OnClickedObserveGhost(const std::string& userId) { DownloadGhost(userId, true); }

void DailyChallengeViewController::DownloadGhost(const std::string& userId, bool observe) {
    DailyChallengeController* dc = DailyChallengeController::Instance();
    if (!dc) return;
    // Set once the answer came: the waiting popup's close then no longer stops the download.
    auto answered = std::make_shared<bool>(false);
    // The flag is shared through a pointer because both callbacks outlive this call. Closing the
    // popup early finds it false and stops the download; after the answer it is true and the close
    // does nothing.
    PopupUtil::Show(kDownloadingPopup, true, [answered] {
        if (*answered) return;
        if (DailyChallengeController* d = Controller()) d->StopGetGhostForUser();
    });
    eng::Ref<DailyChallengeViewController> self(this);
    dc->StartGetGhostForUser(userId, [self, observe, answered](std::optional<GhostBytes> bytes) {
        *answered = true;
        // Hidden before the screen is tested, so that the waiting popup goes away even if the
        // screen no longer exists.
        PopupUtil::Hide(kDownloadingPopup, true, PopupActionType::Close);
        DailyChallengeViewController* me = self.Get();
        if (!me) return;
        PopupReplayViewController* popup = me->payingPopup_.Get();
        // Taken out at once, so that a later download cannot settle a payment with this popup
        // again.
        me->payingPopup_ = eng::Ref<PopupReplayViewController>();
        if (!bytes) {
            // Nothing was raced or watched, so nothing is charged.
            if (popup) popup->DropPendingPayment();
            PopupUtil::Show("failed_download_ghost", true, nullptr);
            if (GameController::debugMessagesActive) eng::Log::Error(kSrc, "Error occured when downloading ghost data!");
            return;
        }
        // The charge is made only now that the ghost has arrived. If the popup refuses, neither
        // race nor replay starts; without a popup there is nothing to charge.
        if (popup && !popup->TakePendingPayment()) return;
        if (!observe) {
            me->StartDailyChallengeRace();
            return;
        }
        if (DailyChallengeController* d = Controller()) {
            // Watching skips the ride selection and so never passes through
            // StartDailyChallengeRace; the track has to be inserted here before the observer
            // starts.
            d->InsertEndlessTrackForSelectedDailyChallengeRace();
            // Watching stakes nothing, nor does racing from the watched race: no jackpot is owed.
            d->SetAnteTakenForRace(false);
        }
        if (GameController* flow = GameController::Instance()) flow->StartObserverWithGameMode(GameMode::DailyChallenge);
    });
}

// Registers what is set up from outside, along with the click handlers reached by name.
// OnClickedShowReplayPopup is not among them, because Awake attaches it to the list in code.
ENG_REFLECT {
    using E = DailyChallengeViewController::YesterdayTopPlayerEntry;
    eng::Reflect<E>("DailyChallengeViewController.YesterdayTopPlayerEntry")
        .Field("parentObj", &E::parentObj)
        .Field("playerlevelParentObj", &E::playerlevelParentObj)
        .Field("playerName", &E::playerName)
        .Field("playerLevel", &E::playerLevel);
    using V = DailyChallengeViewController;
    eng::Reflect<V>("DailyChallengeViewController")
        .Base<MGGUI::MGViewController>()
        .Field("dailychallengeTableviewHandler", &V::dailychallengeTableviewHandler)
        .Field("titleText", &V::titleText)
        .Field("timeleftText", &V::timeleftText)
        .Field("timeleftParentObject", &V::timeleftParentObject)
        .Field("firstprize", &V::firstprize)
        .Field("secondprize", &V::secondprize)
        .Field("thirdprize", &V::thirdprize)
        .Field("leagueIsLowerText", &V::leagueIsLowerText)
        .Field("requiredLevelForLeagueText", &V::requiredLevelForLeagueText)
        .Field("notificationPlayerLevelText", &V::notificationPlayerLevelText)
        .Field("headerImageObject", &V::headerImageObject)
        .Field("bronzeHeaderSprite", &V::bronzeHeaderSprite)
        .Field("silverHeaderSprite", &V::silverHeaderSprite)
        .Field("goldHeaderSprite", &V::goldHeaderSprite)
        .Field("loadingButton", &V::loadingButton)
        .Field("raceButtonParentObject", &V::raceButtonParentObject)
        .Field("notificationContainerObject", &V::notificationContainerObject)
        .Field("previousWinnersParentObj", &V::previousWinnersParentObj)
        .Field("tabsParentObj", &V::tabsParentObj)
        .Field("leagueTabs", &V::leagueTabs)
        .Field("leagueIcons", &V::leagueIcons)
        .Field("yesterdayTopPlayers", &V::yesterdayTopPlayers)
        .Field("selectionViewController", &V::selectionViewController)
        .Field("dailychallengeRewardViewController", &V::dailychallengeRewardViewController)
        .Field("nostatsReplayPopupViewController", &V::nostatsReplayPopupViewController)
        .Field("replayPopupViewController", &V::replayPopupViewController)
        .Method("OnClickedBronzeLeague", &V::OnClickedBronzeLeague)
        .Method("OnClickedSilverLeague", &V::OnClickedSilverLeague)
        .Method("OnClickedGoldLeague", &V::OnClickedGoldLeague)
        .Method("OnClickedRaceButton", &V::OnClickedRaceButton)
        .Method("OnClickedPrizesInfoButton", &V::OnClickedPrizesInfoButton)
        .Method("OnClickedBackButton", &V::OnClickedBackButton);
}
