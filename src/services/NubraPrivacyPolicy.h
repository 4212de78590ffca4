#pragma once
// Entry points of the game's own consent flow: the start-up check, the settings and ads screens
// opened on the consent template, and the "privacyChanged" tracking event.

#include <string>

class NubraPrivacyPolicy {
public:
    static constexpr const char* kPreferenceKey = "tesselPrivacyPolicyStatus";
    static constexpr const char* kTemplatePath = "Dodozavazi/PrivacyPolicy/PrivacyPolicyTessel";

    static constexpr int kContentBit = 1;
    static constexpr int kAdsBit = 2;
    // -1 is "never decided": it is not consent to personalised ads.
    static bool AllowsPersonalisedAds(int privValue) { return privValue >= 0 && (privValue & kAdsBit) != 0; }
    static bool AllowsPersonalisedContent(int privValue) { return privValue >= 0 && (privValue & kContentBit) != 0; }

    // Start-up: an earlier answer lets the SDK start at once (the status is raised before this
    // returns); otherwise, and when the stored choice is lost, the start screen opens and the answer
    // comes from it.
    static void CheckPrivacyPolicyTessel();
    // True while the start screen waits for the player.
    static bool StartScreenPending();
    // The settings screen opened from the game (the native SDK's own one without the game's screens),
    // and the ads screen opened by a video request.
    static void ShowPrivacyPolicySettings();
    static void ShowAdsScreen();
    // Template resource for the orientation setting, e.g. ".../PrivacyPolicyTesselLandscape".
    static std::string TemplateResourcePath();

    static void TrackPrivacyPolicyChanged(bool withPersonalisedAds, bool withPersonalisedContent,
                                          const std::string& location, bool fromStartScreen);
    static void ResetForTests();
};
