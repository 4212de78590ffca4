/*
 * Reports scores to the platform's leaderboard and reads its top rows. A read passes through
 * sign-in, LoadScores, OnSocialScoresRetrieved, LoadUsers and OnUsersRetrieved, which joins scores
 * and names into rows. A filled retrieveScoreCallback marks a read as running, so each way a read
 * can end has to go through Answer, which empties it. Finished rows are cached with their
 * identifier and time, and later reads are served from them while they are fresh.
 */
#include "online/SocialLeaderboards.h"

#include <map>

#include "app/AppServices.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "online/SocialAuth.h"
#include "race/GameController.h"

namespace {
constexpr const char* kSource = "SocialLeaderboards";
using Services = platform::DesktopGameServices;
constexpr int64_t kCacheTicks = 2 * eng::TimeSpan::TicksPerMinute;
}  // namespace

void SocialLeaderboards::SubmitScore(int endlessId, int64_t score, std::function<void(bool)> callback) {
    StartRoutine(SubmitScoreRoutine(endlessId, score, std::move(callback)));
}

eng::Routine SocialLeaderboards::SubmitScoreRoutine(int endlessId, int64_t score, std::function<void(bool)> callback) {
    // Checked before the sign-in, because the id is used below as an index into
    // leaderboardIdentifiers.
    if (!ValidIndex(endlessId)) {
        eng::Log::Error(kSource, "SubmitScore::Invalid endless id for leaderboards. " + std::to_string(endlessId));
        if (callback) callback(false);
        co_return;
    }
    // Shared because the sign-in may answer at once or frames later; it stays false when there is
    // no SocialAuth.
    auto signedIn = std::make_shared<bool>(false);
    eng::RoutineHandle handle;
    // Unforced, so reporting a score does not bring up the sign-in screen. RetrieveScores below
    // does force it.
    if (SocialAuth* auth = SocialAuth::Instance()) handle = auth->Authenticate(false, [signedIn](bool ok) { *signedIn = ok; });
    if (handle) co_await handle;
    if (!*signedIn) {
        eng::Log::Info(kSource, "SubmitScore::Cannot report score because user is not authenticated");
        if (callback) callback(false);
        co_return;
    }
    const std::string& id = leaderboardIdentifiers[endlessId];
    eng::Log::Info(kSource, "SubmitScore::Reporting score with identifier \"" + id + "\"");
    Services::ReportScore(score, id, callback);
}

void SocialLeaderboards::RetrieveScores(int endlessId, Callback callback) {
    if (!ValidIndex(endlessId)) {
        eng::Log::Error(kSource, "RetrieveScores::Invalid endless id for leaderboards. " + std::to_string(endlessId));
        if (callback) callback(std::nullopt);
        return;
    }
    if (retrieveScoreCallback) {
        // The running read answers this caller too.
        Callback first = std::move(retrieveScoreCallback);
        // Each new caller wraps those before it: with A, B and C waiting, C's wrapper first calls
        // the one holding A and B, so they are answered in the order they asked.
        retrieveScoreCallback = [first, callback](const List& list) {
            if (first) first(list);
            if (callback) callback(list);
        };
        return;
    }
    const std::string id = leaderboardIdentifiers[endlessId];
    // Zero ticks mean that no read has finished for this identifier. Rows stored at 12:00:00 are
    // served up to just before 12:02:00, and from then on the platform is asked again.
    if (cachedIdentifier == id && cachedLeaderboardTime.Ticks() != 0 &&
        eng::DateTime::UtcNow().Ticks() - cachedLeaderboardTime.Ticks() < kCacheTicks) {
        if (callback) callback(cachedLeaderboards);
        return;
    }
    // Waiting from here on: a read asked for during the sign-in joins this one.
    retrieveScoreCallback = callback ? std::move(callback) : Callback([](const List&) {});
    SocialAuth* auth = SocialAuth::Instance();
    eng::Ref<SocialLeaderboards> self(this);
    // Can run inside Authenticate when the player is already signed in, which is why the waiting
    // callback is stored before this point.
    auto signedIn = [self, id](bool ok) {
        if (!self) return;
        if (!ok) {
            eng::Log::Info(kSource, "SubmitScore::Cannot load scores because user is not authenticated");
            self->Answer(std::nullopt);
            return;
        }
        // The identifier is set while rows and time are cleared, so an unfinished read cannot pass
        // for a cached one.
        self->cachedIdentifier = id;
        self->cachedLeaderboards.reset();
        self->cachedLeaderboardTime = eng::DateTime();
        Services::LeaderboardQuery query;
        query.id = id;
        query.from = 0;
        query.count = C_leaderboardSize;
        query.timeScope = Services::LeaderboardQuery::TimeScope::AllTime;
        query.userScope = Services::LeaderboardQuery::UserScope::Global;
        self->activeLeaderboard = query;
        Services::LoadScores(query, [self](bool success, Services::LeaderboardResult result) {
            if (self) self->OnSocialScoresRetrieved(success, std::move(result));
        });
    };
    // The returned handle is not needed, as the callback itself carries the read on. Without a
    // SocialAuth the read ends as not signed in, so the waiting callers still get an answer.
    if (auth)
        auth->Authenticate(true, signedIn);
    else
        signedIn(false);
}

// Takes the callback out and clears the member before calling it, so a callback that asks for
// scores again is not joined to the read that has just ended. The explicit nullptr is needed
// because a moved-from std::function need not be empty.
void SocialLeaderboards::Answer(const List& list) {
    Callback waiting = std::move(retrieveScoreCallback);
    retrieveScoreCallback = nullptr;
    if (waiting) waiting(list);
}

void SocialLeaderboards::OnSocialScoresRetrieved(bool success, Services::LeaderboardResult result) {
    if (!success) {
        activeLeaderboard.reset();
        // Dropping the identifier makes the next call ask the platform again. The rows were
        // cleared when this read began, so the callers receive an empty optional.
        cachedIdentifier.reset();
        Answer(cachedLeaderboards);
        return;
    }
    // Kept in a member because the user lookup answers later and brings only the profiles.
    loaded_ = std::move(result);
    std::vector<std::string> ids;
    for (const auto& s : loaded_.scores) ids.push_back(s.userId);
    eng::Ref<SocialLeaderboards> self(this);
    Services::LoadUsers(ids, [self](std::vector<Services::UserProfile> profiles) {
        if (self) self->OnUsersRetrieved(profiles);
    });
}

void SocialLeaderboards::OnUsersRetrieved(const std::vector<Services::UserProfile>& userProfiles) {
    const std::string prefix = AppServices::Get().getTranslation("unknown", false) + "_";
    std::map<std::string, std::string> names;
    // A profile without a name is shown as the translated "unknown", an underscore and its id; a
    // score without a profile gets the same text with no id.
    for (const auto& p : userProfiles) names[p.id] = p.userName.empty() ? prefix + p.id : p.userName;
    const std::string localName = Services::LocalUserName();
    std::vector<ScoreRankResponse> list;
    for (size_t i = 0; i < loaded_.scores.size(); ++i) {
        const auto& score = loaded_.scores[i];
        auto it = names.find(score.userId);
        std::string name = it != names.end() ? it->second : prefix;
        if (GameController::debugMessagesActive)
            eng::Log::Info(kSource, fmt::format("scores[{}] = {}, {}, {}", i, score.rank, score.value, name));
        // The row's constructor turns the platform's rank, counted from 1, into one counted from
        // 0.
        list.emplace_back(score, name, name == localName);
    }
    if (loaded_.localUserScore) {
        const auto& own = *loaded_.localUserScore;
        if (GameController::debugMessagesActive)
            eng::Log::Info(kSource, fmt::format("localUserScore = {}, {}, {}", own.rank, own.value, localName));
        // A player below the table takes over its last row. With six rows and an own rank of 40,
        // the sixth row gets Rank 39, shown as 40; at rank 6 or better the rows stay as they are.
        if (own.rank > C_leaderboardSize && !list.empty()) {
            ScoreRankResponse row;
            row.Rank = own.rank - 1;
            row.Name = localName;
            row.Score = static_cast<float>(own.value);
            list.back() = row;
        }
    }
    cachedLeaderboards = std::move(list);
    // Stamped when the rows are complete, so the two minutes do not include the time the requests
    // took.
    cachedLeaderboardTime = eng::DateTime::UtcNow();
    activeLeaderboard.reset();
    Answer(cachedLeaderboards);
}

ENG_REFLECT { eng::Reflect<SocialLeaderboards>("SocialLeaderboards"); }
