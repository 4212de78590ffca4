/*
 * Runs the daily challenge against the server. Set-up downloads the day's races, fetches the
 * server time and day, pays the previous challenge's rewards, sends a pending score and then picks
 * the league. The information reply starts a one-second clock; when the period ends, the clock
 * resets the challenge, which drops the data and runs set-up again. The routines share the race
 * data, the day identifier and their handles, and a restarted request stops its predecessor.
 * League decides the leaderboard name, the ante and the selected race.
 */
#include "online/DailyChallengeController.h"

#include <cmath>

#include "app/AppServices.h"
#include "app/MGSceneManager.h"
#include "app/WebRequest.h"
#include "data/DataDailyChallengeModels.h"
#include "data/DataLinks.h"
#include "data/DataSettingsModel.h"
#include "data/ParsedDataSheet.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/data/Application.h"
#include "engine/data/Files.h"
#include "engine/data/JsonRecord.h"
#include "online/SocialNetworkWrapper.h"
#include "profile/PlayerData.h"
#include "race/GameController.h"
#include "race/RaceLinks.h"
#include "tracks/TrackManager.h"

namespace {
constexpr const char* kSrc = "DailyChallengeController";
constexpr const char* kLaunchScene = "LaunchScene";
constexpr const char* kResetSetting = "dailychallenge_server_reset_after_hours";
constexpr const char* kExpertSetting = "dailychallenge_only_expert_mode";
// Renaming this file would make the game forget which rewards were paid and pay the day's ranks
// again.
constexpr const char* kRewardsPaidFile = "DailyChallengeRewardsPaid.json";

// Which previous-challenge rewards this installation was paid, per challenge day; kept in the data
// folder so that a restart or a second set-up of the day never pays the same rank twice.
struct RewardsPaidRecord {
    // The day the list below belongs to; a record of another day counts as empty.
    std::string DayIdentifier;
    std::vector<std::string> Leagues;
};
// The member names go into the record's JSON, so renaming a member makes existing records lose
// that value.
SP_JSON_FIELDS(RewardsPaidRecord, DayIdentifier, Leagues)

std::string DataFile(const char* name) {
    // An empty string stands for no usable path, and both callers below test for it.
    std::string full;
    if (!eng::Files::DataPath(name, full)) return {};
    return full;
}

// With no path, no file or unreadable text the result is an empty record, which means nothing was
// paid yet.
RewardsPaidRecord LoadRewardsPaid() {
    RewardsPaidRecord r;
    std::string path = DataFile(kRewardsPaidFile);
    if (path.empty()) return r;
    if (auto text = eng::Files::ReadText(path)) {
        eng::JsonLimits limits;
        // Bounds the parse to 65,536 bytes and 8 levels of nesting; the record itself holds one
        // string and a short list.
        limits.maxBytes = 64 * 1024;
        limits.maxDepth = 8;
        std::string err;
        if (!eng::Json::FromJson(*text, r, &err, limits)) {
            eng::Log::Warn(kSrc, "The paid-rewards record is unreadable and starts anew: " + err);
            // A failed parse may have filled some members already, so the record is replaced as a
            // whole.
            r = RewardsPaidRecord{};
        }
    }
    return r;
}

// False means that the record did not reach the disk; the caller has to report it.
bool SaveRewardsPaid(const RewardsPaidRecord& r) {
    std::string path = DataFile(kRewardsPaidFile);
    return !path.empty() && eng::Files::WriteText(path, eng::Json::ToJson(r), eng::Files::Bom::Without);
}

// The pointer stays owned by the data sheet: use it at once and do not store it.
DataDailyChallengeLeaguesModel* Leagues() {
    auto sheet = GameController::DataSheet();
    return sheet ? sheet->DailyChallengeLeagues.get() : nullptr;
}

// -1 means that the sheet is not loaded; SelectNewPlayer treats the same value as an unknown ante.
int AnteForLeague(DailyChallengeLeague league) {
    DataDailyChallengeLeaguesModel* l = Leagues();
    return l ? l->GetAnteAmountForLeague(league) : -1;
}

SocialNetworkWrapper* Social() { return SocialNetworkWrapper::Exists() ? SocialNetworkWrapper::Instance() : nullptr; }
}  // namespace

void DailyChallengeController::ResetStatics() {
    LastRank = 0;
    League = DailyChallengeLeague::Bronze;
}

bool DailyChallengeController::Online() const {
    // A function set in DataLinks takes precedence over the platform's own reachability.
    auto& reachable = DataLinks::Get().internetReachable;
    return reachable ? reachable() : eng::Application::internetReachability() != eng::NetworkReachability::NotReachable;
}

void DailyChallengeController::SetState(::DailyChallengeState state) {
    // Listeners hear of real changes only. The new state is stored before the event, so a listener
    // that reads it back gets the new one.
    if (state == dailyChallengeState) return;
    dailyChallengeState = state;
    OnDailyChallengeStateUpdated.Invoke(state);
}

void DailyChallengeController::ReadResetAfterHours() {
    auto sheet = GameController::DataSheet();
    // Without a sheet the hours read earlier stay in force.
    if (!sheet || !sheet->Settings) return;
    int hours = sheet->Settings->GetInt(kResetSetting);
    // Below one hour there is no period to count down: the challenge would reset every second.
    if (hours < 1) {
        // INT32_MIN marks a missing setting. It is below 1 too, so a missing value, 0 and negative
        // ones all end in the fallback.
        eng::Log::Error(kSrc, fmt::format("The setting \"{}\" is missing or below 1 ({}); {} hours are used", kResetSetting,
                                          hours == INT32_MIN ? std::string("missing") : std::to_string(hours),
                                          kFallbackResetAfterHours));
        hours = kFallbackResetAfterHours;
    }
    resetAfterHours = hours;
}

void DailyChallengeController::Start() { StartRoutine(StartRoutineInternal()); }

eng::Routine DailyChallengeController::StartRoutineInternal() {
    // Gives the sheet one frame to appear. If it is still absent, the routine ends and League
    // keeps its value.
    if (!GameController::DataSheet()) {
        eng::NextFrame wait;
        co_await wait;
    }
    auto sheet = GameController::DataSheet();
    if (!sheet) co_return;
    ReadResetAfterHours();
    // Only a starting value: a successful set-up replaces it with the highest unlocked league.
    League = sheet->Settings && sheet->Settings->GetBool(kExpertSetting) ? DailyChallengeLeague::Expert
                                                                          : DailyChallengeLeague::Bronze;
}

void DailyChallengeController::OnApplicationFocus(bool hasFocus) {
    // The clock adds one second per wait and does not catch up on time during which it did not
    // run. Set-up starts over, and with it the server time is fetched again.
    if (hasFocus) ResetDailyChallenge();
}

std::optional<GhostBytes> DailyChallengeController::GhostData() const {
    // An empty buffer means that no ghost was downloaded, which callers see as nullopt and not as
    // an empty ghost.
    if (cachedDownloadedGhostData.ByteCode.empty()) return std::nullopt;
    return cachedDownloadedGhostData.ByteCode;
}

eng::TimeSpan DailyChallengeController::ChallengeTimeSpan() {
    // Zero ticks marks a span that was not worked out yet. Once set it is kept, so a later change
    // of the setting does not reach it.
    if (challengeTimeSpan.Ticks() == 0) {
        // Before the sheet is there the setting is unknown: a day, not kept.
        if (!GameController::DataSheet()) return eng::TimeSpan(kFallbackResetAfterHours, 0, 0);
        ReadResetAfterHours();
        challengeTimeSpan = eng::TimeSpan(static_cast<int64_t>(resetAfterHours) * eng::TimeSpan::TicksPerHour);
    }
    return challengeTimeSpan;
}

// Periods count from midnight of the server's day. With 8 hours the period is 28800 s: at 17:00:00
// the day is 61200 s old, the remainder is 3600 and 25200 s are left, which is 7 hours.
int DailyChallengeController::RemainingSeconds() {
    // The clock moves once a second, so repeated calls within that second reuse the result. A
    // changed reset period shows up only after the next tick.
    if (serverTime == lastServerTime) return cachedRemainingSeconds;
    float period = static_cast<float>(static_cast<double>(resetAfterHours) * 3600.0);
    double t = static_cast<double>(serverTime.TimeOfDay().Ticks()) / static_cast<double>(eng::TimeSpan::TicksPerSecond);
    float r = static_cast<float>(std::fmod(t, static_cast<double>(period)));
    float left = period - r;
    int result = static_cast<int>(std::trunc(left));
    cachedRemainingSeconds = result;
    lastServerTime = serverTime;
    return result;
}

// ---- set-up ----

void DailyChallengeController::InitializeDailyChallengeMode(std::function<void()> onSuccess, std::function<void()> onFail) {
    StartRoutine(InitializeDailyChallengeInternal(std::move(onSuccess), std::move(onFail)));
}

// Both callbacks are optional, and a run that reaches its end calls at most one of them. Each step
// waits for the one before it, because the later ones use the races and the day that the earlier
// ones stored.
eng::Routine DailyChallengeController::InitializeDailyChallengeInternal(std::function<void()> onSuccess,
                                                                        std::function<void()> onFail) {
    bool success = false;
    ReadResetAfterHours();
    // Races already in memory skip the network entirely: the state goes back to not started and
    // set-up succeeds.
    if (!currentDailyChallengeData) {
        // Shared flags, because the nested routine runs on its own and may still write to them
        // after this one was stopped.
        auto downloaded = std::make_shared<bool>(false);
        auto done = std::make_shared<bool>(false);
        // The controller and flags are parameters, not captures: a coroutine lambda's captures
        // live in the lambda object, which is gone after this statement, while parameters are
        // copied into the coroutine's own frame.
        StartRoutine([](DailyChallengeController* self, std::shared_ptr<bool> result,
                        std::shared_ptr<bool> finished) -> eng::Routine {
            auto inner = self->DownloadCurrentDailyChallengeDataRoutine(result);
            co_await std::move(inner);
            *finished = true;
        }(this, downloaded, done));
        // The download can end before StartRoutine returns, for example when offline; then there
        // is nothing to wait for.
        if (!*done) {
            eng::WaitUntil wait([done] { return *done; });
            co_await wait;
        }
        success = *downloaded;
        // A running clock proves that an information reply was accepted, so the server is not
        // asked again.
        if (!serverTimerRoutine.IsRunning()) {
            auto infoDone = std::make_shared<bool>(false);
            auto infoOk = std::make_shared<bool>(false);
            eng::RoutineHandle info = RetrieveDailyChallengeInfo([infoDone, infoOk](bool ok) {
                *infoOk = ok;
                *infoDone = true;
            });
            // A later request stops this one without an answer: that counts as a failure here.
            if (!*infoDone && info.IsRunning()) {
                // Waiting for the answer alone would hang forever if a newer request stopped this
                // one.
                eng::WaitUntil wait([infoDone, info] { return *infoDone || !info.IsRunning(); });
                co_await wait;
            }
            // Information without races is no set-up: the race would find nothing to race.
            success = *infoOk && success;
        }
        // Comes after the information, since the reward request and the paid record both carry its
        // day identifier. It is tried even when the race download failed.
        eng::RoutineHandle rewards = GiveDailyChallengeRewardsIfAvailable();
        if (rewards.IsRunning()) {
            eng::WaitWhile wait([rewards] { return rewards.IsRunning(); });
            co_await wait;
        }
        if (success) {
            // Started but not waited for: set-up reports success without knowing how the score
            // fared.
            StartRoutine(SendPendingScoreRoutine());
        }
    } else {
        SetState(::DailyChallengeState::NotYetStarted);
        success = true;
    }
    if (success) {
        // Needs the downloaded races, because a league change selects its race from them. If the
        // league is already the highest one, SetLeague does nothing and the race chosen by the
        // download stays.
        if (DataDailyChallengeLeaguesModel* l = Leagues()) SetLeague(l->GetHighestUnlockedLeague());
    }
    if (success) {
        if (onSuccess) onSuccess();
    } else if (onFail) {
        onFail();
    }
}

// Every exit writes the result flag, so the waiting set-up can read it as soon as this routine
// ends.
eng::Routine DailyChallengeController::DownloadCurrentDailyChallengeDataRoutine(std::shared_ptr<bool> result) {
    if (!Online()) {
        eng::Log::Warn(kSrc, "Unable to download daily challenge data, user is not connected!");
        *result = false;
        co_return;
    }
    SetState(::DailyChallengeState::LoadingRace);
    auto request = std::make_shared<WebRequest<DailyChallengeDownloadRaceResponse>>(
        dcpaths::kDownload, HttpRequestMethod::GET, nullptr, false, dcpaths::kDefaultTimeout);
    auto wait = request->Wait();
    co_await wait;
    auto response = request->GetResponse();
    if (!response) {
        *result = false;
        co_return;
    }
    if (!response->IsSuccess()) {
        eng::Log::Error(kSrc, "Downloading of endless tracks for daily challenge failed due to reason : " + response->Error());
        *result = false;
        co_return;
    }
    // A successful reply without races counts as a failure, so set-up never stores an empty race
    // list.
    if (response->content.RaceData.empty()) {
        eng::Log::Error(kSrc, "Unable to retrieve download data!");
        *result = false;
        co_return;
    }
    // Has to be stored before the race is selected: SetRaceForCurrentLeague returns at once
    // without it.
    currentDailyChallengeData = std::make_shared<DailyChallengeDownloadRaceResponse>(std::move(response->content));
    SetState(::DailyChallengeState::NotYetStarted);
    SetRaceForCurrentLeague();
    *result = true;
}

eng::RoutineHandle DailyChallengeController::RetrieveDailyChallengeInfo(std::function<void(bool)> onComplete) {
    // The stopped request never calls its onComplete, so whoever waits for an answer must watch
    // the returned handle as well.
    if (retrievingDailyChallengeRoutine.IsRunning()) StopRoutine(retrievingDailyChallengeRoutine);
    retrievingDailyChallengeRoutine = {};
    eng::RoutineHandle h = StartRoutine(GetDailyChallengeInfoRoutine(std::move(onComplete)));
    // A routine that already ended (offline) has cleared its handle itself.
    if (h.IsRunning()) retrievingDailyChallengeRoutine = h;
    return h;
}

eng::Routine DailyChallengeController::GetDailyChallengeInfoRoutine(std::function<void(bool)> onComplete) {
    if (!Online()) {
        eng::Log::Warn(kSrc, "Unable to retrieve daily challenge information, user is not connected!");
        // Cleared before the callback, so that code run from it does not find this request still
        // pending.
        retrievingDailyChallengeRoutine = {};
        if (onComplete) onComplete(false);
        co_return;
    }
    auto request = std::make_shared<WebRequest<DailyChallengeInfoResponse>>(
        dcpaths::kGetInformation, HttpRequestMethod::GET, nullptr, false, dcpaths::kDefaultTimeout);
    auto wait = request->Wait();
    co_await wait;
    auto response = request->GetResponse();
    bool ok = response && response->IsSuccess();
    if (ok) {
        std::string why;
        const DailyChallengeInfoResponse& c = response->content;
        // The time is checked before the clock is built from it, and the day must be named because
        // the rewards are requested and recorded under it.
        if (!dcrecords::ValidServerTime(c.CurrentDateTimeUTCNow, &why)) {
            eng::Log::Error(kSrc, "The daily challenge information is refused: " + why);
            ok = false;
        } else if (c.DayIdentifier.empty()) {
            eng::Log::Error(kSrc, "The daily challenge information is refused: it names no day");
            ok = false;
        }
    }
    // The reward routine waits on this handle, so it is released on both the good and the refused
    // path.
    retrievingDailyChallengeRoutine = {};
    if (!ok) {
        if (onComplete) onComplete(false);
        co_return;
    }
    DailyChallengeInfoResponse content = std::move(response->content);
    // The old clock goes first; two at once would advance the server time by two seconds per
    // second.
    if (serverTimerRoutine.IsRunning()) StopRoutine(serverTimerRoutine);
    serverTimerRoutine = StartRoutine(TimerRoutine(content.CurrentDateTimeUTCNow));
    // Each reply names yesterday's winners afresh: the list holds the latest reply's, not a pile-up.
    yesterdaysTopPlayerList = std::move(content.YesterdayTop3Players);
    dayIdentifier = content.DayIdentifier;
    // Called last, so the callback finds the clock started and the day and winners stored.
    if (onComplete) onComplete(true);
}

eng::Routine DailyChallengeController::TimerRoutine(int64_t utcNow) {
    serverTime = dcrecords::ServerDateTime(utcNow);
    int day = serverTime.DayOfYear();
    if (::PlayerData* p = GameController::PlayerData()) {
        // -1 means no day was recorded, so a first start is no day change. With 45 saved, a reply
        // on day 46 clears yesterday's unlocks and one on day 45 leaves them.
        if (day != p->DaynumberDailyChallenge && p->DaynumberDailyChallenge != -1) OnNewDailyChallengeDay();
        p->DaynumberDailyChallenge = day;
        GameController::SavePlayerData(false, nullptr);
    }
    for (;;) {
        eng::WaitRealSeconds wait{1.0f};
        co_await wait;
        // Kept so that the boundary test can compare the two ends of this one-second step.
        eng::DateTime before = serverTime;
        serverTime = serverTime + eng::TimeSpan(eng::TimeSpan::TicksPerSecond);
        // A whole-second clock counts 1 and then a full period, never 0: entering the next period
        // ends the challenge too.
        bool ended = RemainingSeconds() <= 0;
        // With 8 hours, 07:59:59 gives 1 second left and 08:00:00 gives 28800, so the remaining
        // time alone would miss the change.
        if (!ended && dcrecords::CrossedPeriodBoundary(before, serverTime, resetAfterHours)) ended = true;
        if (ended) {
            // Cleared before the reset, which stops a running clock: it would otherwise stop the
            // very routine that is calling it.
            serverTimerRoutine = {};
            ResetDailyChallenge();
            co_return;
        }
    }
}

// Clears both things that let set-up take a short cut. With the clock stopped the information is
// requested again, and with the race data gone the download runs again. No callbacks are passed,
// so the outcome shows only through state and stored data.
void DailyChallengeController::ResetDailyChallenge() {
    OnNewDailyChallengeDay();
    if (serverTimerRoutine.IsRunning()) StopRoutine(serverTimerRoutine);
    serverTimerRoutine = {};
    currentDailyChallengeData.reset();
    StartRoutine(InitializeDailyChallengeInternal(nullptr, nullptr));
}

void DailyChallengeController::OnNewDailyChallengeDay() {
    // The list holds what was unlocked today and must not carry over. Without player data only the
    // log line is written.
    if (::PlayerData* p = GameController::PlayerData()) p->PreviousDailyChallengeLeaguesRanksUnlockedToday.clear();
    eng::Log::Info(kSrc, "New daily challenge day!");
}

// ---- league and race ----

bool DailyChallengeController::SetLeague(DailyChallengeLeague newLeague) {
    // False means nothing changed, so the ghost, player and race are left alone.
    if (League == newLeague) return false;
    // The cached ghost goes with the former league; kept, it would be offered for the new league's
    // race.
    ClearDownloadedGhostCache();
    League = newLeague;
    // Must follow the assignment above, because the own player's ante is looked up by League.
    UpdateOwnPlayer();
    eng::Log::Info(kSrc, fmt::format("Set the league to {}", DataDailyChallengeLeaguesModel::GetLeagueString(newLeague)));
    SetRaceForCurrentLeague();
    return true;
}

// Looks for the league by name, then by its enum value as an index, then takes the first race.
// With no matching name and league value 2, three races give races[2], while two races log an
// error and give the first.
void DailyChallengeController::SetRaceForCurrentLeague() {
    if (!currentDailyChallengeData) return;
    auto& races = currentDailyChallengeData->RaceData;
    std::string text = DataDailyChallengeLeaguesModel::GetLeagueString(League);
    for (const auto& race : races) {
        if (race.League == text) {
            // A copy, so the selection stays usable after a reset drops the downloaded data.
            selectedRaceData = std::make_shared<DailyChallengeRaceData>(race);
            return;
        }
    }
    int index = static_cast<int>(League);
    if (index >= 0 && index < static_cast<int>(races.size())) {
        selectedRaceData = std::make_shared<DailyChallengeRaceData>(races[static_cast<size_t>(index)]);
    } else if (!races.empty()) {
        eng::Log::Error(kSrc, fmt::format("No race found for index {} , falling back to the first race!", index));
        selectedRaceData = std::make_shared<DailyChallengeRaceData>(races.front());
    } else {
        eng::Log::Error(kSrc, "Race data was empty! No Races found for current daily challenge!");
    }
}

// Needs a finished download and a selected race; otherwise it logs and leaves track, world and
// payout state untouched.
void DailyChallengeController::InsertEndlessTrackForSelectedDailyChallengeRace() {
    if (!currentDailyChallengeData) {
        eng::Log::Error(kSrc, "No daily challenge data has been found, make sure we have received daily challenge data "
                              "from the server!");
        return;
    }
    if (!selectedRaceData) {
        eng::Log::Error(kSrc, "No current race has been selected, please select a race!");
        return;
    }
    if (::PlayerData* p = GameController::PlayerData()) p->selectedWorldIndex = 1;
    if (GameController* gc = GameController::Instance()) gc->SetEndlessTrackData(selectedRaceData->RandomizedEndlesTrack);
    TrackManager::InsertEndlessIndexOrder(selectedRaceData->RandomizedIndexOrder);
    // A new race: its ante is taken by the selection screen, its payout is owed once.
    racePayoutClaimed = false;
}

// Follows the current League, so it changes with SetLeague; the last-rank request sends it to the
// server.
std::string DailyChallengeController::GetLeaderboardIdentifier() const {
    return fmt::format("DailyChallenge_{}", DataDailyChallengeLeaguesModel::GetLeagueString(League));
}

std::string DailyChallengeController::GetCurrentLeagueString() const {
    return DataDailyChallengeLeaguesModel::GetLeagueString(League);
}

// ---- players ----

void DailyChallengeController::UpdateOwnPlayer() {
    // The object is created once and then updated in place, so everyone holding the pointer sees
    // the new values.
    if (!CurrentOwnPlayer) CurrentOwnPlayer = std::make_shared<DailyChallengePlayer>();
    DailyChallengePlayer& own = *CurrentOwnPlayer;
    ::PlayerData* p = GameController::PlayerData();
    // Without player data the identifiers from an earlier call remain.
    if (p) {
        own.PlayerId = p->NubraUserId();
        own.CharId = p->CharacterSkinSelections.GetSelectedIdentifier();
        own.RideId = p->RideSkinSelections.GetSelectedIdentifier();
    }
    own.AnteAmount = AnteForLeague(League);
    if (SocialNetworkWrapper* w = Social(); w && w->IsLoggedInToNetwork(MGSocialNetwork::Facebook))
        own.FacebookId = w->GetIdentifierFromNetwork(MGSocialNetwork::Facebook);
    own.PlayerName = GetOwnPlayerName();
    // Runs last because it needs the Facebook identifier; without one there is nothing to load.
    if (!own.FacebookId.empty()) own.ReloadFacebookData();
}

// Prefers the Facebook name. Otherwise an id of \"a1b2c3d4e5f6\" becomes \"Guest a1b2c3d4\";
// shorter ids are used whole, and no player data leaves \"Guest \" alone.
std::string DailyChallengeController::GetOwnPlayerName() {
    if (SocialNetworkWrapper* w = Social()) {
        std::string name = w->GetNameFromNetwork(MGSocialNetwork::Facebook);
        if (!name.empty()) return name;
    }
    ::PlayerData* p = GameController::PlayerData();
    std::string id = p ? p->NubraUserId() : std::string();
    return "Guest " + id.substr(0, std::min<size_t>(id.size(), 8));
}

void DailyChallengeController::SelectNewPlayer(const std::string& userId, const std::string& playerName,
                                               const std::string& characterId, const std::string& rideId, float distance,
                                               bool isFacebookUser, int anteAmount) {
    // -1 and 0 both mean that the ante is unknown, so the current league's amount is used.
    if (anteAmount == -1 || anteAmount == 0) anteAmount = AnteForLeague(League);
    // A new object for every opponent, unlike the own player: someone still holding the former
    // opponent keeps its values.
    auto other = std::make_shared<DailyChallengePlayer>();
    other->PlayerId = userId;
    other->PlayerName = playerName;
    other->Distance = distance;
    // For a Facebook user the passed user id doubles as the Facebook id; an empty one marks
    // everybody else and skips the profile load.
    other->FacebookId = isFacebookUser ? userId : std::string();
    other->AnteAmount = anteAmount;
    other->CharId = characterId;
    other->RideId = rideId;
    CurrentOtherPlayer = other;
    if (!other->FacebookId.empty()) other->ReloadFacebookData();
    UpdateOwnPlayer();
}

void DailyChallengeController::FinishRace() { SetState(::DailyChallengeState::CompletedRace); }

// True only for the first claim after InsertEndlessTrackForSelectedDailyChallengeRace, so a race
// cannot pay twice. The optional output says whether an ante was taken for it, and is false on a
// refused claim.
bool DailyChallengeController::ClaimRacePayout(bool* anteTaken) {
    if (anteTaken) *anteTaken = false;
    if (racePayoutClaimed) return false;
    racePayoutClaimed = true;
    if (anteTaken) *anteTaken = anteTakenForRace;
    // A retry of the same race is started without the selection screen: it takes no ante.
    anteTakenForRace = false;
    return true;
}

// ---- rewards of the previous challenge ----

eng::RoutineHandle DailyChallengeController::GiveDailyChallengeRewardsIfAvailable() {
    // An older run is stopped first, so two runs do not ask for and pay the same ranks side by
    // side.
    if (getLastRankAndGiveRewardsRoutine.IsRunning()) StopRoutine(getLastRankAndGiveRewardsRoutine);
    getLastRankAndGiveRewardsRoutine = StartRoutine(GetLastRankAndGiveRewardsRoutine());
    return getLastRankAndGiveRewardsRoutine;
}

eng::Routine DailyChallengeController::GetLastRankAndGiveRewardsRoutine() {
    if (!Online()) {
        eng::Log::Warn(kSrc, "Unable to get last rank, user is not connected!");
        co_return;
    }
    // The request below carries the day identifier, which a pending information request is about
    // to set.
    if (retrievingDailyChallengeRoutine.IsRunning()) {
        eng::WaitWhile wait([this] { return retrievingDailyChallengeRoutine.IsRunning(); });
        co_await wait;
    }
    auto data = std::make_shared<DailyChallengeLastRankRequest>();
    if (::PlayerData* p = GameController::PlayerData()) data->GuestUserId = p->NubraUserId();
    data->LeaderboardIdentifier = GetLeaderboardIdentifier();
    data->DayIdentifier = dayIdentifier;
    auto request = std::make_shared<WebRequest<DailyChallengeLastRankResponse>>(
        dcpaths::kGetLastRank, HttpRequestMethod::POST, data, true, dcpaths::kDefaultTimeout);
    auto wait = request->Wait();
    co_await wait;
    auto response = request->GetResponse();
    if (!response) co_return;
    if (!response->IsSuccess()) {
        const std::string& error = response->Error();
        // The server no longer accepts the day this game holds, so the whole challenge is set up
        // anew.
        if (error == dcerrors::kInvalidDay) {
            ResetDailyChallenge();
        } else if (error != dcerrors::kNoLastRankAvailable) {
            eng::Log::Error(kSrc, fmt::format("Unable to retrieve last score due to the following error: {}", error));
        }
        co_return;
    }
    std::vector<std::optional<DailyChallengeLastRankData>> entries = std::move(response->content.lastRankDataList);
    for (const auto& entry : entries) {
        // The reply's list may hold empty entries; they are skipped and the others still pay.
        if (!entry) continue;
        GiveRewardBasedOnRankAndLeague(entry->rank, DataDailyChallengeLeaguesModel::GetLeagueEnum(entry->league));
    }
    // Gives the reward screen half a second to come up; asked at once, the loop below could find
    // no screen and end too early.
    eng::WaitSeconds pause{0.5f};
    co_await pause;
    // Set-up waits on this routine's handle, so staying here holds it back until the player has
    // closed the rewards. With no function set the loop is skipped.
    while (RaceLinks::Get().rewardScreenIsShowing && RaceLinks::Get().rewardScreenIsShowing()) {
        eng::NextFrame next;
        co_await next;
    }
}

void DailyChallengeController::GiveRewardBasedOnRankAndLeague(int rank, DailyChallengeLeague league) {
    // The previous challenge's ranks are asked again at every set-up of the day: the same day's
    // reward of a league is paid once.
    std::string leagueText = DataDailyChallengeLeaguesModel::GetLeagueString(league);
    RewardsPaidRecord paid = LoadRewardsPaid();
    // The file keeps a single day: a record of any other day is dropped, and with it the list of
    // paid leagues.
    if (paid.DayIdentifier != dayIdentifier) paid = RewardsPaidRecord{dayIdentifier, {}};
    // If Bronze was paid for this day, a second Bronze entry ends here while another league still
    // goes through.
    if (std::find(paid.Leagues.begin(), paid.Leagues.end(), leagueText) != paid.Leagues.end()) {
        eng::Log::Info(kSrc, fmt::format("The {} reward of day {} was paid already", leagueText, dayIdentifier));
        return;
    }
    LastRank = rank;
    auto sheet = GameController::DataSheet();
    DataReward* reward = sheet && sheet->DailyChallengeRewards
                             ? sheet->DailyChallengeRewards->GetRewardByRankAndLeague(rank, league)
                             : nullptr;
    // Recorded before the payout: if the game stops in between, the reward is lost rather than
    // paid twice. A failed save is only logged and the payout goes ahead.
    paid.Leagues.push_back(leagueText);
    if (!SaveRewardsPaid(paid)) eng::Log::Error(kSrc, "The paid daily challenge rewards could not be recorded");
    // A rank without a reward in the sheet passes on a default one, and its league counts as paid
    // all the same.
    DataReward grant = reward ? *reward : DataReward{};
    if (auto& pay = RaceLinks::Get().economy.Reward)
        pay(RewardSource::DailyChallenge, grant, "DailyChallenge", "", nullptr, 0);
}

// ---- version check ----

void DailyChallengeController::HasValidGameversionForTrackpieces(std::function<void(bool, bool)> callback) {
    auto data = std::make_shared<StringRequest>();
    data->data = eng::Application::version();
    auto request = std::make_shared<WebRequest<BoolResponse>>(dcpaths::kTrackPiecesGameVersion, HttpRequestMethod::GET,
                                                              data, false, dcpaths::kDefaultTimeout);
    // The request and callback are parameters for the same reason as in set-up: they must live in
    // the coroutine's frame, not in the temporary lambda.
    StartRoutine([](std::shared_ptr<WebRequest<BoolResponse>> r, std::function<void(bool, bool)> cb) -> eng::Routine {
        auto wait = r->Wait();
        co_await wait;
        auto response = r->GetResponse();
        bool ok = response && response->IsSuccess();
        if (!ok)
            eng::Log::Warn(kSrc, "No answer to the track-piece version check: " + (response ? response->Error() : std::string("no reply")));
        // A failed request always yields false here, and its content is not read.
        bool valid = ok && response->content.data;
        // The splash waits while any popup shows, and the answer's popup would come up behind it: the
        // start-up would stop there. The answer is given once the launch scene is gone.
        while (MGSceneManager::HasSceneLoaded(kLaunchScene)) {
            eng::NextFrame next;
            co_await next;
        }
        if (cb) cb(valid, !ok);
    }(request, std::move(callback)));
}

// Registers the type by name alone; no field or method is exposed this way.
ENG_REFLECT { eng::Reflect<DailyChallengeController>("DailyChallengeController"); }
