#pragma once
// A ghost race's or observation's price as its data-sheet setting states it: "" free, "15" fifteen
// diamonds, "10,Ad" a rewarded video when one is available and ten diamonds otherwise.

#include <cstdint>
#include <string>

struct ReplayPrice {
    bool free = false;
    bool hasAds = false;
    bool changesDiamonds = false;  // false: the price in use stays as it was
    int32_t diamonds = 0;
    std::string label;             // the text the price label shows
    bool refused = false;          // a negative price other than -1: the diamonds button does nothing

    static ReplayPrice Parse(const std::string& setting);
};
