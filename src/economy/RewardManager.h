#pragma once
// Hands out the game's reward bundles: applies a bundle to the profile, raises the wallet and level
// events, saves the profile (locally or online, by the reward's source) and answers once the save has.
// One per scene that grants rewards. The reward screens and their queue are not part of the game yet:
// a grant shows nothing, so its completion callback follows its save.

#include <functional>
#include <string>
#include <vector>

#include "app/SingleSceneSingleton.h"
#include "data/DataReward.h"
#include "services/ServicesHooks.h"

class RewardManager : public SingleSceneSingleton<RewardManager> {
public:
    // Grants by parameter: the watch-video rows, or the level-up reward of the current player level.
    void Reward(RewardSource source, const std::string& location, const std::string& param,
                const std::string& callbackParam, std::function<void()> callback, int depth);
    // Grants one bundle.
    void Reward(RewardSource source, const DataReward& data, const std::string& location,
                const std::string& callbackParam, std::function<void()> callback, int depth);

    // True while reward screens show; none exist yet.
    bool RewardScreenIsShowing() const { return false; }
    // From the start of a grant until its save has answered (one flag for every grant).
    bool isWaitingForSave = false;

    // Registers the scene's reward manager with the profile's reward hooks (done when one wakes).
    static void InstallProfileHooks();

    void Awake() override;
    void OnDestroy() override;

private:
    void Reward(RewardSource source, const std::vector<DataReward>& data, const std::string& location,
                const std::string& callbackParam, std::function<void()> callback, int depth);
    void GivePlayerRewardsInternal(RewardSource source, const std::vector<DataReward>& data,
                                   const std::string& location, int depth);
    static bool SavesOnline(RewardSource source);

    bool isDestroyed = false;
};
