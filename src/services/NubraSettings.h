#pragma once
// The settings of the services SDK component as the launch scene gives them. Kept apart from the
// component so that its scene-file registration needs none of the SDK's record headers.

#include <optional>
#include <string>

#include "engine/core/Component.h"

enum class PrivacyPolicyScreenOrientationEnum { Landscape = 0, Portrait = 1 };

class NubraSettings : public eng::Component {
public:
    bool initializeOnAwake = true;
    bool checkPrivacyPolicyAndroid = true;
    bool checkPrivacyPolicyIOS = true;
    bool useTesselConsentScreen = false;
    PrivacyPolicyScreenOrientationEnum ConsentScreenOrientation = PrivacyPolicyScreenOrientationEnum::Landscape;
    std::optional<std::string> ProjectId = std::string();

    // Scene files set the project id as text.
    std::string projectIdText() const { return ProjectId.value_or(std::string()); }
    void SetProjectIdText(std::string id) { ProjectId = std::move(id); }
};

// Adds the SDK component itself (defined with it); the scene-file type "Nubra" makes one.
eng::Component* AddNubraComponent(eng::SceneObject& object);
