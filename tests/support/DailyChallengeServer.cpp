/*
 * Plays the daily challenge's game server by registering one handler per path on a LoopbackServer.
 * A request goes to Answer, which looks for a fault set on its path and either sends that failure
 * or lets Content build the normal answer from state_. Tests edit the state and the faults while
 * requests are answered on the server's own threads, so lock_ guards state_, faults_ and stored_.
 * The lock is not recursive: Answer gives it up before it calls Content, which takes it again.
 */
#include "support/DailyChallengeServer.h"

namespace sptest {

namespace {
using Json = nlohmann::json;

LoopbackServer::Response Envelope(const Json& content) {
    return LoopbackServer::Response::Json(Json{{"result", "ok"}, {"content", content}}.dump());
}
// Goes out with HTTP status 200, the default of Response::Json. Only the body tells it from a
// success: it has "error" and no "result".
LoopbackServer::Response ErrorEnvelope(const std::string& error) {
    return LoopbackServer::Response::Json(Json{{"error", error}, {"error_description", "test server"}}.dump());
}
}  // namespace

// Built on the first call and kept for the whole program, so the returned reference stays valid.
// The constructor registers whatever is listed here, as POST unless it names the path as GET; a
// new path also needs its own branch in Content.
const std::vector<std::string>& DailyChallengeServer::Paths() {
    static const std::vector<std::string> paths = {
        "dailychallenge/getinformation", "dailychallenge/download",    "dailychallenge/matchmaking",
        "dailychallenge/downloadghostdata", "dailychallenge/submitscore", "dailychallenge/list",
        "dailychallenge/getlastrank",    "settings/trackpiecesgameversion"};
    return paths;
}

DailyChallengeServer::DailyChallengeServer(LoopbackServer& server) : server_(server) {
    state_.raceData = Json::array({Race("Bronze", {"Endless_1_1", "Endless_1_2"}, {0, 1, 0}),
                                   Race("Silver", {"Endless_1_2", "Endless_1_3"}, {1, 0})});
    for (const std::string& path : Paths()) {
        const char* verb = path == "dailychallenge/getinformation" || path == "dailychallenge/download" ||
                                   path == "settings/trackpiecesgameversion"
                               ? "GET"
                               : "POST";
        // The handler keeps this, so the object must live as long as requests for these paths can
        // arrive. LoopbackServer matches paths with their leading slash, which the names here
        // lack.
        server_.On(verb, "/" + path, [this, path](const LoopbackServer::Request& r) { return Answer(path, r); });
    }
}

Json DailyChallengeServer::Race(const std::string& league, std::vector<std::string> tracks, std::vector<int> order) {
    return Json{{"RandomizedEndlesTrack", tracks}, {"WorldNumber", 1}, {"RandomizedIndexOrder", order}, {"League", league}};
}

// The callback runs with lock_ held, so a request sees the state before or after the whole edit
// and never halfway. It must not call Snapshot, a fault setter or another method that locks, or it
// would wait for itself.
void DailyChallengeServer::Edit(const std::function<void(State&)>& change) {
    std::lock_guard<std::mutex> g(lock_);
    change(state_);
}

DailyChallengeServer::State DailyChallengeServer::Snapshot() const {
    std::lock_guard<std::mutex> g(lock_);
    return state_;
}

// A path has one fault at a time: a new one replaces the old, along with its remaining count.
void DailyChallengeServer::SetFault(const std::string& path, Fault f) {
    std::lock_guard<std::mutex> g(lock_);
    faults_[path] = std::move(f);
}

// The 500 is not sent for this kind: Answer goes through ErrorEnvelope, which keeps status 200.
// FailHttp is the one that changes the status.
void DailyChallengeServer::Fail(const std::string& path, const std::string& errorCode, int times) {
    SetFault(path, Fault{Fault::Kind::ErrorCode, errorCode, 500, {}, times});
}
void DailyChallengeServer::FailHttp(const std::string& path, int status, int times) {
    SetFault(path, Fault{Fault::Kind::HttpStatus, "", status, {}, times});
}
void DailyChallengeServer::Garbage(const std::string& path, int times) {
    SetFault(path, Fault{Fault::Kind::Garbage, "", 200, {}, times});
}
void DailyChallengeServer::EmptyEnvelope(const std::string& path, int times) {
    SetFault(path, Fault{Fault::Kind::EmptyEnvelope, "", 200, {}, times});
}
void DailyChallengeServer::Delay(const std::string& path, std::chrono::milliseconds delay, int times) {
    SetFault(path, Fault{Fault::Kind::Delay, "", 200, delay, times});
}
void DailyChallengeServer::Silence(const std::string& path, int times) {
    SetFault(path, Fault{Fault::Kind::Silence, "", 200, {}, times});
}
// The body travels in the fault's error field and is sent as it stands, whether or not it is valid
// JSON.
void DailyChallengeServer::Raw(const std::string& path, std::string body, int times) {
    SetFault(path, Fault{Fault::Kind::Raw, std::move(body), 200, {}, times});
}
void DailyChallengeServer::Heal(const std::string& path) {
    std::lock_guard<std::mutex> g(lock_);
    faults_.erase(path);
}
void DailyChallengeServer::HealAll() {
    std::lock_guard<std::mutex> g(lock_);
    faults_.clear();
}

// The verb is not compared, so a request with the wrong verb is listed too, although it was
// answered 404.
std::vector<LoopbackServer::Request> DailyChallengeServer::Requests(const std::string& path) const {
    std::vector<LoopbackServer::Request> out;
    for (const auto& r : server_.Requests())
        if (r.path == "/" + path) out.push_back(r);
    return out;
}

std::vector<Json> DailyChallengeServer::Bodies(const std::string& path) const {
    std::vector<Json> out;
    // The last argument turns parse exceptions off: an unreadable body gives a discarded value, so
    // the result still has one entry per request, in the same order.
    for (const auto& r : Requests(path)) out.push_back(Json::parse(r.body, nullptr, false));
    return out;
}

std::vector<Json> DailyChallengeServer::StoredScores() const {
    std::lock_guard<std::mutex> g(lock_);
    return stored_;
}

LoopbackServer::Response DailyChallengeServer::Answer(const std::string& path, const LoopbackServer::Request& r) {
    Fault fault;
    {
        std::lock_guard<std::mutex> g(lock_);
        auto it = faults_.find(path);
        if (it != faults_.end()) {
            fault = it->second;
            // With times = 2 the first request leaves 1, the second reaches 0 and removes the
            // fault, and the third is answered normally. A count of -1 or 0 is not touched, so
            // that fault stays until it is healed or replaced. This request works on the copy
            // taken above, so the erase does not affect it.
            if (it->second.remaining > 0 && --it->second.remaining == 0) faults_.erase(it);
        }
    }
    switch (fault.kind) {
        case Fault::Kind::None: return Content(path, r);
        case Fault::Kind::ErrorCode: return ErrorEnvelope(fault.error);
        case Fault::Kind::HttpStatus:
            return LoopbackServer::Response::Json(R"({"message":"the server is down"})", fault.status);
        case Fault::Kind::Garbage: return LoopbackServer::Response::Text("<html>502 Bad Gateway</html>\x01\xff{\"content\": [tru", 200);
        case Fault::Kind::EmptyEnvelope: return LoopbackServer::Response::Json("{}");
        case Fault::Kind::Raw: return LoopbackServer::Response::Json(fault.error);
        case Fault::Kind::Delay: {
            // The content is built before the wait, so the answer shows the state at arrival, and
            // a submission is stored even when the client gives up during the delay.
            LoopbackServer::Response resp = Content(path, r);
            resp.delay = fault.delay;
            return resp;
        }
        case Fault::Kind::Silence: {
            // The body must not be empty: LoopbackServer ends a trickled answer once the offset
            // reaches the body's size, which for an empty body is at once. With two bytes to send
            // and pieces of 0 it never gets there.
            LoopbackServer::Response resp = LoopbackServer::Response::Json("{}");
            resp.trickle = true;
            resp.trickleBytes = 0;
            return resp;
        }
    }
    return Content(path, r);
}

LoopbackServer::Response DailyChallengeServer::Content(const std::string& path, const LoopbackServer::Request& r) {
    std::lock_guard<std::mutex> g(lock_);
    Json body = Json::parse(r.body, nullptr, false);
    auto dayOk = [&] {
        return body.is_object() && body.contains("DayIdentifier") && body["DayIdentifier"] == state_.dayIdentifier;
    };
    if (path == "settings/trackpiecesgameversion") return Envelope(Json{{"data", state_.versionValid}});
    if (path == "dailychallenge/download") return Envelope(Json{{"RaceData", state_.raceData}});
    if (path == "dailychallenge/getinformation")
        return Envelope(Json{{"CurrentDateTimeUTCNow", state_.serverTime},
                             {"YesterdayTop3Players", state_.yesterdayTop3},
                             {"DayIdentifier", state_.dayIdentifier}});
    // The paths above answer without reading the body; those below need the current day in it. A
    // body that is unreadable, not an object or without "DayIdentifier" counts as a wrong day.
    if (!dayOk()) return ErrorEnvelope("invalid_day");
    if (path == "dailychallenge/matchmaking") {
        if (!state_.match) return LoopbackServer::Response::Json(R"({"result":"ok"})");
        const Opponent& o = *state_.match;
        return Envelope(Json{{"UserId", o.userId},
                             {"PlayerName", o.playerName},
                             {"JSONGhostData", o.ghostJson},
                             {"Distance", o.distance},
                             {"isFacebookUser", o.isFacebookUser},
                             {"AnteAmount", o.anteAmount},
                             {"CharacterId", o.characterId},
                             {"RideId", o.rideId}});
    }
    if (path == "dailychallenge/downloadghostdata") {
        std::string user = body.value("UserId", "");
        auto it = state_.ghosts.find(user);
        if (it == state_.ghosts.end()) return ErrorEnvelope("no_ghost_data");
        return Envelope(Json{{"JSONGhostData", it->second}});
    }
    if (path == "dailychallenge/submitscore") {
        std::string board = body.value("LeaderboardIdentifier", "");
        double score = body.value("Score", 0.0);
        if (state_.checkHigherScore) {
            // Equal scores are refused too: with 100 stored on a board, another 100 is turned down
            // and 101 is stored. Other boards do not matter, and the first submission of a board
            // passes whatever its score.
            for (const Json& s : stored_)
                if (s.value("LeaderboardIdentifier", "") == board && s.value("Score", 0.0) >= score)
                    return ErrorEnvelope("score_is_not_higher");
        }
        // Kept apart from state_.scores, which "dailychallenge/list" answers from: a stored
        // submission shows up there only if the test adds it through Edit.
        stored_.push_back(body);
        return Envelope(Json{{"data", true}});
    }
    if (path == "dailychallenge/list") {
        Json content{{"scores", state_.scores}};
        if (state_.ownScore) content["ownScore"] = *state_.ownScore;
        return Envelope(content);
    }
    if (path == "dailychallenge/getlastrank") {
        if (state_.lastRanks.empty()) return ErrorEnvelope("no_last_rank_available");
        return Envelope(Json{{"lastRankDataList", state_.lastRanks}});
    }
    return LoopbackServer::Response::Text("no handler", 404);
}

}  // namespace sptest
