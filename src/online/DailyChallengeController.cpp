#include "online/DailyChallengeController.h"

#include "app/MGSceneManager.h"
#include "app/WebRequest.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/data/Application.h"

namespace {
constexpr const char* kSrc = "DailyChallengeController";
constexpr const char* kLaunchScene = "LaunchScene";
}

bool DailyChallengeController::SetLeague(DailyChallengeLeague newLeague) {
    if (League == newLeague) return false;
    League = newLeague;
    return true;
}

void DailyChallengeController::HasValidGameversionForTrackpieces(std::function<void(bool, bool)> callback) {
    auto data = std::make_shared<StringRequest>();
    data->data = eng::Application::version();
    auto request = std::make_shared<WebRequest<BoolResponse>>(kVersionPath, HttpRequestMethod::GET, data, false, 0);
    StartRoutine([](std::shared_ptr<WebRequest<BoolResponse>> r, std::function<void(bool, bool)> cb) -> eng::Routine {
        auto wait = r->Wait();
        co_await wait;
        auto response = r->GetResponse();
        bool ok = response && response->IsSuccess();
        if (!ok) eng::Log::Warn(kSrc, "No answer to the track-piece version check");
        bool valid = ok && response->content.data;
        // The splash waits while any popup shows, and the answer's popup would come up behind it: the
        // start-up would stop there. The answer is given once the launch scene is gone.
        while (MGSceneManager::HasSceneLoaded(kLaunchScene)) co_await eng::NextFrame{};
        if (cb) cb(valid, !ok);
    }(request, std::move(callback)));
}

void DailyChallengeController::InitializeDailyChallengeMode(std::function<void()>, std::function<void()> onFail) {
    eng::Log::Info(kSrc, "The daily challenge's races come with the daily challenge");
    if (onFail) onFail();
}

void DailyChallengeController::StartMatchmakingSearch(std::function<void()>, std::function<void()> ended) {
    eng::Log::Info(kSrc, "Matchmaking comes with the daily challenge");
    if (ended) ended();
}

void DailyChallengeController::StopGetScoreRoutine() {}

void DailyChallengeController::InsertEndlessTrackForSelectedDailyChallengeRace() {
    eng::Log::Info(kSrc, "The daily challenge's tracks come with the daily challenge");
}

ENG_REFLECT { eng::Reflect<DailyChallengeController>("DailyChallengeController"); }
