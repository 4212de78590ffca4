/*
 * Forwards achievement loads and completion checks to SocialAchievements when it has an instance.
 */
#include "online/AchievementUtil.h"

#include "online/SocialAchievements.h"

void AchievementUtil::SetAchievementProgress(VeloraAchievement, double, bool, std::function<void(bool)>) {}

void AchievementUtil::LoadAchievements(bool forceAuth, std::function<void(bool)> callback) {
    if (SocialAchievements* a = SocialAchievements::Instance()) a->LoadAchievements(forceAuth, std::move(callback));
}

void AchievementUtil::DidCompleteAchievement(int identifier, bool forceAuth, std::function<void(bool)> callback) {
    SocialAchievements* a = SocialAchievements::Instance();
    if (!a) {
        // With no instance the answer is an immediate false, so the caller is not left waiting.
        if (callback) callback(false);
        return;
    }
    // The lambda holds its own copy of the callback, so the answer may come after this method
    // returned.
    a->GetAchievementProgress(identifier, forceAuth, [callback](double percent) {
        if (callback) callback(percent >= 100.0);
    });
}
