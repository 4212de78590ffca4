#pragma once
// The daily challenge's exchanges with the game server: the request records the client sends (keys
// in field order, "LoginToken" first) and the reply contents it reads, with the paths and time-outs.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/WebRequest.h"
#include "engine/data/DateTime.h"
#include "race/ghosts/GhostInterfaces.h"
#include "engine/data/JsonRecord.h"

namespace dcpaths {
inline constexpr const char* kGetInformation = "dailychallenge/getinformation";
inline constexpr const char* kDownload = "dailychallenge/download";
inline constexpr const char* kMatchmaking = "dailychallenge/matchmaking";
inline constexpr const char* kDownloadGhostData = "dailychallenge/downloadghostdata";
inline constexpr const char* kSubmitScore = "dailychallenge/submitscore";
inline constexpr const char* kList = "dailychallenge/list";
inline constexpr const char* kGetLastRank = "dailychallenge/getlastrank";
inline constexpr const char* kTrackPiecesGameVersion = "settings/trackpiecesgameversion";
// Seconds. The two opponent paths have their own; the others would wait for as long as the
// transport does, so they get a longer bound of ours: a hung server never holds a routine forever.
inline constexpr int kOpponentTimeout = 10;
inline constexpr int kDefaultTimeout = 30;
}  // namespace dcpaths

// Error codes the client reacts to, and the ones it makes itself.
namespace dcerrors {
inline constexpr const char* kInvalidDay = "invalid_day";
inline constexpr const char* kNoLastRankAvailable = "no_last_rank_available";
inline constexpr const char* kScoreIsNotHigher = "score_is_not_higher";
inline constexpr const char* kNoInternet = "no_internet";
inline constexpr const char* kException = "exception";
}  // namespace dcerrors

// ---- requests ----

struct DailyChallengeMatchmakingRequest : BaseRequest {
    float Distance = 0.0f;
    std::string League;
    std::string DayIdentifier;
    std::string GameVersion;
    std::string ToJsonText() const override;
};
SP_JSON_FIELDS_DERIVED(DailyChallengeMatchmakingRequest, BaseRequest, Distance, League, DayIdentifier, GameVersion)

struct DailyChallengeGhostRequest : BaseRequest {
    std::string UserId;
    std::string League;
    std::string DayIdentifier;
    std::string ToJsonText() const override;
};
SP_JSON_FIELDS_DERIVED(DailyChallengeGhostRequest, BaseRequest, UserId, League, DayIdentifier)

struct DailyChallengeLeaderboardScoreRequest : BaseRequest {
    std::string GuestUserId;
    std::string LeaderboardIdentifier;
    float Score = 0.0f;
    std::string CharacterId;
    std::string RideId;
    int PlayerLevel = 0;
    std::string JSONGhostData;
    int statBalance = 0;
    int statBoost = 0;
    int statSpecial = 0;
    int statAcceleration = 0;
    int statSpeed = 0;
    int statStrength = 0;
    std::string DayIdentifier;
    int AnteAmount = -1;
    std::string GameVersion;
    std::string ToJsonText() const override;
};
SP_JSON_FIELDS_DERIVED(DailyChallengeLeaderboardScoreRequest, BaseRequest, GuestUserId, LeaderboardIdentifier, Score,
                       CharacterId, RideId, PlayerLevel, JSONGhostData, statBalance, statBoost, statSpecial,
                       statAcceleration, statSpeed, statStrength, DayIdentifier, AnteAmount, GameVersion)

struct DailyChallengeRetrieveScoresRequest : BaseRequest {
    std::string guestUserId;
    std::string leaderboardIdentifier;
    int startRange = 0;
    int endRange = -1;
    bool includeSelf = false;
    std::string DayIdentifier;
    std::string GameVersion;
    std::string ToJsonText() const override;
};
SP_JSON_FIELDS_DERIVED(DailyChallengeRetrieveScoresRequest, BaseRequest, guestUserId, leaderboardIdentifier,
                       startRange, endRange, includeSelf, DayIdentifier, GameVersion)

struct DailyChallengeLastRankRequest : BaseRequest {
    std::string GuestUserId;
    std::string LeaderboardIdentifier;
    std::string DayIdentifier;
    std::string ToJsonText() const override;
};
SP_JSON_FIELDS_DERIVED(DailyChallengeLastRankRequest, BaseRequest, GuestUserId, LeaderboardIdentifier, DayIdentifier)

// Declared with the others; no client operation sends it.
struct DailyChallengeUploadEndlessFileNamesRequest : BaseRequest {
    std::string AppVersion;
    std::vector<std::string> EndlessTrackFilenames;
    std::vector<int> RandomId;
    std::string ToJsonText() const override;
};
SP_JSON_FIELDS_DERIVED(DailyChallengeUploadEndlessFileNamesRequest, BaseRequest, AppVersion, EndlessTrackFilenames,
                       RandomId)

// ---- replies ----

struct TopPlayerData {
    std::string leagueName;
    std::string name;
    int rank = 0;
    int playerLevel = -1;
};
SP_JSON_FIELDS(TopPlayerData, leagueName, name, rank, playerLevel)

struct DailyChallengeInfoResponse {
    // A date-time in its 64-bit encoding: ticks in bits 0-61, the kind in bits 62-63.
    int64_t CurrentDateTimeUTCNow = 0;
    std::vector<TopPlayerData> YesterdayTop3Players;
    std::string DayIdentifier;
};
SP_JSON_FIELDS(DailyChallengeInfoResponse, CurrentDateTimeUTCNow, YesterdayTop3Players, DayIdentifier)

struct DailyChallengeRaceData {
    std::vector<std::string> RandomizedEndlesTrack;
    int WorldNumber = 0;
    std::vector<int> RandomizedIndexOrder;
    std::string League;
};
SP_JSON_FIELDS(DailyChallengeRaceData, RandomizedEndlesTrack, WorldNumber, RandomizedIndexOrder, League)

struct DailyChallengeDownloadRaceResponse {
    std::vector<DailyChallengeRaceData> RaceData;
};
SP_JSON_FIELDS(DailyChallengeDownloadRaceResponse, RaceData)

struct DailyChallengeMatchResponse {
    std::string UserId;
    std::string PlayerName;
    std::string JSONGhostData;
    float Distance = 0.0f;
    bool isFacebookUser = false;
    int AnteAmount = -1;
    std::string CharacterId;
    std::string RideId;
};
SP_JSON_FIELDS(DailyChallengeMatchResponse, UserId, PlayerName, JSONGhostData, Distance, isFacebookUser, AnteAmount,
               CharacterId, RideId)

struct GhostResponse {
    std::string JSONGhostData;
};
SP_JSON_FIELDS(GhostResponse, JSONGhostData)

struct DailyChallengeScoreRankResponse {
    std::string UserId;
    int Rank = 0;
    int PreviousRank = 0;
    std::string Name;
    float DistanceScore = 0.0f;
    bool IsUser = false;
    std::string CharacterId;
    std::string RideId;
    int PlayerLevel = 0;
    bool HasGhostData = false;
    int StatBalance = 0;
    int StatBoost = 0;
    int StatSpecial = 0;
    int StatAcceleration = 0;
    int StatSpeed = 0;
    int StatStrength = 0;
    bool IsFacebookUser = false;
    int AnteAmount = -1;
};
SP_JSON_FIELDS(DailyChallengeScoreRankResponse, UserId, Rank, PreviousRank, Name, DistanceScore, IsUser, CharacterId,
               RideId, PlayerLevel, HasGhostData, StatBalance, StatBoost, StatSpecial, StatAcceleration, StatSpeed,
               StatStrength, IsFacebookUser, AnteAmount)

struct DailyChallengeScoreRanksResponse {
    std::vector<DailyChallengeScoreRankResponse> scores;
    // Absent when the player has no entry.
    std::optional<DailyChallengeScoreRankResponse> ownScore;
};
SP_JSON_FIELDS(DailyChallengeScoreRanksResponse, scores, ownScore)

struct DailyChallengeLastRankData {
    std::string league;
    int rank = 0;
};
SP_JSON_FIELDS(DailyChallengeLastRankData, league, rank)

struct DailyChallengeLastRankResponse {
    // A null entry is skipped.
    std::vector<std::optional<DailyChallengeLastRankData>> lastRankDataList;
};
SP_JSON_FIELDS(DailyChallengeLastRankResponse, lastRankDataList)

// Checks of what the server sends, and the server's clock.
namespace dcrecords {
// The encoded server time is a UTC or unspecified date-time within the calendar; why not in `error`.
bool ValidServerTime(int64_t encoded, std::string* error);
// The date-time the encoding holds (its ticks; an unspecified kind counts as UTC).
eng::DateTime ServerDateTime(int64_t encoded);
// Whether a step of the clock from `before` to `now` entered a new challenge period (periods of
// `hours` aligned to the server's midnight).
bool CrossedPeriodBoundary(eng::DateTime before, eng::DateTime now, int hours);

// A ghost read from the server: its bytes and the character and ride it names.
struct CheckedGhost {
    GhostBytes bytes;
    std::string characterId;
    std::string rideId;
};
// Reads the text of "JSONGhostData" and the recording inside it; none (the reason in `error`) when
// the text is no ghost, or its recording is unreadable or names no character or ride. Runs on any
// thread: it touches nothing shared.
std::optional<CheckedGhost> ParseGhostText(const std::string& json, std::string* error);
// Server ids name resources only when they are ids of the data sheet.
bool IsSheetCharacterId(const std::string& id);
bool IsSheetRideId(const std::string& id);
}  // namespace dcrecords
