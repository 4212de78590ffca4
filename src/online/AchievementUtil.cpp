#include "online/AchievementUtil.h"

void AchievementUtil::SetAchievementProgress(VeloraAchievement, double, bool, std::function<void(bool)>) {}
