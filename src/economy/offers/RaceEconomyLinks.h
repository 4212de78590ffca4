#pragma once
// Registers the economy with the race's hooks: the scene's reward manager, the powerup screen and the
// two purchase popups. Called at start-up.

struct RaceEconomyLinks {
    static void Install();
};
