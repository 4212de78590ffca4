#pragma once
// Controller of the consent screen template (main, settings, info and ads screens): fills the texts
// per language from the SDK configuration, keeps the two consents and saves them in the SDK.

#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace eng {
class Text;
class Button;
class Toggle;
class SceneObject;
}  // namespace eng

struct PrivacyPolicy;
struct PrivacyPolicyConfiguration;

class PrivacyPolicyHelper : public eng::Component {
public:
    enum OpenId { kStartScreen = 0, kSettingsFromGame = 1, kAdsScreen = 2 };

    // The controller of the template on screen, and the template itself; null when none is open.
    static PrivacyPolicyHelper* Instance() { return instance_.Get(); }
    static eng::SceneObject* PrivacyPolicyObject() { return object_.Get(); }
    // Instantiates the template for the configured orientation and keeps it; null (logged) when missing.
    static PrivacyPolicyHelper* Open();

    // Template parts.
    eng::Ref<eng::SceneObject> MainScreen;
    eng::Ref<eng::Text> MainDescription;
    eng::Ref<eng::Button> MainAcceptButton, MainSettingsButton, MainDeclineButton;
    eng::Ref<eng::SceneObject> SettingsScreen;
    eng::Ref<eng::Text> SettingsTitle;
    eng::Ref<eng::Toggle> SettingsContentToggle, SettingsAdsToggle;
    eng::Ref<eng::Text> SettingsRememberText, SettingsUnderstandText, SettingsSocialMediaText, SettingsDescription;
    eng::Ref<eng::Button> SettingsSaveButton, SettingsLearnMoreButton, SettingsPrivacyPolicyButton;
    eng::Ref<eng::SceneObject> InfoScreen;
    eng::Ref<eng::Text> InfoDescription;
    eng::Ref<eng::Button> InfoOkButton;
    eng::Ref<eng::SceneObject> AdsScreen;
    eng::Ref<eng::Text> AdsTitle;
    eng::Ref<eng::Toggle> AdsPeronalised;
    eng::Ref<eng::Text> AdsDescription;
    eng::Ref<eng::Button> AdsSaveButton;

    // Current texts.
    std::string mainDescription, mainAccept, mainSettings, mainDecline;
    std::string settingsTitle, settingsPersonalisedContent, settingsPersonalisedAds, settingsRememberSettings,
        settingsUnderstandHow, settingsSocialMedia, settingsDescription, settingsLearnMore, settingsLearnMoreUrl,
        settingsPrivacyPolicy, settingsPrivacyPolicyUrl, settingsSave;
    std::string infoDescription, infoOk;
    std::string adsTitle, adsPersonalisedAds, adsDescription, adsSave;

    int openId = 0;
    bool withPersonalisedContent = false;
    bool withPersonalisedAds = false;

    void Awake() override;
    void OnDestroy() override;

    void ShowMainScreen(int openId);
    void ShowSettingsScreen(int openId);
    void ShowSettingsScreen();
    void ShowInfoScreen();
    void ShowAdsScreen(int openId);

    void PrivacyPolicyAccepted();
    // The start screen's refusal: no personalised content or ads; the start-up goes on.
    void PrivacyPolicyDeclined();
    void SaveSettings();
    void InfoAccepted();
    void OpenLearnMoreLink();
    void OpenPrivacyPolicyLink();
    void OnSettingsPersonalisedContentToggle();
    void OnSettingsPersonalisedAdsToggle();
    void OnAdsPersonalisedAdsToggle();

    int SavePrivValue();
    static std::optional<PrivacyPolicyConfiguration> GetPrivacyPolicyConfiguration();
    static std::string GetLocaleFromSystemLanguage();
    // The entry for the locale, else the "en" one, else none.
    static const PrivacyPolicy* getDefaultEnglishPrivacyPolicy(const PrivacyPolicyConfiguration& config);
    static const PrivacyPolicy* FindPrivacyPolicy(const PrivacyPolicyConfiguration& config, const std::string& locale);

    static void ResetForTests();

private:
    enum class Screen { Main, Settings, Info, Ads };
    // Copies the texts of the current language; false when the configuration cannot be read.
    bool LoadTexts();
    void ApplyLabels(Screen s);
    void Show(Screen s);
    void Close();
    // Either answer on the start screen: stored, screen closed, SDK started, reported.
    void StoreDecision(bool accepted);
    void ScheduleAutoAnswer();
    eng::Routine AutoAnswer(bool accept);

    static inline eng::Ref<PrivacyPolicyHelper> instance_;
    static inline eng::Ref<eng::SceneObject> object_;
};
