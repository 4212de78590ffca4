#pragma once
// Registers the menus with the race's hooks (the settings screen's back button). Called at start-up.

struct MenusLinks {
    static void Install();
};
