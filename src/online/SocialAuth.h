#pragma once
// Signs the player in to the platform's game services, silently unless asked to show the sign-in
// screen, and remembers in the profile that an attempt was made.

#include <functional>
#include <optional>

#include "app/Singleton.h"

class SocialAuth : public Singleton<SocialAuth> {
public:
    bool localDidattemptAuthentication = false;
    std::optional<bool> authenticateRoutineResult;

    bool DidAttemptAuthenticationBefore() const;
    void SetDidAttemptAuthenticationBefore(bool value);

    // The handle of the started sign-in, or an empty one when the answer came at once.
    eng::RoutineHandle Authenticate(bool forced, std::function<void(bool)> callback);
    void OnAuthenticate(bool success);

private:
    eng::Routine AuthenticateRoutine(bool forced, std::function<void(bool)> callback);
};
