#pragma once
// The platform's achievements: loads them, reads and reports one achievement's progress, with the
// data sheet's achievement ids translated into the platform's.

#include <functional>
#include <optional>
#include <vector>

#include "app/Singleton.h"
#include "platform/DesktopGameServices.h"

class SocialAchievements : public Singleton<SocialAchievements> {
public:
    using Entry = platform::DesktopGameServices::Achievement;
    static constexpr float kLoadTimeoutSeconds = 10.0f;

    std::optional<std::vector<Entry>> achievements;
    bool didAchievementLoadFail = false;

    void LoadAchievements(bool forceAuth, std::function<void(bool)> callback);
    void SetAchievementProgress(int id, double progress, bool forceAuth, std::function<void(bool)> callback);
    void GetAchievementProgress(int id, bool forceAuth, std::function<void(double)> callback);
    bool AreAchievementsLoaded() const { return achievements.has_value(); }
    void OnUserAuthenticated(bool success);
    void OnAchievementsLoaded(std::optional<std::vector<Entry>> data);

    eng::Routine AuthenticateAndLoadAchievementsRoutine(bool forceAuthenticate, std::function<void(bool)> callback);
};
