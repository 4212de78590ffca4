#pragma once
// The game's own consent flow: the stored decision, the start-screen answer (accept or decline) and
// the "privacyChanged" tracking event. The screen itself only calls Answer.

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

    // Start-up: an earlier answer lets the SDK start at once; otherwise the start screen is pending.
    static void CheckPrivacyPolicyTessel();
    static bool StartScreenPending();
    // Template resource for the orientation setting, e.g. ".../PrivacyPolicyTesselLandscape".
    static std::string TemplateResourcePath();

    // The start screen's answer; declining both consents saves 0. The start-up goes on either way.
    static void Answer(bool personalisedContent, bool personalisedAds);
    static void Decline() { Answer(false, false); }

    static void TrackPrivacyPolicyChanged(bool withPersonalisedAds, bool withPersonalisedContent,
                                          const std::string& location, bool fromStartScreen);
    static void ResetForTests();
};
