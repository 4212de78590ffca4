#pragma once
// Registers the profile with the hooks of the lower layers at start-up: the app shell's profile facts
// (AppServices), the data sheet's links, the services' tracking hooks and DataManager's focus
// handling. Every profile fact a lower layer reads is registered here, once.

class ProfileServices {
public:
    static void Install();
};
