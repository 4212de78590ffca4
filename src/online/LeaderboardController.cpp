/*
 * Fetches and submits scores for campaign levels through coroutines that post a request object,
 * wait frame by frame and report through a callback. Both check connectivity first and the https
 * rule second, and build no request when either check fails. A failed fetch gives the caller
 * nullopt while a failed submission gives an error text, so an empty optional means failure in one
 * and success in the other.
 */
#include "online/LeaderboardController.h"

#include "data/DataLinks.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "online/SecureTransport.h"
#include "profile/PlayerData.h"
#include "race/GameController.h"

namespace {
constexpr const char* kSource = "LeaderboardController";

// An unset hook counts as offline.
bool Online() { return DataLinks::Get().internetReachable && DataLinks::Get().internetReachable(); }
bool HasToken() {
    PlayerData* p = GameController::PlayerData();
    return p && !p->LoginToken.empty();
}
// The login token travels only where it cannot be read on the way.
bool MaySend() {
    if (SecureTransport::MayCarrySecrets(WebRequestBase::server_url())) return true;
    eng::Log::Warn(kSource, "The game server is not reached over https: no leaderboard request is sent");
    return false;
}
}  // namespace

// Each request struct has its own override because *this has the type of the class it is written
// in; a shared version in BaseRequest would hand over only the base type.
std::string ScoresRequest::ToJsonText() const { return eng::Json::ToJson(*this); }
std::string SubmitScoreRequest::ToJsonText() const { return eng::Json::ToJson(*this); }

std::string LeaderboardController::LeaderboardIdentifier(int level) { return "campaign_level_" + std::to_string(level); }

void LeaderboardController::RetrieveScores(int levelIdentifier, int startRange, int endRange, bool includeSelf,
                                           ListCallback callback) {
    StartRoutine(RetrieveScoresRoutine(levelIdentifier, startRange, endRange, includeSelf, std::move(callback)));
}

void LeaderboardController::SubmitScore(int levelIndex, float score, SubmitCallback callback) {
    StartRoutine(SubmitScoreRoutine(levelIndex, score, std::move(callback)));
}

eng::Routine LeaderboardController::RetrieveScoresRoutine(int levelIdentifier, int startRange, int endRange,
                                                          bool includeSelf, ListCallback callback) {
    // Online is tested first, so an offline call ends without the https warning that MaySend logs.
    if (!Online() || !MaySend()) {
        if (callback) callback(std::nullopt);
        co_return;
    }
    auto request = std::make_shared<ScoresRequest>();
    request->leaderboardIdentifier = LeaderboardIdentifier(levelIdentifier);
    request->startRange = startRange;
    request->endRange = endRange;
    // Without a login token the own row is not asked for, whatever the caller wants. The parameter
    // itself stays unchanged because the row count below still needs it.
    request->includeSelf = HasToken() && includeSelf;
    auto web = std::make_shared<WebRequest<std::optional<ScoreRanksResponse>>>("leaderboard/list", HttpRequestMethod::POST,
                                                                              request, true, 0);
    while (!web->IsDone()) co_await eng::NextFrame{};
    auto response = web->GetResponse();
    // A missing response, content or score list counts as failure, but a list that is present and
    // empty goes on to the padding.
    if (!response || !response->IsSuccess() || !response->content || !response->content->scores) {
        if (callback) callback(std::nullopt);
        co_return;
    }
    // For a range of 0 to 5 with includeSelf, wanted is 6, so four returned rows are followed by
    // two default ones. A longer answer is not cut.
    std::vector<ScoreRankResponse> rows = std::move(*response->content->scores);
    // The caller's flag counts for the length even when no own row was asked for.
    int wanted = endRange - startRange + (includeSelf ? 1 : 0);
    while (static_cast<int>(rows.size()) < wanted) rows.emplace_back();
    if (callback) callback(rows);
}

eng::Routine LeaderboardController::SubmitScoreRoutine(int levelIndex, float score, SubmitCallback callback) {
    if (!Online()) {
        eng::Log::Warn(kSource, "Unable to submit score, user is not connected!");
        // Nothing was entered: the caller hears a failure, not a success.
        if (callback) callback(std::string("no_internet"));
        co_return;
    }
    if (!MaySend()) {
        if (callback) callback(std::string("insecure_connection"));
        co_return;
    }
    auto request = std::make_shared<SubmitScoreRequest>();
    request->leaderboardIdentifier = LeaderboardIdentifier(levelIndex);
    request->score = score;
    auto web = std::make_shared<WebRequest<BoolResponse>>("leaderboard", HttpRequestMethod::POST, request, true, 0);
    while (!web->IsDone()) co_await eng::NextFrame{};
    auto response = web->GetResponse();
    // The fixed texts in this routine cover failures noticed on this side; a response that reports
    // failure passes on its own error text instead.
    if (!response) {
        if (callback) callback(std::string("invalid_response"));
        co_return;
    }
    if (callback) {
        if (response->IsSuccess())
            callback(std::nullopt);
        else
            callback(response->Error());
    }
}

ENG_REFLECT { eng::Reflect<LeaderboardController>("LeaderboardController"); }
