#pragma once
// The game's tracking calls to the services SDK.

#include <string>

class NubraEvents {
public:
    static void TrackPlayerDiesEvent(const std::string& levelName);
};
