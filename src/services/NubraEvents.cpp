#include "services/NubraEvents.h"

#include <nlohmann/json.hpp>

#include "services/Nubra.h"

void NubraEvents::TrackPlayerDiesEvent(const std::string& levelName) {
    nlohmann::ordered_json p;
    if (!levelName.empty()) p["level"] = levelName;
    std::string text = p.dump();
    Nubra::Instance().SendCustomEvent("playerDies", &text);
}
