/*
 * Turns the platform's callback sign-in into a routine that other code can wait for.
 * OnAuthenticate stores the answer in authenticateRoutineResult, which the routine checks once a
 * frame. An attempt is noted both in the profile and in this object, and the two flags together
 * decide whether an unforced call tries again.
 */
#include "online/SocialAuth.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "platform/DesktopGameServices.h"
#include "profile/PlayerData.h"
#include "race/GameController.h"

namespace {
using Services = platform::DesktopGameServices;
}

bool SocialAuth::DidAttemptAuthenticationBefore() const {
    if (PlayerData* p = GameController::PlayerData()) return p->didAttemptAuthentication;
    return localDidattemptAuthentication;
}

void SocialAuth::SetDidAttemptAuthenticationBefore(bool value) {
    PlayerData* p = GameController::PlayerData();
    if (!p) return;
    // False does not erase an attempt this object has already made: the profile then takes the
    // local flag.
    p->didAttemptAuthentication = value ? true : localDidattemptAuthentication;
}

eng::RoutineHandle SocialAuth::Authenticate(bool forced, std::function<void(bool)> callback) {
    // Unforced calls reach the platform until both the profile and this object have noted an
    // attempt; a forced call goes there whenever nobody is signed in.
    if (!Services::IsSignedIn() && (forced || !DidAttemptAuthenticationBefore() || !localDidattemptAuthentication))
        return StartRoutine(AuthenticateRoutine(forced, std::move(callback)));
    if (callback) callback(Services::IsSignedIn());
    return {};
}

eng::Routine SocialAuth::AuthenticateRoutine(bool forced, std::function<void(bool)> callback) {
    Services::SetDebugLogEnabled(false);
    Services::Activate();
    // Must be cleared before the request, or the answer of an earlier sign-in would end the wait
    // at once.
    authenticateRoutineResult.reset();
    eng::Ref<SocialAuth> self(this);
    Services::Authenticate(!forced, [self](bool success) {
        if (self) self->OnAuthenticate(success);
    });
    while (!authenticateRoutineResult) co_await eng::NextFrame{};
    bool result = *authenticateRoutineResult;
    if (!result) eng::Log::Warn("SocialAuth", "Unable to authenticate user (Social Platform)");
    if (callback) callback(result);
}

void SocialAuth::OnAuthenticate(bool success) {
    SetDidAttemptAuthenticationBefore(true);
    localDidattemptAuthentication = true;
    authenticateRoutineResult = success;
}

ENG_REFLECT { eng::Reflect<SocialAuth>("SocialAuth"); }
