#include "services/NubraPrivacyPolicy.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/data/PreferenceStore.h"
#include "services/Nubra.h"

namespace {
bool& Pending() {
    static bool p = false;
    return p;
}
}  // namespace

void NubraPrivacyPolicy::CheckPrivacyPolicyTessel() {
    if (eng::PreferenceStore::Shared().GetInt(kPreferenceKey, 0) == 1) {
        NubraTesselImplementationBase::firePrivacyPolicyStatus(true);
        return;
    }
    Pending() = true;
    eng::Log::Info("NubraSDK", "NubraSDK-Tessel consent screen " + TemplateResourcePath());
}

bool NubraPrivacyPolicy::StartScreenPending() { return Pending(); }

std::string NubraPrivacyPolicy::TemplateResourcePath() {
    Nubra* n = Nubra::TesselInstance();
    bool portrait = n && n->ConsentScreenOrientation == PrivacyPolicyScreenOrientationEnum::Portrait;
    return std::string(kTemplatePath) + (portrait ? "Portrait" : "Landscape");
}

void NubraPrivacyPolicy::Answer(bool personalisedContent, bool personalisedAds) {
    if (!Pending()) return;
    Pending() = false;
    int value = (personalisedContent ? kContentBit : 0) | (personalisedAds ? kAdsBit : 0);
    Nubra::Instance().SavePrivValue(value);
    eng::PreferenceStore::Shared().SetInt(kPreferenceKey, 1);
    TrackPrivacyPolicyChanged(personalisedAds, personalisedContent, "StartScreen", true);
    NubraTesselImplementationBase::firePrivacyPolicyStatus(true);
}

void NubraPrivacyPolicy::TrackPrivacyPolicyChanged(bool withPersonalisedAds, bool withPersonalisedContent,
                                                   const std::string& location, bool fromStartScreen) {
    nlohmann::ordered_json p;
    p["personalizedAds"] = withPersonalisedAds;
    p["personalizedContents"] = withPersonalisedContent;
    p["location"] = location;
    if (fromStartScreen) p["acceptGDPR"] = true;
    std::string text = p.dump();
    Nubra::Instance().SendCustomEvent("privacyChanged", &text);
}

void NubraPrivacyPolicy::ResetForTests() { Pending() = false; }
