/*
 * Samples its own transform's pose into a list from a routine, and turns that list into ghost
 * bytes or a named file on request. StartRecording raises isRecording and launches Sampling, which
 * appends records until StopRecording lowers the flag. Neither call removes earlier samples, so a
 * fresh race needs ClearRecording first. With the authoring variable set, Update makes the same
 * calls by itself, in the order clear, start, stop, save.
 */
#include "race/ghosts/GhostRecorder.h"

#include <cstdlib>
#include <string>

#include "app/IOUtil.h"
#include "app/TimeToStringUtil.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "profile/PlayerData.h"
#include "race/GameController.h"
#include "race/LevelManager.h"
#include "race/RaceLinks.h"
#include "race/ghosts/RecordingContainerBinary.h"

namespace {
float RaceTime() { return LevelManager::Exists() ? LevelManager::Instance()->GameTime() : 0.0f; }

const char* LeagueName(DailyChallengeLeague league) {
    switch (league) {
        case DailyChallengeLeague::Bronze: return "Bronze";
        case DailyChallengeLeague::Silver: return "Silver";
        case DailyChallengeLeague::Gold: return "Gold";
        case DailyChallengeLeague::Diamond: return "Diamond";
        case DailyChallengeLeague::Expert: return "Expert";
    }
    return "Bronze";
}
}  // namespace

void GhostRecorder::StartRecording() {
    if (isRecording) return;
    isRecording = true;
    // A routine stopped but not yet woken would otherwise see the flag again and sample beside the new one.
    StopRoutine(samplingRoutine);
    samplingRoutine = StartRoutine(Sampling());
}

// Only lowers the flag: the routine sees it at its next wake-up, up to 0.2 s later, and ends
// without adding another sample.
void GhostRecorder::StopRecording() { isRecording = false; }

void GhostRecorder::ClearRecording() { recording.clear(); }

void GhostRecorder::Sample() {
    RecordObject r;
    r.position = transform()->position();
    r.rotation = transform()->rotation();
    r.timestamp = RaceTime();
    recording.push_back(r);
}

eng::Routine GhostRecorder::Sampling() {
    while (isRecording) {
        Sample();
        // The wait runs on real time while Sample stamps race time. When the two clocks differ in
        // speed, neighbouring stamps are not 0.2 apart, so playback has to go by the timestamp,
        // not by the index.
        co_await eng::WaitRealSeconds{kSampleInterval};
    }
}

GhostBytes GhostRecorder::GetRecordingBytes() const {
    RecordingContainerBinary c;
    c.recordingArray.reserve(recording.size());
    // Components are copied by name because the quaternion's constructor takes w first, while the
    // stored record puts w after x, y and z.
    for (const RecordObject& r : recording)
        c.recordingArray.push_back({r.position.x, r.position.y, r.position.z, r.rotation.x, r.rotation.y,
                                    r.rotation.z, r.rotation.w, r.timestamp});
    // Without player data both identifiers stay unset and are written as nulls.
    if (::PlayerData* p = GameController::PlayerData()) {
        c.characterId = p->CharacterSkinSelections.GetSelectedIdentifier();
        c.rideId = p->RideSkinSelections.GetSelectedIdentifier();
    }
    return RecordingContainerBinary::ToByteArray(c);
}

// Given bytes are written as they are, but the name still comes from the current mode, level and
// race time. Level index 3 with the time text 01:23.45 gives "Level_3_01-23-45"; a daily challenge
// gives just the league, such as "DC_Gold".
void GhostRecorder::SaveRecordingFile(const std::optional<GhostBytes>& data) {
    GhostBytes bytes = data ? *data : GetRecordingBytes();
    std::string name;
    if (GameController::Exists() && GameController::Instance()->GameMode == GameMode::DailyChallenge) {
        // The league is a callable link that may be unset, in which case Bronze is used.
        auto& league = RaceLinks::Get().dailyChallenge.League;
        name = std::string("DC_") + LeagueName(league ? league() : DailyChallengeLeague::Bronze);
    } else {
        ::PlayerData* p = GameController::PlayerData();
        std::string time = TimeToStringUtil::SecondsToStringMMSSZZ(RaceTime());
        // A colon is not allowed in Windows file names, and a dot could be taken for the start of
        // an extension.
        for (char& ch : time)
            if (ch == ':' || ch == '.') ch = '-';
        name = "Level_" + std::to_string(p ? p->selectedLevelIndex : 0) + "_" + time;
    }
    IOUtil::SaveBinary(std::string(bytes.begin(), bytes.end()), name, "Recordings");
}

void GhostRecorder::Awake() {
    // Only the variable's presence counts, not its value.
    if (std::getenv(kAuthoringVariable)) SetFrameCallbacks(eng::kUpdate);
}

void GhostRecorder::Update() {
    LevelManager* level = LevelManager::Exists() ? LevelManager::Instance() : nullptr;
    ::GameController* gc = GameController::Exists() ? GameController::Instance() : nullptr;
    if (!level || !gc || gc->GameMode != GameMode::Normal || gc->IsObserving || authoringSaved) return;
    if (!authoringStarted && level->GameState == GameState::Playing) {
        authoringStarted = true;
        ClearRecording();
        StartRecording();
        authoringProgressX = transform()->position().x;
        authoringProgressTime = level->GameTime();
        return;
    }
    if (!authoringStarted) return;
    // A rider that stops getting on (stuck without the player's hands) ends its ghost where it stopped.
    float x = transform()->position().x;
    // The mark moves only on a gain of more than 0.5, so jitter or rolling back does not restart
    // the stall clock. From a mark at 10.0, x = 10.4 changes nothing and x = 10.6 becomes the new
    // mark.
    if (x > authoringProgressX + kAuthoringProgress) {
        authoringProgressX = x;
        authoringProgressTime = level->GameTime();
    }
    bool stalled = level->GameTime() - authoringProgressTime > kAuthoringStallSeconds;
    if (level->GameState != GameState::Playing || stalled) {
        authoringSaved = true;
        StopRecording();
        // Drops the samples taken while standing still. With the last progress at 20.0 the stall
        // shows just after 25.0, and samples stamped later than 20.2 go; at least one sample is
        // kept.
        if (stalled)
            while (recording.size() > 1 && recording.back().timestamp > authoringProgressTime + kSampleInterval)
                recording.pop_back();
        SaveRecordingFile(std::nullopt);
        eng::Log::Info("GhostRecorder", "Saved the race's ghost: " + std::to_string(recording.size()) + " samples");
    }
}

ENG_REFLECT {
    // The samples are the race's own: never authored, so not a template field.
    eng::Reflect<GhostRecorder>("GhostRecorder").Field("isRecording", &GhostRecorder::isRecording);
}
