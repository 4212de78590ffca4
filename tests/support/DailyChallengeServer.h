#pragma once
// The daily challenge's game server for tests, on a LoopbackServer: the eight paths with a day of
// races, the day's information, opponents and their ghosts, the score board and the last ranks, and
// per path the failures a real server and network give: an error code, an HTTP error, garbage, an
// empty envelope, a delay, or silence until the client gives up.
//
//   sptest::LoopbackServer http;
//   sptest::DailyChallengeServer dc(http);
//   dc.Edit([](auto& s) { s.match = sptest::DailyChallengeServer::Opponent{"u2", "Robin", ghostJson, 120.f}; });
//   dc.Fail("dailychallenge/matchmaking", "invalid_day");

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "support/LoopbackServer.h"

namespace sptest {

class DailyChallengeServer {
public:
    struct Opponent {
        std::string userId;
        std::string playerName;
        std::string ghostJson;  // the text of "JSONGhostData"
        float distance = 0.0f;
        bool isFacebookUser = false;
        int anteAmount = -1;
        std::string characterId;
        std::string rideId;
    };

    // What the server holds; edited under its lock through Edit.
    struct State {
        // 2024-01-01 12:00:00 UTC, encoded with the UTC kind.
        int64_t serverTime = (int64_t{1} << 62) | 638397072000000000;
        std::string dayIdentifier = "day-1";
        nlohmann::json yesterdayTop3 = nlohmann::json::array();
        nlohmann::json raceData = nlohmann::json::array();  // the "RaceData" list
        bool versionValid = true;
        std::optional<Opponent> match;                 // none: matchmaking answers without content
        std::map<std::string, std::string> ghosts;     // user id -> "JSONGhostData"
        nlohmann::json scores = nlohmann::json::array();
        std::optional<nlohmann::json> ownScore;
        nlohmann::json lastRanks = nlohmann::json::array();  // "lastRankDataList"; empty: "no_last_rank_available"
        // Submissions with a higher score than the best one of their board are stored; others are
        // answered "score_is_not_higher".
        bool checkHigherScore = true;
    };

    // How one path answers until changed.
    struct Fault {
        enum class Kind { None, ErrorCode, HttpStatus, Garbage, EmptyEnvelope, Delay, Silence, Raw };
        Kind kind = Kind::None;
        std::string error;  // ErrorCode; Raw: the body
        int status = 500;   // HttpStatus
        std::chrono::milliseconds delay{0};
        int remaining = -1;  // answers left with this fault; -1 every answer
    };

    explicit DailyChallengeServer(LoopbackServer& server);

    void Edit(const std::function<void(State&)>& change);
    State Snapshot() const;

    // Faults by path without the leading "/" ("dailychallenge/matchmaking").
    void Fail(const std::string& path, const std::string& errorCode, int times = -1);
    void FailHttp(const std::string& path, int status, int times = -1);
    void Garbage(const std::string& path, int times = -1);
    void EmptyEnvelope(const std::string& path, int times = -1);
    void Delay(const std::string& path, std::chrono::milliseconds delay, int times = -1);
    void Silence(const std::string& path, int times = -1);
    void Raw(const std::string& path, std::string body, int times = -1);
    void Heal(const std::string& path);
    void HealAll();

    // The requests of a path in arrival order, and POST bodies parsed (null when unreadable).
    std::vector<LoopbackServer::Request> Requests(const std::string& path) const;
    std::vector<nlohmann::json> Bodies(const std::string& path) const;
    // The submissions the server stored (accepted ones).
    std::vector<nlohmann::json> StoredScores() const;

    // A race of the "RaceData" list.
    static nlohmann::json Race(const std::string& league, std::vector<std::string> tracks, std::vector<int> order);
    // The eight paths, for tables of cases.
    static const std::vector<std::string>& Paths();

private:
    LoopbackServer::Response Answer(const std::string& path, const LoopbackServer::Request& r);
    LoopbackServer::Response Content(const std::string& path, const LoopbackServer::Request& r);
    void SetFault(const std::string& path, Fault f);

    LoopbackServer& server_;
    mutable std::mutex lock_;
    State state_;
    std::map<std::string, Fault> faults_;
    std::vector<nlohmann::json> stored_;
};

}  // namespace sptest
