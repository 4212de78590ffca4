// The game flow controller's app-wide services: the load chain, quests and their notifications,
// remote settings and ad eligibility, the random seed, the shader clock, a new game version with its
// free super turbo, the data-sheet check, the skin reload, the world map, rating and debug operations.

#include "race/GameController.h"

#include "app/Constants.h"
#include "app/MGSceneManager.h"
#include "app/NotificationsHandler.h"
#include "app/PopupUtil.h"
#include "app/SceneHelpers.h"
#include "app/WebRequest.h"
#include "data/DataCatalogueModels.h"
#include "data/DataLinks.h"
#include "data/DataManager.h"
#include "data/ParsedDataSheet.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/data/Application.h"
#include "engine/data/DateTime.h"
#include "engine/data/Random.h"
#include "engine/data/RemoteSettings.h"
#include "engine/data/WallClock.h"
#include "engine/render/Shader.h"
#include "profile/PlayerData.h"
#include "profile/PlayerDataUpdateRequest.h"
#include "profile/VLQuestManager.h"
#include "race/rider/Player.h"
#include "race/tutorial/Tutorial.h"
#include "services/NubraEvents.h"
#include "services/NubraWalletUtil.h"

namespace {

constexpr const char* kSrc = "GameController";

// Body of the rating request. ToJsonText relies on the field list registered below the namespace,
// so a new field has to be added there as well.
struct RateLevelRequest : BaseRequest {
    std::string UCLKey;
    bool IsRatedUp = false;
    std::string ToJsonText() const override { return eng::Json::ToJson(*this); }
};

// With no reachability check installed the game counts as offline, so calls that depend on it stop
// early.
bool InternetReachable() { return DataLinks::Get().internetReachable && DataLinks::Get().internetReachable(); }

}  // namespace

SP_JSON_FIELDS_DERIVED(RateLevelRequest, BaseRequest, UCLKey, IsRatedUp)

void GameController::Awake() {
    // Created before the load chain starts, because the chain's last part renews quests and would
    // skip that without a manager.
    if (!questManager) questManager = std::make_unique<VLQuestManager>();
    eng::Time::SetTargetFrameRate(60);
    // Starts the load chain: data sheet, then profile, then the version check, quests and free
    // turbo. Each link begins in the callback of the one before.
    if (DataManager* data = DataManager::Instance())
        data->LoadLocalDataSheet([this](bool success) { OnLocalDataSheetLoaded(success); });
    FreeRideNotificationHandler::CancelScheduledNotifications();
    ResetRandomSeed();
}

// Keeps the handle of each subscription, since OnDestroy needs them to unsubscribe.
void GameController::Start() {
    skinReloadSubscription = onSkinShouldReload.Subscribe([this] { OnSkinShouldReload(); }, this);
    playerDataUpdatedSubscription =
        DataManager::OnUpdatedPlayerData().Subscribe([this] { OnPlayerDataGotUpdated(); }, this);
    remoteSettingsSubscription = eng::RemoteSettings::Updated().Subscribe([this] { OnRemoteSettingsUpdate(); }, this);
    // Applies the settings already present, which otherwise would wait for the next update event.
    OnRemoteSettingsUpdate();
}

// The subscribed lambdas capture this, so they have to be removed before the object goes away. The
// base class is called last.
void GameController::OnDestroy() {
    onSkinShouldReload.Unsubscribe(skinReloadSubscription);
    DataManager::OnUpdatedPlayerData().Unsubscribe(playerDataUpdatedSubscription);
    eng::RemoteSettings::Updated().Unsubscribe(remoteSettingsSubscription);
    Singleton<GameController>::OnDestroy();
}

void GameController::Update() {
    NubraWalletUtil::LogQueues();
    float t = eng::Time::realtimeSinceStartup();
    // Gives shaders the real time at four speeds: after 10 seconds the vector is (0.5, 10, 20,
    // 30). Because it is real time, effects that use it keep moving when the game's time scale is
    // zero.
    eng::Shader::SetGlobalVector("_RealTime", eng::Vector4(0.05f, 1.0f, 2.0f, 3.0f) * t);
}

// Runs on gaining and on losing focus. That is harmless to the quests, because they are renewed
// only when a new quest day has begun.
void GameController::OnApplicationFocus(bool) { RenewDailyQuestsOnANewDay(); }

// Reminders are planned as the app goes to the background, when the current quest state is known.
// OnApplicationQuit does the same for a direct exit.
void GameController::OnApplicationPause(bool paused) {
    if (paused) ScheduleDailyQuestsNotifications();
}

void GameController::OnApplicationQuit() { ScheduleDailyQuestsNotifications(); }

void GameController::OnLocalDataSheetLoaded(bool success) {
    if (success && debugMessagesActive) eng::Log::Info(kSrc, "local datasheet is loaded");
    // The profile loads whatever the sheet's result; its install waits for a sheet.
    if (DataManager* data = DataManager::Exists() ? DataManager::Instance() : nullptr)
        data->LoadLocalPlayerData([this](bool loaded) { OnLocalPlayerDataLoaded(loaded); });
}

// Last link of the load chain. Without a profile it stops here, as the steps below would have
// nothing to work on.
void GameController::OnLocalPlayerDataLoaded(bool success) {
    if (!success) {
        eng::Log::Error(kSrc, "unable to load local playerdata");
        return;
    }
    if (debugMessagesActive) eng::Log::Info(kSrc, "local playerdata is loaded");
    // Must come before the free turbo: a new version clears HasUsedFreeTurboThisGameversion, and
    // GivePlayerFreeTurboIfAvailable reads it. In the reverse order the gift would wait for the
    // next load.
    CheckIfUserHasNewGameVersion();
    RenewDailyQuestsOnANewDay();
    GivePlayerFreeTurboIfAvailable();
}

// Passes the address of the save data inside the current profile, so the manager has to be loaded
// again whenever the profile changes. Creates the manager here too, in case the event comes before
// Awake has done so.
void GameController::OnPlayerDataGotUpdated() {
    if (!questManager) questManager = std::make_unique<VLQuestManager>();
    if (auto p = DataManager::PlayerData()) questManager->Load(&p->QuestManagerSaveData);
}

// Passes each current value as the default, so a setting absent from the remote data keeps what it
// had.
void GameController::OnRemoteSettingsUpdate() {
    nrOfRacesNeededToEnableAds = eng::RemoteSettings::GetInt("NumberOfRacesUntilAdsAreEnabled", nrOfRacesNeededToEnableAds);
    iapPlayersAreAbleToSeeRewardAds =
        eng::RemoteSettings::GetBool("IAPPlayersAreAbleToSeeRewardAds", iapPlayersAreAbleToSeeRewardAds);
    hoursUntilDailyQuestClaimYourRewardNotificationTriggers = eng::RemoteSettings::GetInt(
        "HoursUntilDailyQuestClaimYourRewardNotificationTriggers",
        hoursUntilDailyQuestClaimYourRewardNotificationTriggers);
}

// Folds 64 bits into 32 by XOR of the upper and lower halves, so both affect the seed. For
// 0x0000000500000003 the result is 5 ^ 3 = 6. The cast to unsigned makes the shift fill with
// zeros.
int GameController::SeedFromClock(int64_t localTicks) {
    auto ticks = static_cast<uint64_t>(localTicks);
    return static_cast<int>(static_cast<uint32_t>(ticks ^ (ticks >> 32)));
}

// The clock is read only on the first call. Later calls restart the generator from the same seed
// and so repeat the same random sequence.
void GameController::ResetRandomSeed() {
    if (!didCacheRandomSeed) {
        cachedRandomSeed = SeedFromClock(eng::DateTime::Now().Ticks());
        didCacheRandomSeed = true;
    }
    eng::Random::InitState(cachedRandomSeed);
}

// Once reached, the answer stays true for this controller, even if the remote threshold rises
// later. With a threshold of 3, two started races give false and the third gives true. A missing
// profile gives false without fixing the answer.
bool GameController::PlayerHasRacedEnoughToShowAds() {
    if (!Exists()) return false;
    GameController* gc = Instance();
    if (gc->playerHasRacedEnoughLevelsToShowAds) return true;
    ::PlayerData* p = PlayerData();
    gc->playerHasRacedEnoughLevelsToShowAds = p && p->NumberOfTimesStartedAnyRace >= gc->nrOfRacesNeededToEnableAds;
    return gc->playerHasRacedEnoughLevelsToShowAds;
}

// Buyers see reward ads only if the remote setting allows it. A missing profile counts as a player
// who bought nothing. The number of races doesn't matter here, unlike for interstitials.
bool GameController::ShouldShowRewardAds() {
    ::PlayerData* p = PlayerData();
    bool iapOk = Exists() && Instance()->iapPlayersAreAbleToSeeRewardAds;
    return (!(p && p->purchasedAnyIAP) || iapOk) && !Tutorial::IsActive();
}

// Any purchase rules these ads out, and the remote setting that lets buyers see reward ads has no
// effect here.
bool GameController::ShouldShowInterstitials() {
    ::PlayerData* p = PlayerData();
    return !(p && p->purchasedAnyIAP) && !Tutorial::IsActive() && PlayerHasRacedEnoughToShowAds();
}

// Purchases play no part, but a loaded profile is required.
bool GameController::MayShowPromosOrPopups() {
    return PlayerData() && PlayerHasRacedEnoughToShowAds() && !Tutorial::IsActive();
}

bool GameController::IsLowEndDevice() {
    int size = eng::Application::systemMemorySize();
    if (debugMessagesActive) eng::Log::Info(kSrc, ">> memsize = " + std::to_string(size));
    // The limit is inclusive: 2048 counts as low-end, 2049 doesn't.
    return size <= 2048;
}

// Any difference counts as a new version, including a step back to an older one, because the
// strings are only compared for equality. The new value is stored at once, so the reset runs once
// per change.
void GameController::CheckIfUserHasNewGameVersion() {
    ::PlayerData* p = PlayerData();
    if (!p) return;
    std::string version = eng::Application::version();
    if (p->starterPackGameVersion == version) return;
    p->starterPackGameVersion = version;
    OnUserHasNewGameVersion();
}

// Runs the new-version steps without touching the stored version, so it can be repeated at will.
void GameController::ForceUserHasNewGameVersionCheat() {
    eng::Log::Info(kSrc, "FORCED USER HAS NEW GAME VERSION!");
    OnUserHasNewGameVersion();
}

// Restarts everything tied to a game version: the rating prompt, the limited offers, the list of
// offers bought and the free turbo. It doesn't hand out the turbo itself; that happens in
// GivePlayerFreeTurboIfAvailable.
void GameController::OnUserHasNewGameVersion() {
    DataCooldownTimesModel::ResetRateAppState();
    if (auto sheet = DataSheet(); sheet && sheet->CooldownTimes) sheet->CooldownTimes->StartTimeLimitedOffers(false, false);
    if (::PlayerData* p = PlayerData()) {
        p->lastBoughtOffersPerGameVersion.clear();
        p->HasUsedFreeTurboThisGameversion = false;
    }
    if (debugMessagesActive) eng::Log::Info(kSrc, "Has new game version!");
}

// Gives one super turbo per game version, and only to a player who has none. If some are left, the
// flag stays false, so the gift remains open for a later load in the same version.
void GameController::GivePlayerFreeTurboIfAvailable() {
    ::PlayerData* p = PlayerData();
    if (!p || p->HasUsedFreeTurboThisGameversion || p->Powerups.GetPowerupCount("PU_SuperTurbo") > 0) return;
    p->HasUsedFreeTurboThisGameversion = true;
    p->Powerups.AddPowerupCount("PU_SuperTurbo", 1, "Free Powerup", "Menu", true, true);
    NubraWalletUtil::SendWalletEvent("Free Powerup");
    // Selects the gift as the current powerup, which is the one the race HUD shows.
    p->Powerups.SelectPowerup("PU_SuperTurbo");
}

void GameController::UpdateDataSheetIfOutOfDate() {
    auto sheet = DataSheet();
    DataManager* data = DataManager::Exists() ? DataManager::Instance() : nullptr;
    if (!sheet || !data) return;
    eng::Ref<GameController> self(this);
    data->RequestOnlineDataSheetVersion([self](int version, std::string identifier) {
        if (GameController* gc = self.Get()) gc->OnDataSheetVersionAndIdentifierRetrieved(version, identifier);
    });
}

// Fetches the sheet again, since it may have changed while the request was running. A download
// starts for a higher online number or a different identifier: local 12 and online 12 with another
// identifier still downloads. An empty online identifier leaves the decision to the number alone.
void GameController::OnDataSheetVersionAndIdentifierRetrieved(int onlineVersion, const std::string& onlineIdentifier) {
    auto sheet = DataSheet();
    DataManager* data = DataManager::Exists() ? DataManager::Instance() : nullptr;
    if (!sheet || !data) return;
    if (sheet->versionNumber < onlineVersion || (!onlineIdentifier.empty() && onlineIdentifier != sheet->identifier))
        data->RequestOnlineDataSheetDownload(
            [](bool success) {
                if (success && debugMessagesActive) eng::Log::Info(kSrc, "online datasheet is loaded");
            },
            "");
}

void GameController::RenewDailyQuestsOnANewDay() {
    if (questManager && questManager->IsNewQuestDay()) questManager->SetNewDayValuesAndRenewQuests(false);
}

// Cancels first, so that pausing several times doesn't pile up reminders. The notice about new
// quests is always planned; the one about claiming needs an unclaimed quest and a time that still
// falls today.
void GameController::ScheduleDailyQuestsNotifications() {
    NotificationsHandler::CancelDailyQuestsNotifications();
    NotificationsHandler::ScheduleDailyQuestNewQuestsAvailableNotification();
    if (!questManager || !questManager->HasUnclaimedQuests()) return;
    if (ClaimReminderFallsToday(eng::DateTime::UtcNow(), hoursUntilDailyQuestClaimYourRewardNotificationTriggers))
        NotificationsHandler::ScheduleDailyQuestClaimYourRewardNotification(
            hoursUntilDailyQuestClaimYourRewardNotificationTriggers);
}

// At 20:00 UTC a delay of 3 hours gives 23:00 and true, while 5 hours gives 01:00 on the next date
// and false. The day border is that of UTC, not of the player's time zone.
bool GameController::ClaimReminderFallsToday(eng::DateTime utcNow, int hours) {
    // Dates, not days of the year, so that the last day of a year works too.
    eng::DateTime reminder = utcNow + eng::TimeSpan::FromHours(hours);
    eng::DateTime tomorrow = utcNow + eng::TimeSpan::FromDays(1);
    return reminder.Date() < tomorrow.Date();
}

void GameController::RaiseSkinReloadEvent() {
    if (!onSkinShouldReload.Empty()) onSkinShouldReload.Invoke();
}

// Rebuilds the rider from the selected skins, but only in the launch and menu scenes, so a skin
// change never rebuilds a rider during a race.
void GameController::OnSkinShouldReload() {
    if (!MGSceneManager::IsActiveScene(Constants::C_SCENE_LAUNCHSCENE) &&
        !MGSceneManager::IsActiveScene(Constants::C_SCENE_MAINMENU))
        return;
    ::PlayerData* p = PlayerData();
    if (!p || !DataSheet()) return;
    if (Player* rider = Player::PlayerReference.Get())
        rider->InitByIds(p->CharacterSkinSelections.GetSelectedIdentifier(), p->RideSkinSelections.GetSelectedIdentifier());
}

namespace {
// The order matters: ApplyWorldmap treats the first four as parts of the map and the last as the
// rider display shown in its place. A new map container needs the loop limits changed as well.
const char* const kWorldmapContainers[] = {"Level_selection_world1", "Level_selection_world2",
                                           "Level_selection_world3", "Level_selection", "CharacterRideInMenu"};
}

// Finds all five containers before changing one, so a scene that is only partly loaded isn't left
// with map and rider mixed. False means nothing was changed and the caller may try again.
bool GameController::ApplyWorldmap(bool show) {
    eng::SceneObject* found[5];
    for (int i = 0; i < 5; ++i) {
        found[i] = SceneContainerObject::GetReference(kWorldmapContainers[i]);
        if (!found[i]) return false;
    }
    for (int i = 0; i < 4; ++i) found[i]->SetActive(show);
    found[4]->SetActive(!show);
    IsShowingWorldMap = show;
    return true;
}

// Tries every 0.3 seconds until all containers exist. Showing waits one frame before its first
// try; hiding tries at once.
eng::Routine GameController::WorldmapRoutine(bool show) {
    if (show) co_await eng::NextFrame{};
    while (!ApplyWorldmap(show)) co_await eng::WaitSeconds{0.3f};
}

void GameController::ShowWorldmapView() {
    if (ApplyWorldmap(true)) return;
    // Both waiting routines are stopped, so a pending hide can't undo the new request to show the
    // map.
    StopRoutine(willShowWorldmapRoutine);
    StopRoutine(willHideWorldmapRoutine);
    willShowWorldmapRoutine = StartRoutine(WorldmapRoutine(true));
}

void GameController::HideWorldmapView() {
    if (ApplyWorldmap(false)) return;
    StopRoutine(willShowWorldmapRoutine);
    StopRoutine(willHideWorldmapRoutine);
    willHideWorldmapRoutine = StartRoutine(WorldmapRoutine(false));
}

void GameController::RateCurrentLevel(bool IsRatedUp) {
    if (!InternetReachable()) {
        PopupUtil::Show("error_nointernet", true, PopupUtil::Action());
        return;
    }
    StartRoutine(RateLevelRoutine(IsRatedUp));
}

// Sends the rating and waits frame by frame for the answer. A request that succeeds may still
// carry false, meaning the rating wasn't accepted; the analytics event is sent only for true.
eng::Routine GameController::RateLevelRoutine(bool isRatedUp) {
    ::PlayerData* p = PlayerData();
    // A rating needs a login: without a token the server can only refuse it, so it is never sent.
    if (!p || p->LoginToken.empty()) {
        eng::Log::Error(kSrc, "Failed to rate: no login token");
        co_return;
    }
    auto record = std::make_shared<RateLevelRequest>();
    record->UCLKey = p->selectedLocalTrackName;
    record->IsRatedUp = isRatedUp;
    auto request = std::make_shared<WebRequest<BoolResponse>>("ucl/rate", HttpRequestMethod::POST, record, true, 0);
    while (!request->IsDone()) co_await eng::NextFrame{};
    auto response = request->GetResponse();
    if (!response) co_return;
    if (!response->IsSuccess()) {
        eng::Log::Error(kSrc, "Failed to rate: " + response->Error());
    } else if (response->content.data) {
        eng::Log::Info(kSrc, "Rate success");
        NubraEvents::TrackUCLRateEvent(isRatedUp);
    } else {
        eng::Log::Info(kSrc, "Rate failed");
    }
}

// Resets the local profile, runs the load chain again and reloads the menu. This doesn't reset the
// copy on the server.
void GameController::ResetPlayerData() {
    DataManager* data = DataManager::Exists() ? DataManager::Instance() : nullptr;
    if (!data) return;
    data->ResetAndSavePlayerDataLocally();
    data->LoadLocalDataSheet([this](bool success) { OnLocalDataSheetLoaded(success); });
    // Clears the navigation target, so the menu doesn't open a screen chosen before the reset.
    if (::PlayerData* p = PlayerData()) p->navigateToToken = NavigateToType::None;
    // The first argument selects the unload list in SwitchScenes, so it has to tell whether the
    // menu is the active scene now.
    LoadMainMenuScene(MGSceneManager::IsActiveScene(Constants::C_SCENE_MAINMENU), true, false);
}

#ifndef NDEBUG
void GameController::ResetServerPlayerData() {
    if (!InternetReachable()) {
        eng::Log::Warn(kSrc, "Unable to reset playerdata, the user is not connected!");
        return;
    }
    auto record = std::make_shared<PlayerDataUpdateRequest>();
    record->json = "";
    auto request =
        std::make_shared<WebRequest<StringResponse>>("playerdata/", HttpRequestMethod::POST, record, true, 0);
    // The request is a parameter and not a capture: the coroutine keeps its own copy of
    // parameters, whereas captures live in the lambda object, which is gone after this statement.
    StartRoutine([](std::shared_ptr<WebRequest<StringResponse>> r) -> eng::Routine {
        while (!r->IsDone()) co_await eng::NextFrame{};
        auto response = r->GetResponse();
        if (response && response->IsSuccess())
            eng::Log::Info(kSrc, "Succesfully reset SaveData on server");
        else
            eng::Log::Error(kSrc, "Something went wrong resetting SaveData on server");
    }(request));
}

void GameController::TestServerCall(const std::string& subUrlPath) {
    auto request = std::make_shared<WebRequest<BoolResponse>>(subUrlPath, HttpRequestMethod::GET,
                                                              std::make_shared<BaseRequest>(), false, 0);
    // Takes the request as a parameter for the same lifetime reason as in ResetServerPlayerData.
    StartRoutine([](std::shared_ptr<WebRequest<BoolResponse>> r) -> eng::Routine {
        while (!r->IsDone()) co_await eng::NextFrame{};
        if (auto response = r->GetResponse())
            eng::Log::Info(kSrc, std::string("TestServerCall: ") + (response->content.data ? "true" : "false"));
    }(request));
}
#endif
