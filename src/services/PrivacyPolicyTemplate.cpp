// The consent template on screen: opening it, the desktop SDK's answer in place of a tap, and the
// scene-file registration of its controller (kept apart from the SDK's record headers).
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneFile.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "platform/DesktopSdkConsent.h"
#include "services/NubraPrivacyPolicy.h"
#include "services/PrivacyPolicyHelper.h"
#include "ui_framework/MGButtonAction.h"

// Builds the consent screen from its template and hands back the controller. The result comes from
// Instance(), not from a component lookup on the new object, so it relies on the controller having
// registered itself by the time of the return. Null has two causes, told apart by the log: no
// template at that path, in which case object_ keeps its former value, or a template without a
// controller.
PrivacyPolicyHelper* PrivacyPolicyHelper::Open() {
    std::string path = NubraPrivacyPolicy::TemplateResourcePath();
    eng::SceneObject* obj = eng::Templates::Instantiate(path);
    if (!obj) {
        eng::Log::Error("PrivacyPolicyHelper", "Consent screen template missing: " + path);
        return nullptr;
    }
    // Stored before activation, so that anything SetActive(true) sets off already finds the new
    // object here.
    object_ = obj;
    obj->SetActive(true);
    if (!Instance()) eng::Log::Error("PrivacyPolicyHelper", "Consent screen template has no PrivacyPolicyHelper: " + path);
    return Instance();
}

// Coroutine that answers the main consent page after a delay. The flag is taken by value, so it
// stays valid across the wait.
eng::Routine PrivacyPolicyHelper::AutoAnswer(bool accept) {
    co_await eng::WaitRealSeconds{static_cast<float>(platform::DesktopSdkConsent::settings().answerDelaySeconds)};
    // The screen may have been closed, replaced or left for another page during the wait, and then
    // nothing is answered. The instance test comes first, so MainScreen is read only while this is
    // still the current controller.
    if (instance_.Get() != this || !MainScreen || !MainScreen->activeSelf()) co_return;
    eng::Log::Info("PrivacyPolicyHelper", accept ? "Desktop SDK accepts the consent screen" : "Desktop SDK declines the consent screen");
    // Pressed like a tap would: through the button's own bindings.
    eng::Button* button = accept ? MainAcceptButton.Get() : MainDeclineButton.Get();
    // A missing button and a button without an MGButtonAction both end as null here, and the
    // matching handler is then called directly, so the answer is still given.
    auto* action = button ? button->gameObject()->GetComponent<MGGUI::MGButtonAction>() : nullptr;
    if (action) action->OnClick(nullptr);
    else if (accept) PrivacyPolicyAccepted();
    else PrivacyPolicyDeclined();
}

// The strings are the names by which scene data finds fields and handlers, so renaming one breaks
// its binding. That includes the spelling AdsPeronalised. ShowSettingsScreen needs the cast to
// pick its overload without parameters.
ENG_REFLECT {
    using H = PrivacyPolicyHelper;
    eng::Reflect<H>("PrivacyPolicyHelper")
        .Field("MainScreen", &H::MainScreen)
        .Field("MainDescription", &H::MainDescription)
        .Field("MainAcceptButton", &H::MainAcceptButton)
        .Field("MainSettingsButton", &H::MainSettingsButton)
        .Field("MainDeclineButton", &H::MainDeclineButton)
        .Field("SettingsScreen", &H::SettingsScreen)
        .Field("SettingsTitle", &H::SettingsTitle)
        .Field("SettingsContentToggle", &H::SettingsContentToggle)
        .Field("SettingsAdsToggle", &H::SettingsAdsToggle)
        .Field("SettingsRememberText", &H::SettingsRememberText)
        .Field("SettingsUnderstandText", &H::SettingsUnderstandText)
        .Field("SettingsSocialMediaText", &H::SettingsSocialMediaText)
        .Field("SettingsDescription", &H::SettingsDescription)
        .Field("SettingsSaveButton", &H::SettingsSaveButton)
        .Field("SettingsLearnMoreButton", &H::SettingsLearnMoreButton)
        .Field("SettingsPrivacyPolicyButton", &H::SettingsPrivacyPolicyButton)
        .Field("InfoScreen", &H::InfoScreen)
        .Field("InfoDescription", &H::InfoDescription)
        .Field("InfoOkButton", &H::InfoOkButton)
        .Field("AdsScreen", &H::AdsScreen)
        .Field("AdsTitle", &H::AdsTitle)
        .Field("AdsPeronalised", &H::AdsPeronalised)
        .Field("AdsDescription", &H::AdsDescription)
        .Field("AdsSaveButton", &H::AdsSaveButton)
        .Method("PrivacyPolicyAccepted", &H::PrivacyPolicyAccepted)
        .Method("PrivacyPolicyDeclined", &H::PrivacyPolicyDeclined)
        .Method("ShowSettingsScreen", static_cast<void (H::*)()>(&H::ShowSettingsScreen))
        .Method("SaveSettings", &H::SaveSettings)
        .Method("InfoAccepted", &H::InfoAccepted)
        .Method("OpenLearnMoreLink", &H::OpenLearnMoreLink)
        .Method("OpenPrivacyPolicyLink", &H::OpenPrivacyPolicyLink)
        .Method("OnSettingsPersonalisedContentToggle", &H::OnSettingsPersonalisedContentToggle)
        .Method("OnSettingsPersonalisedAdsToggle", &H::OnSettingsPersonalisedAdsToggle)
        .Method("OnAdsPersonalisedAdsToggle", &H::OnAdsPersonalisedAdsToggle);
}
