#pragma once
// Desktop answers of the services SDK for login, server time and the SDK's own screens (daily bonus,
// splash screen, live and tiered events, user data): each request gets the message a device's SDK
// sends when it has nothing to show, so a caller waiting for an answer always hears one.

#include <string>

namespace platform {

class DesktopSdkAccount {
public:
    struct Settings {
        double answerDelaySeconds = 0.1;
    };
    static Settings& settings();
    // Logged out, no user id (tests start each case from nothing).
    static void Reset();
    static bool LoggedIn();
};

}  // namespace platform
