#pragma once
// Registers the economy with the layers below it at start-up: the start-up creates the purchase
// facade, the tutorial's end restarts the store, the profile grants through the reward engine, and
// the desktop store stand-in is made ready.

class EconomyServices {
public:
    static void Install();
};
