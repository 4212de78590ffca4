#pragma once
// The settings of the services SDK component as the launch scene gives them. Kept apart from the
// component so that its scene-file registration needs none of the SDK's record headers.

#include <optional>
#include <string>

#include "engine/core/Component.h"

enum class PrivacyPolicyScreenOrientationEnum { Landscape = 0, Portrait = 1 };
enum class DailyBonusRewardTypeEnum { CURRENCY = 0, ITEM = 1, EXTERNAL = 2 };
enum class LiveEventRewardTypeEnum { CURRENCY = 0, ITEM = 1, EXTERNAL = 2 };
enum class TokenRewardTypeEnum { CURRENCY = 0, ITEM = 1, EXTERNAL = 2 };
enum class RewardFeatureTypeEnum { DEEPLINK = 0 };

class NubraSettings : public eng::Component {
public:
    bool initializeOnAwake = true;
    bool checkPrivacyPolicyAndroid = true;
    bool checkPrivacyPolicyIOS = true;
    bool useTesselConsentScreen = false;
    PrivacyPolicyScreenOrientationEnum ConsentScreenOrientation = PrivacyPolicyScreenOrientationEnum::Landscape;
    std::optional<std::string> ProjectId = std::string();
    std::optional<std::string> CustomBundleId;  // not read
    bool EditorLogging = true;                  // not read outside the editor
    bool EditorDebugMode = true;                // not read outside the editor

    // Test values for running without the native SDK; InitEditor copies them into the statics.
    std::string nubraUserIdEditor;
    std::string bundleIdEditor;
    std::string iapPurchaseRequestValue;
    std::string currencyName;
    std::string currencyId;
    int reward = 0;
    int dailyBonusId = 0;
    std::string dailyBonusExternalId;
    int dailyBonusAmount = 0;
    DailyBonusRewardTypeEnum DailyBonusRewardType = DailyBonusRewardTypeEnum::CURRENCY;
    int liveEventRewardId = 0;
    std::string liveEventExternalRewardId;
    int liveEventRewardAmount = 0;
    LiveEventRewardTypeEnum LiveEventRewardType = LiveEventRewardTypeEnum::CURRENCY;
    std::string rewardToken;
    RewardFeatureTypeEnum RewardFeatureType = RewardFeatureTypeEnum::DEEPLINK;
    int tokenRewardId = 0;
    std::string tokenExternalRewardId;
    int tokenRewardAmount = 0;
    TokenRewardTypeEnum TokenRewardType = TokenRewardTypeEnum::CURRENCY;

    // Scene files set the project id as text.
    std::string projectIdText() const { return ProjectId.value_or(std::string()); }
    void SetProjectIdText(std::string id) { ProjectId = std::move(id); }
};

// Adds the SDK component itself (defined with it); the scene-file type "Nubra" makes one.
eng::Component* AddNubraComponent(eng::SceneObject& object);
