/*
 * Looks up, updates and merges achievement records held in a vector, and hands out the rewards
 * that belong to them. The completion check and the progress setter share one lookup, which
 * remembers positions by id. Granting a reward does not touch the records: it takes the reward
 * from the data sheet and passes it to a linked callback. Merging builds a new model and leaves
 * both inputs as they were.
 */
#include "profile/PlayerAchievementModel.h"

#include <algorithm>
#include <unordered_map>

#include "app/MGSceneManager.h"
#include "data/ParsedDataSheet.h"
#include "engine/core/Log.h"
#include "profile/ProfileLinks.h"
#include "services/NubraEvents.h"
#include "services/VLEvents.h"

PlayerAchievement* PlayerAchievementModel::GetById(int identifier) {
    // A remembered index is only a hint, since the public list can be replaced or reordered. It
    // counts while it is in range and its record still carries the id; otherwise the scan below
    // starts afresh.
    if (auto it = cachedAchievementDict.find(identifier); it != cachedAchievementDict.end()) {
        if (it->second < data.size() && data[it->second].identifier == identifier) return &data[it->second];
        cachedAchievementDict.erase(it);
    }
    for (size_t i = 0; i < data.size(); ++i) {
        if (data[i].identifier == identifier) {
            cachedAchievementDict[identifier] = i;
            return &data[i];
        }
    }
    return nullptr;
}

bool PlayerAchievementModel::DidCompleteAchievement(int identifier) {
    PlayerAchievement* r = GetById(identifier);
    return r && r->progress >= 100.0;
}

void PlayerAchievementModel::SetAchievementProgress(int identifier, double progress) {
    if (PlayerAchievement* r = GetById(identifier)) r->progress = progress;
    else data.push_back(PlayerAchievement{identifier, progress});
}

void PlayerAchievementModel::GiveAchievementReward(int id) {
    bool inMenu = MGSceneManager::IsActiveScene("MainMenu");
    auto sheet = ProfileLinks::Sheet();
    const DataAchievement* row = sheet && sheet->Achievements ? sheet->Achievements->GetById(id) : nullptr;
    ProfileLinks& links = ProfileLinks::Get();
    // Checked ahead of the tracking calls, so no unlock is reported when the row or the reward
    // manager is absent.
    if (!row || !links.rewardManagerExists || !links.rewardManagerExists()) {
        eng::Log::Error("PlayerAchievementModel", "Unable to show achievement reward!");
        return;
    }
    VLEvents::TrackUnlockAchievement(row->name);
    NubraEvents::TrackMilestoneAchievedEvent("achievement_" + row->name);
    // Copied: the grant may replace the sheet or the profile before it is done.
    DataReward reward = row->rewardData;
    if (links.rewardBundle) links.rewardBundle(RewardSource::Achievement, reward, inMenu ? "Menu" : "Ingame");
}

PlayerAchievementModel PlayerAchievementModel::Merge(const PlayerAchievementModel& primary,
                                                     const PlayerAchievementModel& secondary) {
    PlayerAchievementModel merged;
    merged.data = primary.data;
    // The larger total, not the sum: 500 and 700 give 700, and merging again adds nothing.
    merged.goldEarnedInRaces = std::max(primary.goldEarnedInRaces, secondary.goldEarnedInRaces);
    merged.destructablesKilledInRaces = std::max(primary.destructablesKilledInRaces, secondary.destructablesKilledInRaces);
    merged.completedNewAchievement = primary.completedNewAchievement || secondary.completedNewAchievement;
    std::unordered_map<int, size_t> index;
    // For a duplicate id emplace keeps the first index, the record GetById's scan finds too.
    for (size_t i = 0; i < merged.data.size(); ++i) index.emplace(merged.data[i].identifier, i);
    for (const auto& s : secondary.data) {
        if (auto it = index.find(s.identifier); it != index.end()) {
            PlayerAchievement& r = merged.data[it->second];
            if (s.progress > r.progress) r.progress = s.progress;
        } else {
            // Indexed before the push, while size() is still the new record's position.
            index.emplace(s.identifier, merged.data.size());
            merged.data.push_back(s);
        }
    }
    return merged;
}
