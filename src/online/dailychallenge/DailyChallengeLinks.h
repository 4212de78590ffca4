#pragma once
// What the daily challenge's screens ask of the menus above them, as hooks the menus fill in at
// start-up. Until then each hook answers as a game without menus would; Reset() brings them back.

#include <functional>

namespace eng {
class Component;
}

struct DailyChallengeLinks {
    // SelectionViewController.SetSelection(LevelSelectionType.DailyChallenge, SelectionType.Ride) on
    // the given selection screen, whose start button takes the league's ante. False when the
    // component is no selection screen (stand-in: always false).
    std::function<bool(eng::Component* selectionScreen)> SetDailyChallengeRideSelection;
    // PlayerStatsViewController.CurrentBackAction: read and lend (null takes it back).
    std::function<std::function<void()>*()> GetCurrentBackAction;
    std::function<void(std::function<void()>* action)> SetCurrentBackAction;

    static DailyChallengeLinks& Get();
    static void Reset();
};
