#pragma once
// Registers the profile with the hooks of the lower layers (the data sheet's links, DataManager's focus
// handling) at start-up.

class ProfileServices {
public:
    static void Install();
};
