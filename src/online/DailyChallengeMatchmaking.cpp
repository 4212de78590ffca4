// DailyChallengeController: matchmaking, the opponents' ghosts, the score submission and the list.
#include <cmath>

#include "app/AppServices.h"
#include "app/PopupUtil.h"
#include "data/DataDailyChallengeModels.h"
#include "data/ParsedDataSheet.h"
#include "engine/core/Log.h"
#include "engine/data/Application.h"
#include "engine/data/Files.h"
#include "online/DailyChallengeController.h"
#include "profile/PlayerData.h"
#include "race/GameController.h"
#include "race/LevelManager.h"
#include "race/ghosts/SerializedGhostData.h"

namespace {
constexpr const char* kSrc = "DailyChallengeController";
constexpr const char* kMatchPopup = "downloading_match_with_x";
constexpr const char* kEndedPopup = "dailychallenge_ended";

// An unset hook counts as off, so the log stays quiet until the app installs one.
bool DebugMessages() {
    auto& f = AppServices::Get().debugMessagesActive;
    return f && f();
}

// The result is -1 without a data sheet or without its league table, so callers have to treat -1
// as "no ante known" and not as an amount.
int AnteForLeague(DailyChallengeLeague league) {
    auto sheet = GameController::DataSheet();
    return sheet && sheet->DailyChallengeLeagues ? sheet->DailyChallengeLeagues->GetAnteAmountForLeague(league) : -1;
}

// A server's character or ride id names a resource only when the data sheet has it.
std::string SheetIdOrEmpty(const std::string& id, bool character, const char* what) {
    // An empty id passes through without a log entry: naming nothing is allowed. Only an id that
    // is given and unknown is logged and blanked.
    if (id.empty()) return id;
    bool ok = character ? dcrecords::IsSheetCharacterId(id) : dcrecords::IsSheetRideId(id);
    if (ok) return id;
    eng::Log::Error(kSrc, fmt::format("The server named the unknown {} id \"{}\"; it is not used", what, id));
    return {};
}

// The pending submission, kept in the data folder until the server has answered it.
std::string PendingPath() {
    std::string full;
    // An empty path means the data folder could not be resolved. The helpers below test for it
    // before they touch a file.
    if (!eng::Files::DataPath(DailyChallengeController::kPendingScoreFile, full)) return {};
    return full;
}

// There is a single file, so saving replaces whatever score was kept before; the caller checks
// KeptScoreIsAtLeast first. False means that no path was found or the write failed.
bool SavePending(const DailyChallengeLeaderboardScoreRequest& request) {
    std::string path = PendingPath();
    // The token is filled at sending time: a stored one could be stale by then.
    DailyChallengeLeaderboardScoreRequest copy = request;
    copy.LoginToken.clear();
    return !path.empty() && eng::Files::WriteText(path, eng::Json::ToJson(copy), eng::Files::Bom::Without);
}

// No path and no file both give none without a log entry, since having nothing to resend is the
// normal case.
std::optional<DailyChallengeLeaderboardScoreRequest> LoadPending() {
    std::string path = PendingPath();
    if (path.empty()) return std::nullopt;
    auto text = eng::Files::ReadText(path);
    if (!text) return std::nullopt;
    DailyChallengeLeaderboardScoreRequest r;
    eng::JsonLimits limits;
    // The ghost is by far the largest field, so the limit is its own text maximum plus 65536 bytes
    // (64 * 1024) for the other fields. Raising the ghost limit raises this one with it.
    limits.maxBytes = SerializedGhostData::kMaxTextBytes + 64 * 1024;
    limits.maxDepth = 8;
    std::string err;
    if (!eng::Json::FromJson(*text, r, &err, limits)) {
        eng::Log::Error(kSrc, "The kept daily challenge score is unreadable and is dropped: " + err);
        // Text that failed to parse once would fail at every later load, so the file goes at the
        // first failure.
        eng::Files::Delete(path);
        return std::nullopt;
    }
    return r;
}

// Dropping when no file or path exists is harmless to the callers, which use this without checking
// whether a score was kept.
void DropPending() {
    std::string path = PendingPath();
    if (!path.empty()) eng::Files::Delete(path);
}

// A kept score of the day and board at least as high as `score` stays: a lower one sent later
// neither replaces it nor, answered, takes it away.
bool KeptScoreIsAtLeast(const DailyChallengeLeaderboardScoreRequest& sent) {
    // The file is read afresh at each call because another submission may have replaced it while a
    // request was awaited. The comparison is strict: a kept score equal to the sent one is taken
    // as the sent one itself. With 1500 kept, sending 1200 leaves the file alone, but once 1500
    // itself is answered the result is false and the file can be dropped.
    std::optional<DailyChallengeLeaderboardScoreRequest> kept = LoadPending();
    return kept && kept->DayIdentifier == sent.DayIdentifier &&
           kept->LeaderboardIdentifier == sent.LeaderboardIdentifier && kept->Score > sent.Score;
}
}  // namespace

// ---- matchmaking ----

void DailyChallengeController::StartMatchmakingSearch(std::function<void()> matchFoundCallBack,
                                                      std::function<void()> dailyChallengeEndedCallback) {
    // The popup's callback looks the controller up when it runs instead of capturing this, so it
    // does nothing if the controller is gone by then.
    PopupUtil::Show(kMatchPopup, true, [] {
        if (DailyChallengeController* d = DailyChallengeController::Instance()) d->StopMatchMakingSearch();
    });
    StartMatchmakingSearch([matchFoundCallBack, dailyChallengeEndedCallback](const std::string& code) {
        PopupUtil::Hide(kMatchPopup, true, PopupActionType::Close);
        // Only an ended day keeps the player out of the race. Every other code, including no
        // connection and a refused opponent, goes on to matchFoundCallBack, because the race can
        // then be run against the league's target.
        if (code == dcerrors::kInvalidDay) {
            PopupUtil::Show(kEndedPopup, true, dailyChallengeEndedCallback);
            return;
        }
        if (matchFoundCallBack) matchFoundCallBack();
    });
}

void DailyChallengeController::StartMatchmakingSearch(std::function<void(const std::string&)> errorCode) {
    // One search runs at a time. The earlier one is stopped before its members are reused, and
    // this code does not report the stop to its callback.
    if (matchmakingRoutine.IsRunning()) StopMatchMakingSearch();
    // A new race: its opponent, its ante and its payout are settled afresh.
    anteTakenForRace = false;
    eng::RoutineHandle h = StartRoutine(StartMatchmakingRoutine(std::move(errorCode)));
    // A routine that has already ended has cleared matchmakingRoutine itself, and its callback may
    // even have started another search. Storing the finished handle would overwrite that newer
    // one, so only a running handle is kept.
    if (h.IsRunning()) matchmakingRoutine = h;
}

void DailyChallengeController::StopMatchMakingSearch() {
    // The request is aborted as well as the routine: stopping only the routine would leave the
    // transfer going with nobody to read its answer. The opponent and the cached ghost are not
    // touched here.
    if (matchmakingWebRequest && !matchmakingWebRequest->IsDone()) matchmakingWebRequest->Abort();
    if (matchmakingRoutine.IsRunning()) StopRoutine(matchmakingRoutine);
    matchmakingRoutine = {};
}

eng::Routine DailyChallengeController::StartMatchmakingRoutine(std::function<void(const std::string&)> errorCode) {
    // Whatever the search ends in, no earlier opponent's ghost races this one: only a checked ghost of
    // the matched user is kept, and a failed search races the league's target.
    auto fail = [this, &errorCode](const std::string& code) {
        CurrentOtherPlayer.reset();
        cachedDownloadedGhostData = DownloadedGhostData{};
        // The handle is cleared before the callback runs, so a callback that starts a new search
        // finds none running and its handle is not wiped afterwards.
        matchmakingRoutine = {};
        if (errorCode) errorCode(code);
    };
    if (!Online()) {
        eng::Log::Warn(kSrc, "Unable to find a match for dialy challenge, user is not connected!");
        fail(dcerrors::kNoInternet);
        co_return;
    }
    // The day retrieval can change dayIdentifier, which the request below copies. Building the
    // request before the retrieval ends could send the old day and have the server refuse it.
    if (retrievingDailyChallengeRoutine.IsRunning()) {
        eng::WaitWhile wait([this] { return retrievingDailyChallengeRoutine.IsRunning(); });
        co_await wait;
    }
    if (getLastRankAndGiveRewardsRoutine.IsRunning()) {
        eng::WaitWhile wait([this] { return getLastRankAndGiveRewardsRoutine.IsRunning(); });
        co_await wait;
    }
    {
        // At least one frame passes even when neither wait was needed, so an online search does
        // not send its request in the frame that started it.
        eng::NextFrame next;
        co_await next;
    }
    auto data = std::make_shared<DailyChallengeMatchmakingRequest>();
    // Without an own player the search goes out with distance 0 instead of failing.
    data->Distance = CurrentOwnPlayer ? CurrentOwnPlayer->Distance : 0.0f;
    data->League = GetCurrentLeagueString();
    data->DayIdentifier = dayIdentifier;
    data->GameVersion = eng::Application::version();
    matchmakingWebRequest = std::make_shared<WebRequest<DailyChallengeMatchResponse>>(
        dcpaths::kMatchmaking, HttpRequestMethod::POST, data, false, dcpaths::kOpponentTimeout);
    // The local pointer keeps this request alive across the wait, even if the member is pointed at
    // another one meanwhile.
    auto request = matchmakingWebRequest;
    auto wait = request->Wait();
    co_await wait;
    auto response = request->GetResponse();
    // A missing response falls through to the next check and becomes kException; only a response
    // that came and was refused carries the server's own code. For kInvalidDay the challenge is
    // reset first, so the callback runs after the reset.
    if (response && !response->IsSuccess()) {
        std::string error = response->Error();
        eng::Log::Warn(kSrc, "Matchmaking failed: " + error);
        if (error == dcerrors::kInvalidDay) ResetDailyChallenge();
        fail(error);
        co_return;
    }
    if (!response || response->content.UserId.empty() || response->content.JSONGhostData.empty()) {
        eng::Log::Error(kSrc, "Matchmaking gave no opponent");
        fail(dcerrors::kException);
        co_return;
    }
    DailyChallengeMatchResponse match = std::move(response->content);
    // NaN and infinity fail isfinite, and a negative distance is refused too. An ante of -1 is
    // accepted as "not given", so -1 and 0 pass while -2 is refused.
    if (!std::isfinite(match.Distance) || match.Distance < 0.0f || match.AnteAmount < -1) {
        eng::Log::Error(kSrc, fmt::format("Matchmaking's opponent is refused: distance {}, ante {}", match.Distance,
                                          match.AnteAmount));
        fail(dcerrors::kException);
        co_return;
    }
    // The ghost text can be large: it is read on a worker, into this routine's own state.
    auto parsed = std::make_shared<std::optional<dcrecords::CheckedGhost>>();
    auto why = std::make_shared<std::string>();
    {
        // From here to the switch back the code runs off the main thread, so it may touch only
        // match, parsed and why. Controller members, the data sheet and the callback have to wait
        // for ToMain.
        eng::ToWorker toWorker;
        co_await toWorker;
    }
    *parsed = dcrecords::ParseGhostText(match.JSONGhostData, why.get());
    {
        eng::ToMain toMain;
        co_await toMain;
    }
    // An unknown id inside the ghost refuses the whole match. The ids in the response itself are
    // treated more mildly further down, where an unknown one is just blanked.
    if (*parsed && (!dcrecords::IsSheetCharacterId((*parsed)->characterId) || !dcrecords::IsSheetRideId((*parsed)->rideId))) {
        *why = fmt::format("the ghost names the unknown character \"{}\" or ride \"{}\"", (*parsed)->characterId,
                           (*parsed)->rideId);
        parsed->reset();
    }
    if (!*parsed) {
        eng::Log::Error(kSrc, "Matchmaking's ghost is refused: " + *why);
        fail(dcerrors::kException);
        co_return;
    }
    SelectNewPlayer(match.UserId, match.PlayerName, SheetIdOrEmpty(match.CharacterId, true, "character"),
                    SheetIdOrEmpty(match.RideId, false, "ride"), match.Distance, match.isFacebookUser, match.AnteAmount);
    // No wait lies between selecting the player and storing the ghost, so no other main-thread
    // code sees the new opponent paired with the previous one's bytes.
    cachedDownloadedGhostData = DownloadedGhostData{match.UserId, std::move((*parsed)->bytes)};
    matchmakingRoutine = {};
    if (errorCode) errorCode("");
}

// ---- ghosts ----

void DailyChallengeController::StartGetGhostForUser(const std::string& otherUserId,
                                                    std::function<void(std::optional<GhostBytes>)> ghostCallback) {
    // A second request replaces the first. The replaced caller gets no call from this method, so
    // it must not count on its callback after another ghost is asked for.
    if (getGhostRoutine.IsRunning()) StopGetGhostForUser();
    eng::RoutineHandle h = StartRoutine(GetGhostRoutine(otherUserId, std::move(ghostCallback)));
    if (h.IsRunning()) getGhostRoutine = h;
}

void DailyChallengeController::StopGetGhostForUser() {
    if (getGhostWebrequest && !getGhostWebrequest->IsDone()) getGhostWebrequest->Abort();
    if (getGhostRoutine.IsRunning()) StopRoutine(getGhostRoutine);
    getGhostRoutine = {};
}

// Only the id is cleared, which is enough to make the next StartGetGhostForUser miss the cache and
// download again. The bytes remain available to the race.
void DailyChallengeController::ClearDownloadedGhostCache() { cachedDownloadedGhostData.UserId.clear(); }

eng::Routine DailyChallengeController::GetGhostRoutine(std::string otherUserId,
                                                       std::function<void(std::optional<GhostBytes>)> ghostCallback) {
    // A hit needs a named user, the same id and bytes that are really there. The empty-id test
    // matters because a cleared cache also has an empty id. A hit needs no connection and leaves
    // the challenge state as it is.
    if (!otherUserId.empty() && cachedDownloadedGhostData.UserId == otherUserId &&
        !cachedDownloadedGhostData.ByteCode.empty()) {
        getGhostRoutine = {};
        // The callback receives a copy, so the cache still holds the bytes for GhostData and for a
        // later hit.
        if (ghostCallback) ghostCallback(cachedDownloadedGhostData.ByteCode);
        co_return;
    }
    // A failed download leaves no ghost to race: neither a user paired with other bytes nor bytes
    // that a race started after the failure would take for this user's. The caller hears of every
    // failure, so its waiting popup closes.
    auto fail = [this, &ghostCallback] {
        cachedDownloadedGhostData = DownloadedGhostData{};
        getGhostRoutine = {};
        if (ghostCallback) ghostCallback(std::nullopt);
    };
    if (!Online()) {
        eng::Log::Warn(kSrc, "Unable to download ghost data, user is not connected!");
        fail();
        co_return;
    }
    if (retrievingDailyChallengeRoutine.IsRunning()) {
        eng::WaitWhile wait([this] { return retrievingDailyChallengeRoutine.IsRunning(); });
        co_await wait;
    }
    // The state changes only once a download is really needed and possible; cached ghosts and
    // offline calls have returned by now.
    SetState(::DailyChallengeState::LoadingRace);
    auto data = std::make_shared<DailyChallengeGhostRequest>();
    data->UserId = otherUserId;
    data->League = GetCurrentLeagueString();
    data->DayIdentifier = dayIdentifier;
    getGhostWebrequest = std::make_shared<WebRequest<GhostResponse>>(dcpaths::kDownloadGhostData, HttpRequestMethod::POST,
                                                                     data, false, dcpaths::kOpponentTimeout);
    auto request = getGhostWebrequest;
    auto wait = request->Wait();
    co_await wait;
    auto response = request->GetResponse();
    if (!response) {
        fail();
        co_return;
    }
    if (!response->IsSuccess()) {
        const std::string error = response->Error();
        // An ended day resets the challenge and is not logged here, while other server errors are
        // logged only with debug messages on. The callback gets none in both cases and does not
        // learn the reason.
        if (error == dcerrors::kInvalidDay) {
            ResetDailyChallenge();
        } else if (DebugMessages()) {
            eng::Log::Error(kSrc, "Downloading of ghost data for daily challenge failed due to reason : " + error);
        }
        fail();
        co_return;
    }
    if (response->content.JSONGhostData.empty()) {
        eng::Log::Error(kSrc, "Unable to retrieve download data!");
        fail();
        co_return;
    }
    std::string why;
    std::optional<dcrecords::CheckedGhost> ghost = dcrecords::ParseGhostText(response->content.JSONGhostData, &why);
    if (ghost && (!dcrecords::IsSheetCharacterId(ghost->characterId) || !dcrecords::IsSheetRideId(ghost->rideId))) {
        why = fmt::format("the ghost names the unknown character \"{}\" or ride \"{}\"", ghost->characterId, ghost->rideId);
        ghost.reset();
    }
    if (!ghost) {
        eng::Log::Error(kSrc, "The downloaded ghost is refused: " + why);
        fail();
        co_return;
    }
    // The bytes are stored under the id that was asked for, which is the id the cache test above
    // compares on the next call.
    cachedDownloadedGhostData = DownloadedGhostData{otherUserId, std::move(ghost->bytes)};
    getGhostRoutine = {};
    if (ghostCallback) ghostCallback(cachedDownloadedGhostData.ByteCode);
}

// ---- score submission ----

void DailyChallengeController::SubmitLeaderboardScore(float score) {
    eng::RoutineHandle h = StartRoutine(SubmitScoreInternalRoutine(score));
    if (h.IsRunning()) submitScoreRoutine = h;
}

// Nothing is awaited before the request is sent, so the board, league, day and ghost all belong to
// the same moment. The score is first compared, then cached with its ghost, written to the data
// folder, sent, and dropped from the folder according to the answer. No caller is told of the
// result.
eng::Routine DailyChallengeController::SubmitScoreInternalRoutine(float score) {
    std::string board = GetLeaderboardIdentifier();
    float high = sessionHighscore.count(League) ? sessionHighscore[League] : 0.0f;
    // Written as a negated comparison so that NaN is turned away as well. With no entry for the
    // league the bar is 0, so a distance of 0 is not submitted.
    if (!(score > high)) {
        eng::Log::Info(kSrc, fmt::format("New score ({}) isn't higher than the local highscore of this session! ({})", score,
                                         high));
        co_return;
    }
    // CurrentOwnPlayer is dereferenced further down without another test, so it has to exist from
    // here on.
    if (!CurrentOwnPlayer) UpdateOwnPlayer();
    GhostBytes ghost;
    // Without a level manager the ghost stays empty, and the score is still submitted.
    if (LevelManager* lm = LevelManager::Instance()) ghost = lm->GetGhostData();
    // The own-ghost cache keeps the ghost of the best distance sent in the league.
    DailyChallengeLeague league = League;
    // Distance and ghost are replaced together so that they stay a pair. After 1200, a submission
    // of 900 leaves both entries alone.
    if (!cachedOwnHighscore.count(league) || score > cachedOwnHighscore[league]) {
        cachedOwnHighscore[league] = score;
        cachedOwnHighscoreGhostData[league] = ghost;
    }
    sessionHighscore[league] = high;

    ::PlayerData* p = GameController::PlayerData();
    auto data = std::make_shared<DailyChallengeLeaderboardScoreRequest>();
    data->GuestUserId = CurrentOwnPlayer->PlayerId;
    data->LeaderboardIdentifier = board;
    data->Score = score;
    data->CharacterId = CurrentOwnPlayer->CharId;
    data->RideId = CurrentOwnPlayer->RideId;
    data->JSONGhostData = SerializedGhostData{ghost}.ToJson();
    // Without player data the level and the stats keep the request's defaults; the score goes out
    // regardless.
    if (p) {
        data->PlayerLevel = p->Experience.PlayerLevel();
        const std::string& ch = p->CharacterSkinSelections.GetSelectedIdentifier();
        const std::string& ri = p->RideSkinSelections.GetSelectedIdentifier();
        data->statBalance = p->CharacterUnlocks.RetrieveStatLevelForCharacter(ch, 1);
        data->statBoost = p->CharacterUnlocks.RetrieveStatLevelForCharacter(ch, 2);
        data->statSpecial = p->CharacterUnlocks.RetrieveStatLevelForCharacter(ch, 3);
        data->statAcceleration = p->RideUnlocks.RetrieveStatLevelForRide(ri, 1);
        data->statSpeed = p->RideUnlocks.RetrieveStatLevelForRide(ri, 2);
        data->statStrength = p->RideUnlocks.RetrieveStatLevelForRide(ri, 3);
    }
    data->DayIdentifier = dayIdentifier;
    data->AnteAmount = CurrentOwnPlayer->AnteAmount;
    data->GameVersion = eng::Application::version();
    // Kept before it is sent: a failed send, a crash or a closed app never loses the score.
    if (!KeptScoreIsAtLeast(*data) && !SavePending(*data))
        eng::Log::Error(kSrc, "The daily challenge score could not be kept in the data folder");
    // Being offline is no loss at this point, because the score was written to the data folder
    // just above and SendPendingScoreRoutine can pick it up.
    if (!Online()) {
        eng::Log::Warn(kSrc, "Unable to submit score, user is not connected!");
        co_return;
    }
    auto request = std::make_shared<WebRequest<BoolResponse>>(dcpaths::kSubmitScore, HttpRequestMethod::POST, data, true,
                                                              dcpaths::kDefaultTimeout);
    auto wait = request->Wait();
    co_await wait;
    auto response = request->GetResponse();
    if (!response) {
        // No reply is no acceptance: the kept score goes again at the next set-up.
        eng::Log::Error(kSrc, "Submitting of leaderboard score got no reply; it is sent again later");
        co_return;
    }
    if (response->IsSuccess()) {
        // While the answer was awaited a better score may have been kept. It has not been answered
        // yet, so accepting this one must not delete it.
        if (!KeptScoreIsAtLeast(*data)) DropPending();
        // If the downloaded ghost is the player's own, it is now outdated and takes the bytes of
        // the league's best distance; otherwise a rewatch would show the older run. The empty-id
        // test keeps a cleared cache from matching a player whose FacebookId is empty.
        if (CurrentOwnPlayer && !cachedDownloadedGhostData.UserId.empty() &&
            (cachedDownloadedGhostData.UserId == CurrentOwnPlayer->PlayerId ||
             cachedDownloadedGhostData.UserId == CurrentOwnPlayer->FacebookId))
            cachedDownloadedGhostData.ByteCode = cachedOwnHighscoreGhostData[league];
        co_return;
    }
    const std::string error = response->Error();
    if (error == dcerrors::kInvalidDay) {
        // The day is over: the score cannot count any more.
        DropPending();
        ResetDailyChallenge();
    } else if (error == dcerrors::kScoreIsNotHigher) {
        if (!KeptScoreIsAtLeast(*data)) DropPending();
        eng::Log::Info(kSrc, "Score is not higher! Not updating leaderboard data!");
    } else {
        // Any other error leaves the file in place, so the score can be tried again.
        eng::Log::Error(kSrc, "Submitting of leaderboard score response : " + error);
    }
}

eng::Routine DailyChallengeController::SendPendingScoreRoutine() {
    // A submission under way answers for the kept score itself: it is the same one.
    if (submitScoreRoutine.IsRunning()) co_return;
    std::optional<DailyChallengeLeaderboardScoreRequest> pending = LoadPending();
    if (!pending) co_return;
    // The day is compared before the connection is, so an outdated score is dropped even when
    // offline. A score counts only for the day it was driven on.
    if (pending->DayIdentifier != dayIdentifier) {
        eng::Log::Info(kSrc, "A kept daily challenge score of an earlier day is dropped");
        DropPending();
        co_return;
    }
    if (!Online()) co_return;
    // The kept request is moved out, so pending must not be read after this line.
    auto data = std::make_shared<DailyChallengeLeaderboardScoreRequest>(std::move(*pending));
    auto request = std::make_shared<WebRequest<BoolResponse>>(dcpaths::kSubmitScore, HttpRequestMethod::POST, data, true,
                                                              dcpaths::kDefaultTimeout);
    auto wait = request->Wait();
    co_await wait;
    auto response = request->GetResponse();
    if (!response) co_return;
    const std::string error = response->IsSuccess() ? std::string() : response->Error();
    // These three answers are final: accepted, not high enough, or day over. Anything else, like a
    // missing reply, leaves the file for another attempt.
    if (error.empty() || error == dcerrors::kScoreIsNotHigher || error == dcerrors::kInvalidDay) {
        eng::Log::Info(kSrc, error.empty() ? "The kept daily challenge score was accepted"
                                           : "The kept daily challenge score was answered " + error);
        DropPending();
        co_return;
    }
    eng::Log::Error(kSrc, "Sending the kept daily challenge score failed again: " + error);
}

// ---- score list ----

void DailyChallengeController::GetScores(std::function<void(std::optional<DailyChallengeScoreRanksResponse>)> callback) {
    // Only the latest list request counts. An earlier one is aborted first, so its answer cannot
    // arrive after the newer one and overwrite it on screen.
    StopGetScoreRoutine();
    eng::RoutineHandle h = StartRoutine(GetScoresRoutine(std::move(callback)));
    if (h.IsRunning()) getscoresRoutine = h;
}

void DailyChallengeController::StopGetScoreRoutine() {
    // The abandoned request's callback is not called from here; a caller that stops the list has
    // to close its own loading display.
    if (getScoresWebRequest && !getScoresWebRequest->IsDone()) getScoresWebRequest->Abort();
    if (getscoresRoutine.IsRunning()) StopRoutine(getscoresRoutine);
    getscoresRoutine = {};
}

eng::Routine DailyChallengeController::GetScoresRoutine(
    std::function<void(std::optional<DailyChallengeScoreRanksResponse>)> callback) {
    // Offline or unanswered, the list still hears of it: its loading overlay would stay up for good.
    if (!Online()) {
        eng::Log::Warn(kSrc, "Unable to retrieve the daily challenge scores, user is not connected!");
        getscoresRoutine = {};
        if (callback) callback(std::nullopt);
        co_return;
    }
    if (retrievingDailyChallengeRoutine.IsRunning() || !currentDailyChallengeData) {
        // Besides a running retrieval this also waits for challenge data to be present, since the
        // board and day for the request are read right after. StopGetScoreRoutine ends the wait
        // early.
        eng::WaitWhile wait([this] { return retrievingDailyChallengeRoutine.IsRunning() || !currentDailyChallengeData; });
        co_await wait;
    }
    auto data = std::make_shared<DailyChallengeRetrieveScoresRequest>();
    if (::PlayerData* p = GameController::PlayerData()) data->guestUserId = p->NubraUserId();
    data->leaderboardIdentifier = GetLeaderboardIdentifier();
    data->startRange = 0;
    data->endRange = 50;
    data->includeSelf = true;
    data->DayIdentifier = dayIdentifier;
    data->GameVersion = eng::Application::version();
    getScoresWebRequest = std::make_shared<WebRequest<DailyChallengeScoreRanksResponse>>(
        dcpaths::kList, HttpRequestMethod::POST, data, true, dcpaths::kDefaultTimeout);
    auto request = getScoresWebRequest;
    auto wait = request->Wait();
    co_await wait;
    auto response = request->GetResponse();
    // Cleared once for all the outcomes below, so a callback may call GetScores again and keep the
    // handle of its new request.
    getscoresRoutine = {};
    if (!response) {
        if (callback) callback(std::nullopt);
        co_return;
    }
    if (!response->IsSuccess()) {
        // The reset comes before the callback, which gets none here as for any other error.
        if (response->Error() == dcerrors::kInvalidDay) ResetDailyChallenge();
        if (callback) callback(std::nullopt);
        co_return;
    }
    DailyChallengeScoreRanksResponse content = std::move(response->content);
    // Entries that could only mislead the screens are dropped, each with its reason.
    auto bad = [](const DailyChallengeScoreRankResponse& e) {
        return !std::isfinite(e.DistanceScore) || e.DistanceScore < 0.0f || e.AnteAmount < -1;
    };
    std::erase_if(content.scores, [&](const DailyChallengeScoreRankResponse& e) {
        if (!bad(e)) return false;
        eng::Log::Error(kSrc, fmt::format("A score list entry is refused: distance {}, ante {}", e.DistanceScore,
                                          e.AnteAmount));
        return true;
    });
    // An unknown id costs an entry only that id; its name, score and place in the list stay. This
    // runs after the removal so that dropped entries are not checked and logged twice.
    for (auto& e : content.scores) {
        e.CharacterId = SheetIdOrEmpty(e.CharacterId, true, "character");
        e.RideId = SheetIdOrEmpty(e.RideId, false, "ride");
    }
    // A refused own entry does not spoil the list: the other entries are still delivered and
    // CurrentOwnPlayer stays as it was.
    if (content.ownScore && bad(*content.ownScore)) {
        eng::Log::Error(kSrc, fmt::format("The own score entry is refused: distance {}, ante {}",
                                          content.ownScore->DistanceScore, content.ownScore->AnteAmount));
        content.ownScore.reset();
    }
    if (content.ownScore) {
        // A reference, so the blanked ids also reach the callback in content. It must not be used
        // once content has been moved.
        DailyChallengeScoreRankResponse& own = *content.ownScore;
        own.CharacterId = SheetIdOrEmpty(own.CharacterId, true, "character");
        own.RideId = SheetIdOrEmpty(own.RideId, false, "ride");
        int ante = own.AnteAmount;
        // Both -1 and 0 mean that the server gave no usable ante, so the selected league's takes
        // its place: with 0 received and 500 in the sheet the player gets 500. Without a sheet the
        // result is -1. The entry in content keeps the received value.
        if (ante == -1 || ante == 0) ante = AnteForLeague(League);
        // A new object is built instead of changing the current one, so code still holding the
        // previous player keeps consistent values.
        auto player = std::make_shared<DailyChallengePlayer>();
        player->Distance = own.DistanceScore;
        player->PlayerName = own.Name;
        player->PlayerId = own.UserId;
        player->AnteAmount = ante;
        player->CharId = own.CharacterId;
        player->RideId = own.RideId;
        // For a Facebook user the same id fills both PlayerId and FacebookId; for others
        // FacebookId stays empty, which skips the reload below.
        if (own.IsFacebookUser) player->FacebookId = own.UserId;
        CurrentOwnPlayer = player;
        if (!player->FacebookId.empty()) player->ReloadFacebookData();
    }
    if (callback) callback(std::move(content));
}
