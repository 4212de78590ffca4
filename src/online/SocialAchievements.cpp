/*
 * Keeps a local copy of the platform's achievement list and runs each request as a routine on top
 * of it. The routine signs in through SocialAuth, asks for the list if none is held yet, and polls
 * until OnAchievementsLoaded has stored it or the time runs out. Progress goes into the player's
 * profile first and to the platform afterwards, so a failed sign-in does not undo it. The list in
 * achievements is shared by all requests, and once filled it answers them without another load.
 */
#include "online/SocialAchievements.h"

#include <memory>

#include "data/DataCatalogueModels.h"
#include "data/ParsedDataSheet.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "online/SocialAuth.h"
#include "profile/PlayerData.h"
#include "race/GameController.h"

namespace {
constexpr const char* kSource = "SocialAchievements";
using Services = platform::DesktopGameServices;

// An empty result stands for a missing data sheet or achievement table as well; the callers treat
// it as a failure.
std::string PlatformId(int id) {
    auto sheet = GameController::DataSheet();
    return sheet && sheet->Achievements ? sheet->Achievements->GetSocialIdentifierById(id) : std::string();
}
}  // namespace

void SocialAchievements::LoadAchievements(bool forceAuth, std::function<void(bool)> callback) {
    StartRoutine(AuthenticateAndLoadAchievementsRoutine(forceAuth, std::move(callback)));
}

eng::Routine SocialAchievements::AuthenticateAndLoadAchievementsRoutine(bool forceAuthenticate,
                                                                        std::function<void(bool)> callback) {
    // Shared between routine and callback, since the answer may come inside Authenticate or some
    // frames later.
    auto signedIn = std::make_shared<bool>(false);
    eng::RoutineHandle handle;
    if (SocialAuth* auth = SocialAuth::Instance())
        handle = auth->Authenticate(forceAuthenticate, [signedIn](bool ok) { *signedIn = ok; });
    // An empty handle means there is nothing to wait for: the callback has already run, or there
    // is no SocialAuth and the flag stays false.
    if (handle) co_await handle;
    if (!*signedIn) {
        if (callback) callback(false);
        co_return;
    }
    if (achievements) {
        if (callback) callback(true);
        co_return;
    }
    eng::Ref<SocialAchievements> self(this);
    Services::LoadAchievements([self](std::optional<std::vector<Entry>> data) {
        if (self) self->OnAchievementsLoaded(std::move(data));
    });
    // Real time: the wait goes on while the game is paused.
    float timeout = kLoadTimeoutSeconds;
    // The list is checked before the time, so one that arrives just as the time runs out still
    // counts. A failed load leaves the list empty, and the caller then hears false when the
    // timeout ends.
    for (;;) {
        if (achievements) {
            if (callback) callback(true);
            co_return;
        }
        if (timeout <= 0.0f) {
            if (callback) callback(achievements.has_value());
            co_return;
        }
        timeout -= eng::Time::unscaledDeltaTime();
        co_await eng::NextFrame{};
    }
}

// A failed reload keeps the list loaded before, and only the first failure is logged.
void SocialAchievements::OnAchievementsLoaded(std::optional<std::vector<Entry>> data) {
    if (data) {
        achievements = std::move(data);
        return;
    }
    if (!didAchievementLoadFail) eng::Log::Error(kSource, "Failed to load achievements");
    didAchievementLoadFail = true;
}

// Asks for the list even if one is already held, so a successful reply replaces it.
void SocialAchievements::OnUserAuthenticated(bool success) {
    if (!success) {
        eng::Log::Error(kSource, "Failed to authenticate user");
        return;
    }
    eng::Ref<SocialAchievements> self(this);
    Services::LoadAchievements([self](std::optional<std::vector<Entry>> data) {
        if (self) self->OnAchievementsLoaded(std::move(data));
    });
}

// Returns without calling the callback when there is no profile or the achievement is already
// complete; otherwise the callback tells how the platform report went.
void SocialAchievements::SetAchievementProgress(int id, double progress, bool forceAuth, std::function<void(bool)> callback) {
    PlayerData* profile = GameController::PlayerData();
    if (!profile) return;
    if (profile->Achievements.DidCompleteAchievement(id)) return;
    profile->Achievements.SetAchievementProgress(id, progress);
    // The completion check above keeps a finished achievement from reaching this reward again.
    // Progress is a percentage: 99.5 is stored without a reward, 100 gives it.
    if (progress >= 100.0) profile->Achievements.GiveAchievementReward(id);
    StartRoutine(AuthenticateAndLoadAchievementsRoutine(forceAuth, [id, progress, callback](bool ok) {
        if (!ok) {
            if (callback) callback(false);
            return;
        }
        std::string platformId = PlatformId(id);
        if (platformId.empty()) {
            eng::Log::Error(kSource, "Unable to get achievement identifier");
            if (callback) callback(false);
            return;
        }
        Services::ReportProgress(platformId, progress, callback);
    }));
}

void SocialAchievements::GetAchievementProgress(int id, bool forceAuth, std::function<void(double)> callback) {
    eng::Ref<SocialAchievements> self(this);
    StartRoutine(AuthenticateAndLoadAchievementsRoutine(forceAuth, [self, id, callback](bool ok) {
        // Stays 0 when the sign-in or load fails, the id has no platform identifier, or the list
        // has no such entry, so the caller cannot tell these from real zero progress.
        double percent = 0;
        if (ok && self) {
            std::string platformId = PlatformId(id);
            if (platformId.empty()) {
                eng::Log::Error(kSource, "Unable to get achievement identifier");
            } else if (self->achievements) {
                for (const auto& e : *self->achievements)
                    if (e.id == platformId) {
                        percent = e.percentCompleted;
                        break;
                    }
            }
        }
        if (callback) callback(percent);
    }));
}

ENG_REFLECT { eng::Reflect<SocialAchievements>("SocialAchievements"); }
