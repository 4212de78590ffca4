// Scene-file registration of the services SDK component, on its settings (see NubraSettings.h).
#include "engine/core/Reflection.h"
#include "services/NubraSettings.h"

// The quoted names are what scene files contain, so they must stay stable even if a C++ member or
// enum value is renamed. Most settings bind straight to their member. ProjectId goes through a
// getter and setter because it is an optional string while the scene gives plain text: an absent
// id reads as "", and setting any text, even an empty one, makes it present. CustomBundleId is not
// registered, so a scene cannot set it this way. The last statement must keep the same name
// "Nubra" as the Reflect call, since it attaches AddNubraComponent to that scene type.
ENG_REFLECT {
    eng::Reflection::Enum<PrivacyPolicyScreenOrientationEnum>(
        "PrivacyPolicyScreenOrientationEnum", rttr::value("Landscape", PrivacyPolicyScreenOrientationEnum::Landscape),
        rttr::value("Portrait", PrivacyPolicyScreenOrientationEnum::Portrait));
    eng::Reflection::Enum<DailyBonusRewardTypeEnum>(
        "DailyBonusRewardTypeEnum", rttr::value("CURRENCY", DailyBonusRewardTypeEnum::CURRENCY),
        rttr::value("ITEM", DailyBonusRewardTypeEnum::ITEM),
        rttr::value("EXTERNAL", DailyBonusRewardTypeEnum::EXTERNAL));
    eng::Reflection::Enum<LiveEventRewardTypeEnum>(
        "LiveEventRewardTypeEnum", rttr::value("CURRENCY", LiveEventRewardTypeEnum::CURRENCY),
        rttr::value("ITEM", LiveEventRewardTypeEnum::ITEM), rttr::value("EXTERNAL", LiveEventRewardTypeEnum::EXTERNAL));
    eng::Reflection::Enum<TokenRewardTypeEnum>(
        "TokenRewardTypeEnum", rttr::value("CURRENCY", TokenRewardTypeEnum::CURRENCY),
        rttr::value("ITEM", TokenRewardTypeEnum::ITEM), rttr::value("EXTERNAL", TokenRewardTypeEnum::EXTERNAL));
    eng::Reflection::Enum<RewardFeatureTypeEnum>("RewardFeatureTypeEnum",
                                                 rttr::value("DEEPLINK", RewardFeatureTypeEnum::DEEPLINK));
    using N = NubraSettings;
    eng::Reflect<N>("Nubra")
        .Field("initializeOnAwake", &N::initializeOnAwake)
        .Field("checkPrivacyPolicyAndroid", &N::checkPrivacyPolicyAndroid)
        .Field("checkPrivacyPolicyIOS", &N::checkPrivacyPolicyIOS)
        .Field("useTesselConsentScreen", &N::useTesselConsentScreen)
        .Field("ConsentScreenOrientation", &N::ConsentScreenOrientation)
        .Property("ProjectId", &N::projectIdText, &N::SetProjectIdText)
        .Field("EditorLogging", &N::EditorLogging)
        .Field("EditorDebugMode", &N::EditorDebugMode)
        .Field("nubraUserIdEditor", &N::nubraUserIdEditor)
        .Field("bundleIdEditor", &N::bundleIdEditor)
        .Field("iapPurchaseRequestValue", &N::iapPurchaseRequestValue)
        .Field("currencyName", &N::currencyName)
        .Field("currencyId", &N::currencyId)
        .Field("reward", &N::reward)
        .Field("dailyBonusId", &N::dailyBonusId)
        .Field("dailyBonusExternalId", &N::dailyBonusExternalId)
        .Field("dailyBonusAmount", &N::dailyBonusAmount)
        .Field("DailyBonusRewardType", &N::DailyBonusRewardType)
        .Field("liveEventRewardId", &N::liveEventRewardId)
        .Field("liveEventExternalRewardId", &N::liveEventExternalRewardId)
        .Field("liveEventRewardAmount", &N::liveEventRewardAmount)
        .Field("LiveEventRewardType", &N::LiveEventRewardType)
        .Field("rewardToken", &N::rewardToken)
        .Field("RewardFeatureType", &N::RewardFeatureType)
        .Field("tokenRewardId", &N::tokenRewardId)
        .Field("tokenExternalRewardId", &N::tokenExternalRewardId)
        .Field("tokenRewardAmount", &N::tokenRewardAmount)
        .Field("TokenRewardType", &N::TokenRewardType);
    // "Nubra" in a scene makes the component itself, not its settings alone.
    eng::Reflection::Declare(std::type_index(typeid(N)), "Nubra").addTo = &AddNubraComponent;
}
