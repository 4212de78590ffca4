#pragma once
// The consent texts per language that the SDK configuration holds under "nubra"; field names are
// the JSON keys.

#include <string>
#include <vector>

#include "engine/data/JsonRecord.h"

// Consent texts of one language, as the SDK configuration holds them under "nubra".
struct PrivacyPolicyMain {
    std::string description, accept, settings;
    std::string decline;  // our addition: the start screen can be declined
};
SP_JSON_FIELDS(PrivacyPolicyMain, description, accept, settings, decline)

struct PrivacyPolicySettings {
    std::string title, personalisedContent, personalisedAds, rememberSettings, understandHow, socialMedia,
        description, learnMore, learnMoreUrl, privacyPolicy, privacyPolicyUrl, save;
};
SP_JSON_FIELDS(PrivacyPolicySettings, title, personalisedContent, personalisedAds, rememberSettings, understandHow,
               socialMedia, description, learnMore, learnMoreUrl, privacyPolicy, privacyPolicyUrl, save)

struct PrivacyPolicyInfo {
    std::string description, ok;
};
SP_JSON_FIELDS(PrivacyPolicyInfo, description, ok)

struct PrivacyPolicyAds {
    std::string title, personalisedAds, description, save;
};
SP_JSON_FIELDS(PrivacyPolicyAds, title, personalisedAds, description, save)

struct PrivacyPolicy {
    std::string locale;
    PrivacyPolicyMain main;
    PrivacyPolicySettings settings;
    PrivacyPolicyInfo info;
    PrivacyPolicyAds ads;
};
SP_JSON_FIELDS(PrivacyPolicy, locale, main, settings, info, ads)

struct PrivacyPolicyConfiguration {
    std::vector<PrivacyPolicy> privacyPolicies;
};
SP_JSON_FIELDS(PrivacyPolicyConfiguration, privacyPolicies)
