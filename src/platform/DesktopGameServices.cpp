/*
 * Simulates sign-in, achievements and leaderboards over one in-memory state, part of which is also
 * kept on disk. Data requests log the call, settle their outcome at once from the sign-in and the
 * configured failure, and schedule only the answer, which is logged before the callback runs.
 * Sign-in instead settles its outcome when it finishes. Stored values are read from disk on first
 * need and written back whole after a successful sign-in or report.
 */
#include "platform/DesktopGameServices.h"

#include <algorithm>
#include <map>

#include "engine/core/Log.h"
#include "engine/data/Files.h"

namespace platform {
namespace {

constexpr const char* kSource = "DesktopGameServices";
using Json = nlohmann::ordered_json;
// The size limit is 262,144 bytes; a larger file is treated as unreadable and not parsed. The
// entry limit applies while reading, to achievements and best scores separately.
constexpr size_t kMaxStateBytes = 256 * 1024;
constexpr size_t kMaxEntries = 1000;

// The part of the state that goes to disk. signedInBefore outlives a run and lets a later silent
// sign-in succeed, unlike State::signedIn, which starts false in each run.
struct Stored {
    bool signedInBefore = false;
    std::map<std::string, double> achievements;
    std::map<std::string, int64_t> bestScores;  // per leaderboard id
};

struct State {
    DesktopGameServices::Settings settings;
    bool stateRead = false;
    Stored stored;
    bool signedIn = false;
    bool dialogOpen = false;
    std::function<void(bool)> dialogCallback;
    int leaderboardShown = 0;
};
State& S() {
    static State s;
    return s;
}

void Log(const Json& line) { DesktopSocialCommon::AppendJsonLine(DesktopGameServices::kLogFile, line); }
double Delay() { return S().settings.standIn.Delay(); }
SocialFailure Failure() { return S().settings.standIn.failure; }

// Loads the file once and returns the live data, so callers change it through the reference and
// then call Write. stateRead is set before the file is touched: a missing or unreadable file
// leaves the defaults standing and is not tried again until Install.
Stored& Read() {
    State& s = S();
    if (s.stateRead) return s.stored;
    s.stateRead = true;
    std::string path;
    if (!eng::Files::DataPath(DesktopGameServices::kStateFile, path)) return s.stored;
    auto text = eng::Files::ReadText(path);
    if (!text) return s.stored;
    // With exceptions off, bad JSON gives a discarded value, and an oversized text gives null.
    // Neither is an object, so both end in the warning below.
    auto j = text->size() <= kMaxStateBytes ? Json::parse(*text, nullptr, false) : Json();
    if (!j.is_object()) {
        eng::Log::Warn(kSource, "the stored game services state is unreadable; starting signed out");
        return s.stored;
    }
    s.stored.signedInBefore = j.value("signedInBefore", false) == true;
    if (auto a = j.find("achievements"); a != j.end() && a->is_object())
        for (auto& [k, v] : a->items())
            if (v.is_number() && s.stored.achievements.size() < kMaxEntries) s.stored.achievements[k] = v.get<double>();
    // Scores must be whole numbers, so 1200.5 is skipped, whereas an achievement's percentage may
    // be fractional.
    if (auto b = j.find("bestScores"); b != j.end() && b->is_object())
        for (auto& [k, v] : b->items())
            if (v.is_number_integer() && s.stored.bestScores.size() < kMaxEntries) s.stored.bestScores[k] = v.get<int64_t>();
    return s.stored;
}

void Write() {
    // Going through Read loads the file first if nothing has yet, so its contents are not
    // overwritten with defaults.
    const Stored& st = Read();
    Json j;
    j["signedInBefore"] = st.signedInBefore;
    j["achievements"] = Json::object();
    for (auto& [k, v] : st.achievements) j["achievements"][k] = v;
    j["bestScores"] = Json::object();
    for (auto& [k, v] : st.bestScores) j["bestScores"][k] = v;
    std::string path;
    if (eng::Files::DataPath(DesktopGameServices::kStateFile, path)) eng::Files::WriteText(path, j.dump(2), eng::Files::Bom::Without);
}

// Failures that stop data requests and silent sign-ins. An interactive sign-in is stricter: it
// needs the failure setting to be None.
bool RequestFails() {
    SocialFailure f = Failure();
    return f == SocialFailure::Offline || f == SocialFailure::Error || f == SocialFailure::Initialisation;
}

// The failure setting is read here, when the answer is due, so a change made during the delay
// still counts. Silent success needs an earlier successful sign-in, and accept matters only when
// not silent. A failed attempt does not end an existing sign-in.
void FinishSignIn(bool silent, bool accept, std::function<void(bool)> callback) {
    bool ok = false;
    SocialFailure f = Failure();
    if (silent)
        ok = Read().signedInBefore && !RequestFails();
    else
        ok = accept && f == SocialFailure::None;
    if (ok) {
        S().signedIn = true;
        Read().signedInBefore = true;
        Write();
    }
    Log(Json{{"answer", "authenticate"}, {"silent", silent}, {"success", ok}});
    if (callback) callback(ok);
}

}  // namespace

DesktopGameServices::Settings& DesktopGameServices::settings() { return S().settings; }

void DesktopGameServices::Install() {
    // The settings are copied out before the state is replaced. stateRead falls back to false with
    // the rest, so the next access loads the stored data again.
    Settings keep = S().settings;
    S() = State{};
    S().settings = keep;
}

void DesktopGameServices::SetDebugLogEnabled(bool enabled) { Log(Json{{"call", "debugLog"}, {"enabled", enabled}}); }
void DesktopGameServices::Activate() { Log(Json{{"call", "activate"}}); }

void DesktopGameServices::Authenticate(bool silent, std::function<void(bool)> callback) {
    Log(Json{{"call", "authenticate"}, {"silent", silent}});
    // These attempts never reach the dialog. Passing accept as true does not make them succeed,
    // because FinishSignIn still checks the failure setting and the earlier sign-in.
    if (silent || S().settings.standIn.failure == SocialFailure::Initialisation || RequestFails()) {
        DesktopSocialCommon::Schedule(Delay(), [silent, callback] { FinishSignIn(silent, true, callback); });
        return;
    }
    Log(Json{{"dialog", "signIn"}});
    // The callback is parked until AnswerDialog. Without waiting, the dialog counts as accepted
    // once the delay is over.
    if (S().settings.standIn.waitForDialogs) {
        S().dialogOpen = true;
        S().dialogCallback = std::move(callback);
        return;
    }
    DesktopSocialCommon::Schedule(Delay(), [callback] { FinishSignIn(false, true, callback); });
}

bool DesktopGameServices::DialogOpen() { return S().dialogOpen; }
// Ignored when no dialog is open; otherwise it answers at once, without the delay. The flag is
// cleared and the callback moved out before it runs, so a callback that starts another sign-in can
// open a new dialog.
void DesktopGameServices::AnswerDialog(bool accept) {
    if (!S().dialogOpen) return;
    S().dialogOpen = false;
    auto cb = std::move(S().dialogCallback);
    S().dialogCallback = nullptr;
    FinishSignIn(false, accept, std::move(cb));
}

bool DesktopGameServices::IsSignedIn() { return S().signedIn; }
std::string DesktopGameServices::LocalUserName() { return S().signedIn ? S().settings.localUserName : std::string(); }
std::string DesktopGameServices::LocalUserId() { return S().signedIn ? S().settings.localUserId : std::string(); }

void DesktopGameServices::LoadAchievements(std::function<void(std::optional<std::vector<Achievement>>)> callback) {
    Log(Json{{"call", "loadAchievements"}});
    bool fail = !S().signedIn || RequestFails() || S().settings.achievementsLoadFail;
    std::optional<std::vector<Achievement>> list;
    if (!fail) {
        list.emplace();
        // Offered ids start at 0 and stored progress then replaces them, so an id in both appears
        // once. Ids a and b with b stored at 40 give a at 0 and b at 40, sorted by id.
        std::map<std::string, double> all;
        for (const auto& id : S().settings.achievementIds) all[id] = 0;
        for (const auto& [id, p] : Read().achievements) all[id] = p;
        for (const auto& [id, p] : all) list->push_back({id, p});
    }
    DesktopSocialCommon::Schedule(Delay(), [list, callback] {
        Json line{{"answer", "loadAchievements"}, {"success", list.has_value()}};
        if (list) line["count"] = list->size();
        Log(line);
        if (callback) callback(list);
    });
}

void DesktopGameServices::ReportProgress(const std::string& id, double percent, std::function<void(bool)> callback) {
    Log(Json{{"call", "reportProgress"}, {"id", id}, {"percent", percent}});
    bool ok = S().signedIn && !RequestFails();
    if (ok) {
        double& p = Read().achievements[id];
        // Progress never falls: after 60, a report of 40 leaves 60, and a report of 150 is clamped
        // to 100.
        p = std::max(p, std::clamp(percent, 0.0, 100.0));
        Write();
    }
    DesktopSocialCommon::Schedule(Delay(), [ok, callback] {
        Log(Json{{"answer", "reportProgress"}, {"success", ok}});
        if (callback) callback(ok);
    });
}

void DesktopGameServices::LoadScores(const LeaderboardQuery& query, std::function<void(bool, LeaderboardResult)> callback) {
    Log(Json{{"call", "loadScores"}, {"id", query.id}, {"from", query.from}, {"count", query.count}});
    bool ok = S().signedIn && !RequestFails();
    LeaderboardResult result;
    if (ok) {
        std::vector<Score> all = S().settings.otherScores;
        auto best = Read().bestScores.find(query.id);
        if (best != Read().bestScores.end()) all.push_back({S().settings.localUserId, 0, best->second});
        // Ranks follow from the sorted position. With the default other scores, a stored best of
        // 30000 comes fourth, behind 33500. The sort is stable and the local score was added last,
        // so it ranks behind an equal one.
        std::stable_sort(all.begin(), all.end(), [](const Score& a, const Score& b) { return a.value > b.value; });
        for (size_t i = 0; i < all.size(); ++i) {
            all[i].rank = static_cast<int>(i) + 1;
            // Taken from the full list, so the local score is reported even when it lies outside
            // the requested range.
            if (all[i].userId == S().settings.localUserId) result.localUserScore = all[i];
        }
        // from counts from 0, so from 2 with count 3 gives ranks 3 to 5. A negative from shortens
        // the range: -2 with count 5 gives ranks 1 to 3.
        for (int i = std::max(0, query.from); i < static_cast<int>(all.size()) && i < query.from + query.count; ++i)
            result.scores.push_back(all[i]);
    }
    DesktopSocialCommon::Schedule(Delay(), [ok, result, callback] {
        Log(Json{{"answer", "loadScores"}, {"success", ok}, {"count", result.scores.size()}});
        if (callback) callback(ok, result);
    });
}

void DesktopGameServices::LoadUsers(const std::vector<std::string>& ids, std::function<void(std::vector<UserProfile>)> callback) {
    Log(Json{{"call", "loadUsers"}, {"count", ids.size()}});
    std::vector<UserProfile> found;
    if (!RequestFails())
        for (const auto& id : ids) {
            // The local user's profile is found this way only while signed in; the other profiles
            // need no sign-in. Unknown ids are left out, so the answer can be shorter than the
            // request.
            if (id == S().settings.localUserId && S().signedIn) {
                found.push_back({id, S().settings.localUserName});
                continue;
            }
            for (const auto& u : S().settings.otherUsers)
                if (u.id == id) found.push_back(u);
        }
    DesktopSocialCommon::Schedule(Delay(), [found, callback] {
        Log(Json{{"answer", "loadUsers"}, {"count", found.size()}});
        if (callback) callback(found);
    });
}

void DesktopGameServices::ReportScore(int64_t score, const std::string& leaderboardId, std::function<void(bool)> callback) {
    Log(Json{{"call", "reportScore"}, {"id", leaderboardId}, {"score", score}});
    bool ok = S().signedIn && !RequestFails();
    if (ok) {
        auto& best = Read().bestScores;
        auto it = best.find(leaderboardId);
        // Only a higher score replaces the best: with 5000 stored, 4200 changes nothing, yet the
        // report still answers success.
        if (it == best.end() || it->second < score) best[leaderboardId] = score;
        Write();
    }
    DesktopSocialCommon::Schedule(Delay(), [ok, callback] {
        Log(Json{{"answer", "reportScore"}, {"success", ok}});
        if (callback) callback(ok);
    });
}

void DesktopGameServices::ShowLeaderboardUI() {
    Log(Json{{"call", "showLeaderboardUI"}, {"signedIn", S().signedIn}});
    // The desktop has no screen of the platform's: the opening is recorded.
    eng::Log::Info(kSource, "The platform's leaderboard screen would open here");
    // Counts openings whether or not the user is signed in; Install sets the count back to 0.
    ++S().leaderboardShown;
}

int DesktopGameServices::LeaderboardUIShown() { return S().leaderboardShown; }

}  // namespace platform
