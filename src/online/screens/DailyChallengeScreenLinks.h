#pragma once
// What the daily-challenge screens ask of the menus above them that the controller's hooks do not
// cover (the selection screen's stat bars, the main menu's routing), filled in by the menus. Until
// then each hook answers as a game without menus would; Reset() brings them back.

#include <functional>
#include <string>

namespace eng {
class SceneObject;
}

struct DailyChallengeScreenLinks {
    // StatBlocksContainer.UpdateBlocks on the stat bar held by the object; stand-in: nothing.
    std::function<void(eng::SceneObject* statBlocks, const std::string& statName, int currentStatValue,
                       int recommendedStatValue, bool playerOwned, int maxStatValue)>
        UpdateStatBlocks;
    // MainMenuViewController.PopToRootAndNavigateToOtherViewControllers on the screen's object; false
    // when it holds no main menu (stand-in: always false).
    std::function<bool(eng::SceneObject* mainMenu)> PopToRootAndNavigate;

    static DailyChallengeScreenLinks& Get();
    static void Reset();
};
