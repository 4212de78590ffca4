#pragma once
// Wires the services SDK into the start-up hooks of the app shell; call once at start-up.

class NubraServices {
public:
    // Also registers the desktop stand-ins (services SDK, banner wrapper) behind the Java bridge when
    // useDesktopSdk is set.
    static void Install(bool useDesktopSdk = true);
};
