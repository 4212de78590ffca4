#pragma once
// Records the rider for the daily challenge: one sample of its body's pose and the race time at
// once, then every 0.2 s of real time (also in slow motion and while paused) until stopped. The
// samples stay until cleared, so a stopped race can still be turned into its ghost's bytes.

#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "race/ghosts/GhostInterfaces.h"
#include "race/ghosts/GhostRecords.h"

class GhostRecorder : public eng::Component, public IGhostRecorder {
public:
    static constexpr float kSampleInterval = 0.2f;

    GhostRecorder() { recording.reserve(100); }

    std::vector<RecordObject> recording;
    bool isRecording = false;

    void StartRecording() override;
    void StopRecording() override;
    void ClearRecording() override;
    GhostBytes GetRecordingBytes() const override;
    // Authoring aid: writes the bytes (the current recording when none) under "Recordings/".
    void SaveRecordingFile(const std::optional<GhostBytes>& data);

    // Authoring: with the environment variable SLIDEPARK_RECORD_GHOST set, a campaign race records
    // its rider from the start to its end and saves the file (scripts/make-ghosts.py runs this).
    static constexpr const char* kAuthoringVariable = "SLIDEPARK_RECORD_GHOST";
    void Awake() override;
    void Update() override;

private:
    eng::RoutineHandle samplingRoutine;
    static constexpr float kAuthoringProgress = 0.5f;
    static constexpr float kAuthoringStallSeconds = 5.0f;
    bool authoringStarted = false;
    bool authoringSaved = false;
    float authoringProgressX = 0.0f;
    float authoringProgressTime = 0.0f;

    void Sample();
    eng::Routine Sampling();
};
