#pragma once
// Registers the menus with the lower layers' hooks (the settings screen's back button, the menu
// flags that the splash screen and the game flow release, the daily-challenge controller). Called
// at start-up.

struct MenusLinks {
    static void Install();
    // The menus' static flags back to a new run's (tests).
    static void ResetStatics();
};
