#pragma once
// Registers the social login, the platform game services and the level leaderboards with the
// start-up's and the race's hooks; called once at start-up (and by tests for a fresh run).

struct OnlineServices {
    static void Install();
};
