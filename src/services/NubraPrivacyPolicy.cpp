/*
 * Decides whether the player must see a consent screen, which screen that is, and reports the
 * outcome. At start-up a stored acceptance with a readable choice raises the privacy status at
 * once; otherwise the start screen opens and the status comes later. The later entry points open
 * the settings or ads screen through PrivacyPolicyHelper::Open, which can give null, and then they
 * do nothing.
 */
#include "services/NubraPrivacyPolicy.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/data/PreferenceStore.h"
#include "services/Nubra.h"
#include "services/PrivacyPolicyHelper.h"

void NubraPrivacyPolicy::CheckPrivacyPolicyTessel() {
    // The default 0 makes a first run, where the key does not exist yet, count as not accepted.
    if (eng::PreferenceStore::Shared().GetInt(kPreferenceKey, 0) != 0) {
        // Accepting stores the choice before the acceptance, so an undecided value here means the
        // choice was lost (an unreadable file): nothing may run on a guess, the player is asked again.
        if (Nubra::Instance().GetPrivValue() != -1) {
            NubraTesselImplementationBase::firePrivacyPolicyStatus(true);
            return;
        }
        eng::Log::Warn("NubraSDK", "The privacy policy was accepted but the privacy choice cannot be read; asking again");
    }
    if (PrivacyPolicyHelper* h = PrivacyPolicyHelper::Open()) {
        h->ShowMainScreen(PrivacyPolicyHelper::kStartScreen);
        return;
    }
    // Without a screen nobody can answer: report a refusal so the start-up goes on without the SDK.
    NubraTesselImplementationBase::firePrivacyPolicyStatus(false);
}

// Tests the current helper instead of calling Open. Without a helper, or with another screen open,
// nothing is pending.
bool NubraPrivacyPolicy::StartScreenPending() {
    PrivacyPolicyHelper* h = PrivacyPolicyHelper::Instance();
    return h && h->openId == PrivacyPolicyHelper::kStartScreen;
}

void NubraPrivacyPolicy::ShowPrivacyPolicySettings() {
    // The enabled check comes first, so a disabled policy shows neither the SDK's settings screen
    // nor the game's.
    if (!Nubra::CheckPrivacyPolicy()) {
        eng::Log::Info("NubraSDK", "Privacy Policy not enabled. Will not show privacy policy settings screen");
        return;
    }
    if (!Nubra::UseTesselConsentScreen) {
        Nubra::Instance().CallNativeMethod("showPrivacyPolicySettings");
        return;
    }
    if (PrivacyPolicyHelper* h = PrivacyPolicyHelper::Open()) h->ShowSettingsScreen(PrivacyPolicyHelper::kSettingsFromGame);
}

void NubraPrivacyPolicy::ShowAdsScreen() {
    if (PrivacyPolicyHelper* h = PrivacyPolicyHelper::Open()) h->ShowAdsScreen(PrivacyPolicyHelper::kAdsScreen);
}

std::string NubraPrivacyPolicy::TemplateResourcePath() {
    // TesselInstance can be null, unlike Instance; Landscape is then the fallback, as for any
    // orientation other than Portrait.
    Nubra* n = Nubra::TesselInstance();
    bool portrait = n && n->ConsentScreenOrientation == PrivacyPolicyScreenOrientationEnum::Portrait;
    return std::string(kTemplatePath) + (portrait ? "Portrait" : "Landscape");
}

void NubraPrivacyPolicy::TrackPrivacyPolicyChanged(bool withPersonalisedAds, bool withPersonalisedContent,
                                                   const std::string& location, bool fromStartScreen) {
    // The ordered type keeps the keys in the order they are written, so the event text is stable.
    nlohmann::ordered_json p;
    p["personalizedAds"] = withPersonalisedAds;
    p["personalizedContents"] = withPersonalisedContent;
    p["location"] = location;
    // The key is left out otherwise, not sent as false. Ads yes and content no from the start
    // screen give
    // {"personalizedAds":true,"personalizedContents":false,"location":"...","acceptGDPR":true}.
    if (fromStartScreen) p["acceptGDPR"] = true;
    // With its default settings dump throws on text that is not valid UTF-8, so location must be
    // valid UTF-8.
    std::string text = p.dump();
    Nubra::Instance().SendCustomEvent("privacyChanged", &text);
}

void NubraPrivacyPolicy::ResetForTests() { PrivacyPolicyHelper::ResetForTests(); }
