// Scene-file registration of the services SDK component, on its settings (see NubraSettings.h).
#include "engine/core/Reflection.h"
#include "services/NubraSettings.h"

ENG_REFLECT {
    eng::Reflection::Enum<PrivacyPolicyScreenOrientationEnum>(
        "PrivacyPolicyScreenOrientationEnum", rttr::value("Landscape", PrivacyPolicyScreenOrientationEnum::Landscape),
        rttr::value("Portrait", PrivacyPolicyScreenOrientationEnum::Portrait));
    using N = NubraSettings;
    eng::Reflect<N>("Nubra")
        .Field("initializeOnAwake", &N::initializeOnAwake)
        .Field("checkPrivacyPolicyAndroid", &N::checkPrivacyPolicyAndroid)
        .Field("checkPrivacyPolicyIOS", &N::checkPrivacyPolicyIOS)
        .Field("useTesselConsentScreen", &N::useTesselConsentScreen)
        .Field("ConsentScreenOrientation", &N::ConsentScreenOrientation)
        .Property("ProjectId", &N::projectIdText, &N::SetProjectIdText);
    // "Nubra" in a scene makes the component itself, not its settings alone.
    eng::Reflection::Declare(std::type_index(typeid(N)), "Nubra").addTo = &AddNubraComponent;
}
