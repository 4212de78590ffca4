#include "online/screens/ReplayPrice.h"

#include "engine/data/NumberParse.h"

ReplayPrice ReplayPrice::Parse(const std::string& setting) {
    ReplayPrice p;
    if (setting.empty()) {
        p.free = true;
        return p;
    }
    std::string text = setting;
    p.hasAds = text.find("Ad") != std::string::npos;
    if (p.hasAds) text = text.substr(0, text.find(','));
    p.changesDiamonds = true;
    int32_t n = 0;
    p.diamonds = eng::Str::TryParseInt(text, n) ? n : 0;
    // -1 switches the diamonds button off; any other negative price would pay the player for a race.
    if (p.diamonds < -1) {
        p.refused = true;
        p.diamonds = -1;
    }
    p.label = text;
    return p;
}
