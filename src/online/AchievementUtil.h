#pragma once
// The game's achievement facade: play's progress is passed to it and has no effect; loads and the
// completion check go to the platform's achievements.

#include <functional>

enum class VeloraAchievement {
    VL_TutorialComplete = 1,
    VL_VIP = 5,
    VL_FirstRide = 6,
    VL_BFF = 7,
    VL_PimpedMyRide = 8,
    VL_BetterThanEver = 9,
    VL_1080 = 13,
    VL_100K = 14,
    VL_1KCollateralDamage = 15,
    VL_SilverLeague = 16,
    VL_GoldLeague = 17,
};

class AchievementUtil {
public:
    // Reports nothing on this platform and never calls back; callers keep the call in place.
    static void SetAchievementProgress(VeloraAchievement achievement, double progress, bool forceAuth,
                                       std::function<void(bool)> callback);
    static void LoadAchievements(bool forceAuth, std::function<void(bool)> callback);
    // callback(the platform counts the data-sheet achievement complete); it must be given.
    static void DidCompleteAchievement(int identifier, bool forceAuth, std::function<void(bool)> callback);
};
