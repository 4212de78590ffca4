#pragma once
// Registers the social login, the platform game services, the level leaderboards and the daily
// challenge with the
// start-up's and the race's hooks; called once at start-up (and by tests for a fresh run).

struct OnlineServices {
    static void Install();
    // The daily challenge's part: its controller, the app's and the race's hooks to it.
    static void InstallDailyChallenge();
};
