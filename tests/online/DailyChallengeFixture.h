#pragma once
// The daily challenge's bench: the online bench with the daily-challenge server on its loopback
// server, the controller made as the start-up makes it, and ghosts made for the served opponents.

#include "OnlineFixture.h"
#include "data/DataManager.h"
#include "engine/core/Log.h"
#include "online/DailyChallengeController.h"
#include "race/ghosts/RecordingContainerBinary.h"
#include "race/ghosts/SerializedGhostData.h"
#include "support/DailyChallengeServer.h"

using DCServer = sptest::DailyChallengeServer;

// Reaches the controller's clock and caches, which the server only sets through the day's information.
struct DailyChallengeControllerTestAccess {
    static void SetServerTime(DailyChallengeController& c, eng::DateTime t) { c.serverTime = t; }
    static void SetResetAfterHours(DailyChallengeController& c, int h) { c.resetAfterHours = h; }
    static void SetCachedGhost(DailyChallengeController& c, std::string user, GhostBytes bytes) {
        c.cachedDownloadedGhostData = {std::move(user), std::move(bytes)};
    }
    static const DailyChallengeController::DownloadedGhostData& CachedGhost(const DailyChallengeController& c) {
        return c.cachedDownloadedGhostData;
    }
    static void SetRaces(DailyChallengeController& c, DailyChallengeDownloadRaceResponse races) {
        c.currentDailyChallengeData = std::make_shared<DailyChallengeDownloadRaceResponse>(std::move(races));
    }
    static bool TimerRunning(const DailyChallengeController& c) { return c.serverTimerRoutine.IsRunning(); }
};
using DCAccess = DailyChallengeControllerTestAccess;

class DailyChallengeFixture : public OnlineFixture {
protected:
    void SetUp() override {
        OnlineFixture::SetUp();
        Profile().LoginToken = "dc token";
        DailyChallengeController::ResetStatics();
        AppServices::Get().createDailyChallengeController();
        controller = DailyChallengeController::Instance();
        ASSERT_NE(controller, nullptr);
        // Its start reads the settings one frame on.
        engine->RunFrames(2);
    }
    void TearDown() override {
        if (savedUserIdProvider) ::PlayerData::nubraUserIdProvider = *savedUserIdProvider;
        DailyChallengeController::ResetStatics();
        OnlineFixture::TearDown();
    }

    DailyChallengeController& DC() { return *controller; }

    // The publisher's user id the profile reports from now on (a profile caches the first it gets).
    void UseUserId(const std::string& id) {
        if (!savedUserIdProvider) savedUserIdProvider = ::PlayerData::nubraUserIdProvider;
        userId = id;
        ::PlayerData::nubraUserIdProvider = [] { return userId; };
    }
    static inline std::string userId;
    std::optional<std::string (*)()> savedUserIdProvider;

    // A ghost of `samples` samples raced by the character and ride.
    static GhostBytes GhostBytesOf(int samples, std::optional<std::string> character = "CH_Mia",
                                   std::optional<std::string> ride = "RI_Tube") {
        RecordingContainerBinary c;
        for (int i = 0; i < samples; ++i) {
            RecordObjectBinary s{};
            s.pX = 2.0f * static_cast<float>(i);
            s.pY = 1.0f;
            s.rW = 1.0f;
            s.timestamp = 0.2f * static_cast<float>(i);
            c.recordingArray.push_back(s);
        }
        c.characterId = std::move(character);
        c.rideId = std::move(ride);
        return RecordingContainerBinary::ToByteArray(c);
    }
    static std::string GhostJsonOf(const GhostBytes& bytes) { return SerializedGhostData{bytes}.ToJson(); }

    DCServer::Opponent Opponent(const std::string& user, const GhostBytes& ghost, float distance = 120.5f) {
        DCServer::Opponent o;
        o.userId = user;
        o.playerName = "Robin";
        o.ghostJson = GhostJsonOf(ghost);
        o.distance = distance;
        o.characterId = "CH_Mia";
        o.rideId = "RI_Tube";
        return o;
    }

    // Runs the set-up to its end; true when it succeeded.
    std::optional<bool> Initialize(double seconds = 10.0) {
        std::optional<bool> result;
        DC().InitializeDailyChallengeMode([&result] { result = true; }, [&result] { result = false; });
        RunRealUntil([&] { return result.has_value(); }, seconds);
        return result;
    }

    // The matchmaking code, once it is given.
    std::optional<std::string> Matchmake(double seconds = 15.0) {
        std::optional<std::string> code;
        DC().StartMatchmakingSearch([&code](const std::string& c) { code = c; });
        RunRealUntil([&] { return code.has_value(); }, seconds);
        return code;
    }

    DCServer dcServer{server};
    DailyChallengeController* controller = nullptr;
};
