/*
 * Turns the daily challenge's requests into JSON and checks the times, ghosts and ids found in
 * replies. ServerDateTime checks nothing itself, so ValidServerTime must have accepted the value
 * first.
 */
#include "online/dailychallenge/DailyChallengeRecords.h"

#include "data/DataCharacterModel.h"
#include "data/DataRideModel.h"
#include "data/ParsedDataSheet.h"
#include "race/GameController.h"
#include "race/ghosts/RecordingContainerBinary.h"
#include "race/ghosts/SerializedGhostData.h"

std::string DailyChallengeMatchmakingRequest::ToJsonText() const { return eng::Json::ToJson(*this); }
std::string DailyChallengeGhostRequest::ToJsonText() const { return eng::Json::ToJson(*this); }
std::string DailyChallengeLeaderboardScoreRequest::ToJsonText() const { return eng::Json::ToJson(*this); }
std::string DailyChallengeRetrieveScoresRequest::ToJsonText() const { return eng::Json::ToJson(*this); }
std::string DailyChallengeLastRankRequest::ToJsonText() const { return eng::Json::ToJson(*this); }
std::string DailyChallengeUploadEndlessFileNamesRequest::ToJsonText() const { return eng::Json::ToJson(*this); }

namespace dcrecords {

namespace {
constexpr uint64_t kTicksMask = (uint64_t{1} << 62) - 1;
}

bool ValidServerTime(int64_t encoded, std::string* error) {
    // Unsigned, so that the shift brings in zeros. Kinds 2 and 3 have the top bit set, which means
    // every negative value is refused.
    uint64_t bits = static_cast<uint64_t>(encoded);
    uint64_t kind = bits >> 62;
    int64_t ticks = static_cast<int64_t>(bits & kTicksMask);
    if (kind != 0 && kind != 1) {
        if (error) *error = fmt::format("the server time {} has the kind {}, neither UTC nor unspecified", encoded, kind);
        return false;
    }
    // 62 bits can hold more ticks than the calendar has. The mask has removed the sign, so no
    // lower bound is needed.
    if (ticks > eng::DateTime::MaxTicks) {
        if (error) *error = fmt::format("the server time {} lies beyond the calendar", encoded);
        return false;
    }
    return true;
}

eng::DateTime ServerDateTime(int64_t encoded) {
    int64_t ticks = static_cast<int64_t>(static_cast<uint64_t>(encoded) & kTicksMask);
    return eng::DateTime(ticks, eng::DateTimeKind::Utc);
}

bool CrossedPeriodBoundary(eng::DateTime before, eng::DateTime now, int hours) {
    // Hours below 1 would divide by zero further down. A clock that stood still or went back
    // enters no new period.
    if (hours < 1 || !(before < now)) return false;
    // The date is compared first, because the same time on the next day would give the same period
    // number.
    if (before.Date() != now.Date()) return true;
    int64_t period = static_cast<int64_t>(hours) * eng::TimeSpan::TicksPerHour;
    // With 6 hours, 05:59 lies in period 0 and 06:01 in period 1, a crossing; 06:01 to 11:59 stays
    // in period 1. If the hours don't divide 24, the day's last period is shorter.
    return before.TimeOfDay().Ticks() / period != now.TimeOfDay().Ticks() / period;
}

// Works in two layers, first the JSON text, then the binary recording in its Data. The first check
// that fails ends the parse with its own reason; error may be null.
std::optional<CheckedGhost> ParseGhostText(const std::string& json, std::string* error) {
    std::string why;
    std::optional<SerializedGhostData> wire = SerializedGhostData::FromJson(json, &why);
    if (!wire) {
        if (error) *error = "the ghost text is unreadable: " + why;
        return std::nullopt;
    }
    std::optional<RecordingContainerBinary> container = RecordingContainerBinary::ToObject(wire->Data, &why);
    if (!container) {
        if (error) *error = "the ghost recording is unreadable: " + why;
        return std::nullopt;
    }
    if (!container->characterId || container->characterId->empty() || !container->rideId || container->rideId->empty()) {
        if (error) *error = "the ghost recording names no character or no ride";
        return std::nullopt;
    }
    if (container->recordingArray.empty()) {
        if (error) *error = "the ghost recording holds no samples";
        return std::nullopt;
    }
    // The bytes are moved only here, after ToObject has read them.
    return CheckedGhost{std::move(wire->Data), *container->characterId, *container->rideId};
}

bool IsSheetCharacterId(const std::string& id) {
    // While no data sheet is available, no id is accepted.
    auto sheet = GameController::DataSheet();
    return !id.empty() && sheet && sheet->Characters && sheet->Characters->HasCharacter(id);
}

bool IsSheetRideId(const std::string& id) {
    auto sheet = GameController::DataSheet();
    return !id.empty() && sheet && sheet->Rides && sheet->Rides->HasRide(id);
}

}  // namespace dcrecords
