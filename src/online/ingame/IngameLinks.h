#pragma once
// Connects the in-race display's online hooks (the ghost indicator, the in-race daily-challenge
// screen) to their components.

struct IngameLinks {
    static void Install();
};
