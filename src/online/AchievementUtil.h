#pragma once
// The platform game services' achievements as the rest of the game reports them.

#include <functional>

enum class VeloraAchievement { VL_VIP = 5, VL_FirstRide = 6, VL_BFF = 7, VL_PimpedMyRide = 8, VL_BetterThanEver = 9 };

class AchievementUtil {
public:
    // Reports nothing on this platform and never calls back; callers keep the call in place.
    static void SetAchievementProgress(VeloraAchievement achievement, double progress, bool forceAuth,
                                       std::function<void(bool)> callback);
};
