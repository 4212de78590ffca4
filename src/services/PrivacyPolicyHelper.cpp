/*
 * Runs the consent template: shows one of its four screens at a time, mirrors the toggles in two
 * consent flags and writes those to the SDK as one number. Awake seeds the flags from the stored
 * number, Show pushes them into the toggles, and the toggle handlers carry the player's changes
 * back. openId records where the template was opened from and steers saving, so moving between
 * screens must leave it alone. Close gives up the shared instance before the template is
 * destroyed, and the answer and info handlers check that instance to ignore repeated taps.
 */
#include "services/PrivacyPolicyHelper.h"

#include <cctype>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Application.h"
#include "engine/data/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "platform/DesktopSdkConsent.h"
#include "services/Nubra.h"
#include "services/NubraPrivacyPolicy.h"
#include "services/PrivacyPolicyConfiguration.h"

namespace {
constexpr const char* kSource = "PrivacyPolicyHelper";

// Null for an unset control, which SetLabel then skips, so a template lacking one part loses only
// that text.
eng::Text* LabelOf(eng::Component* control) {
    return control ? control->gameObject()->GetComponentInChildren<eng::Text>(true) : nullptr;
}
void SetLabel(eng::Text* label, const std::string& text) {
    if (label) label->SetText(text);
}
void SetActive(const eng::Ref<eng::SceneObject>& o, bool on) {
    if (auto* p = o.Get()) p->SetActive(on);
}

// Links come from the remote configuration: only https addresses leave the game.
void OpenLink(const std::string& url) {
    std::string scheme = url.substr(0, 8);
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (scheme != "https://") {
        eng::Log::Warn(kSource, "Refused to open a privacy link that is not https: " + url);
        return;
    }
    eng::Application::OpenURL(url);
}
}  // namespace

void PrivacyPolicyHelper::Awake() {
    // The first controller keeps the slot. Another one waking while it is held does not take over,
    // and the instance checks then make its answer handlers do nothing.
    if (!instance_) instance_ = this;
    // The reverse of SavePrivValue: 0 is neither consent, 1 content only, 2 ads only and 3 both,
    // so the bits added there have to agree with these cases. -1 starts with both flags on, like
    // 3; other values leave the flags as they were.
    switch (Nubra::Instance().GetPrivValue()) {
        case -1:
        case 3: withPersonalisedContent = withPersonalisedAds = true; break;
        case 0: withPersonalisedContent = withPersonalisedAds = false; break;
        case 1: withPersonalisedContent = true, withPersonalisedAds = false; break;
        case 2: withPersonalisedContent = false, withPersonalisedAds = true; break;
        default: break;
    }
    // The template's toggles report their changes here.
    auto bind = [this](const eng::Ref<eng::Toggle>& t, void (PrivacyPolicyHelper::*op)()) {
        if (eng::Toggle* toggle = t.Get())
            toggle->onValueChanged.Subscribe(
                [ref = eng::Ref<PrivacyPolicyHelper>(this), op](bool) {
                    // The callback holds a Ref instead of a bare this, so a change arriving after
                    // the controller is gone does nothing. The bool is ignored because the
                    // handlers read the toggle themselves.
                    if (auto* self = ref.Get()) (self->*op)();
                },
                this);
    };
    bind(SettingsContentToggle, &PrivacyPolicyHelper::OnSettingsPersonalisedContentToggle);
    bind(SettingsAdsToggle, &PrivacyPolicyHelper::OnSettingsPersonalisedAdsToggle);
    bind(AdsPeronalised, &PrivacyPolicyHelper::OnAdsPersonalisedAdsToggle);
}

void PrivacyPolicyHelper::OnDestroy() {
    // Close empties the slot before destruction, so a newer controller may already have claimed
    // it; that one must not be cleared.
    if (instance_.Get() == this) instance_ = nullptr;
}

// Walks from the root to the platform section and on to "nubra", giving nothing as soon as a step
// is missing or is not an object. The texts are converted into a separate value, so the result
// does not depend on the parsed tree.
std::optional<PrivacyPolicyConfiguration> PrivacyPolicyHelper::GetPrivacyPolicyConfiguration() {
    auto text = Nubra::Instance().GetConfigAll();
    if (!text) return std::nullopt;
    eng::Json::Tree all;
    std::string error;
    if (!eng::Json::Parse(*text, all, &error) || !all.is_object()) return std::nullopt;
    // Every platform other than iOS reads the Android section, desktop included.
    const char* platformKey =
        eng::Application::platform() == eng::RuntimePlatform::IPhonePlayer ? "iosSdkConfig" : "androidSdkConfig";
    auto sdk = all.find(platformKey);
    if (sdk == all.end() || !sdk->is_object()) return std::nullopt;
    auto nubra = sdk->find("nubra");
    if (nubra == sdk->end() || !nubra->is_object()) return std::nullopt;
    PrivacyPolicyConfiguration config;
    if (!eng::Json::FromTree(*nubra, config, &error)) {
        eng::Log::Warn(kSource, "Privacy Policy Configuration unreadable: " + error);
        return std::nullopt;
    }
    return config;
}

std::string PrivacyPolicyHelper::GetLocaleFromSystemLanguage() {
    using L = eng::SystemLanguage;
    switch (eng::Application::systemLanguage()) {
        case L::Chinese: return "zh";
        case L::Dutch: return "nl";
        case L::French: return "fr";
        case L::German: return "de";
        // This is the older code for Indonesian; the current one is "id". FindPrivacyPolicy
        // compares codes exactly, so the configuration entry has to say "in" as well, or the
        // player gets the English texts.
        case L::Indonesian: return "in";
        case L::Italian: return "it";
        case L::Japanese: return "ja";
        case L::Korean: return "ko";
        case L::Lithuanian: return "lt";
        case L::Polish: return "pl";
        case L::Portuguese: return "pt";
        case L::Russian: return "ru";
        case L::Spanish: return "es";
        case L::Swedish: return "sv";
        case L::Turkish: return "tr";
        default: return "en";
    }
}

const PrivacyPolicy* PrivacyPolicyHelper::FindPrivacyPolicy(const PrivacyPolicyConfiguration& config,
                                                            const std::string& locale) {
    // The result points into config and is valid only while that object lives and its list is
    // unchanged. With duplicate locales the first entry wins.
    for (const auto& p : config.privacyPolicies)
        if (p.locale == locale) return &p;
    return getDefaultEnglishPrivacyPolicy(config);
}

const PrivacyPolicy* PrivacyPolicyHelper::getDefaultEnglishPrivacyPolicy(const PrivacyPolicyConfiguration& config) {
    for (const auto& p : config.privacyPolicies)
        if (p.locale == "en") return &p;
    return nullptr;
}

bool PrivacyPolicyHelper::LoadTexts() {
    auto config = GetPrivacyPolicyConfiguration();
    if (!config) {
        eng::Log::Error(kSource,
                        "Privacy Policy Configuration could not be retrieved. Please make sure you have configured "
                        "properly the text for the privacy policy in the defaultGameConfig.json file.");
        return false;
    }
    // Stands in when neither the player's language nor "en" is listed: the text members become
    // empty and the call still returns true.
    static const PrivacyPolicy kEmpty;
    // p may point into the local config, so the texts are copied into members before this function
    // returns.
    const PrivacyPolicy* p = FindPrivacyPolicy(*config, GetLocaleFromSystemLanguage());
    if (!p) p = &kEmpty;
    mainDescription = p->main.description;
    mainAccept = p->main.accept;
    mainSettings = p->main.settings;
    mainDecline = p->main.decline;
    const auto& s = p->settings;
    settingsTitle = s.title;
    settingsPersonalisedContent = s.personalisedContent;
    settingsPersonalisedAds = s.personalisedAds;
    settingsRememberSettings = s.rememberSettings;
    settingsUnderstandHow = s.understandHow;
    settingsSocialMedia = s.socialMedia;
    settingsDescription = s.description;
    settingsLearnMore = s.learnMore;
    settingsLearnMoreUrl = s.learnMoreUrl;
    settingsPrivacyPolicy = s.privacyPolicy;
    settingsPrivacyPolicyUrl = s.privacyPolicyUrl;
    settingsSave = s.save;
    infoDescription = p->info.description;
    infoOk = p->info.ok;
    adsTitle = p->ads.title;
    adsPersonalisedAds = p->ads.personalisedAds;
    adsDescription = p->ads.description;
    adsSave = p->ads.save;
    return true;
}

void PrivacyPolicyHelper::ApplyLabels(Screen screen) {
    switch (screen) {
        case Screen::Main:
            SetLabel(MainDescription.Get(), mainDescription);
            SetLabel(LabelOf(MainAcceptButton.Get()), mainAccept);
            SetLabel(LabelOf(MainSettingsButton.Get()), mainSettings);
            // Configurations without a decline text keep the template's own.
            if (!mainDecline.empty()) SetLabel(LabelOf(MainDeclineButton.Get()), mainDecline);
            break;
        case Screen::Settings:
            SetLabel(SettingsTitle.Get(), settingsTitle);
            SetLabel(LabelOf(SettingsContentToggle.Get()), settingsPersonalisedContent);
            SetLabel(LabelOf(SettingsAdsToggle.Get()), settingsPersonalisedAds);
            SetLabel(SettingsRememberText.Get(), settingsRememberSettings);
            SetLabel(SettingsUnderstandText.Get(), settingsUnderstandHow);
            SetLabel(SettingsSocialMediaText.Get(), settingsSocialMedia);
            SetLabel(SettingsDescription.Get(), settingsDescription);
            SetLabel(LabelOf(SettingsLearnMoreButton.Get()), settingsLearnMore);
            SetLabel(LabelOf(SettingsPrivacyPolicyButton.Get()), settingsPrivacyPolicy);
            SetLabel(LabelOf(SettingsSaveButton.Get()), settingsSave);
            break;
        case Screen::Info:
            SetLabel(InfoDescription.Get(), infoDescription);
            SetLabel(LabelOf(InfoOkButton.Get()), infoOk);
            break;
        case Screen::Ads:
            SetLabel(AdsTitle.Get(), adsTitle);
            SetLabel(LabelOf(AdsPeronalised.Get()), adsPersonalisedAds);
            SetLabel(AdsDescription.Get(), adsDescription);
            SetLabel(LabelOf(AdsSaveButton.Get()), adsSave);
            break;
    }
}

void PrivacyPolicyHelper::Show(Screen screen) {
    // Without readable texts the template keeps the texts it was built with, but the asked screen
    // still opens: a button that does nothing, or a start screen opened for the ads, would strand the player.
    if (LoadTexts()) ApplyLabels(screen);
    // The flags are authoritative here and the toggles follow. Setting them without notification
    // keeps the change handlers from running on the controller's own update.
    if (screen == Screen::Settings) {
        if (auto* t = SettingsContentToggle.Get()) t->SetIsOnWithoutNotify(withPersonalisedContent);
        if (auto* t = SettingsAdsToggle.Get()) t->SetIsOnWithoutNotify(withPersonalisedAds);
    }
    if (screen == Screen::Ads)
        if (auto* t = AdsPeronalised.Get()) t->SetIsOnWithoutNotify(withPersonalisedAds);
    // All four screens are set on each call, which hides the previous one without having to
    // remember which it was.
    SetActive(MainScreen, screen == Screen::Main);
    SetActive(SettingsScreen, screen == Screen::Settings);
    SetActive(InfoScreen, screen == Screen::Info);
    SetActive(AdsScreen, screen == Screen::Ads);
    if (screen == Screen::Main) ScheduleAutoAnswer();
}

void PrivacyPolicyHelper::ShowMainScreen(int id) {
    openId = id;
    Show(Screen::Main);
}
void PrivacyPolicyHelper::ShowSettingsScreen(int id) {
    openId = id;
    Show(Screen::Settings);
}
// Leaves openId as it is. Coming from the start screen it remains kStartScreen, which is how
// SaveSettings knows to return to the main screen.
void PrivacyPolicyHelper::ShowSettingsScreen() { Show(Screen::Settings); }
void PrivacyPolicyHelper::ShowInfoScreen() { Show(Screen::Info); }
void PrivacyPolicyHelper::ShowAdsScreen(int id) {
    openId = id;
    Show(Screen::Ads);
}

int PrivacyPolicyHelper::SavePrivValue() {
    // Adding works like combining bits because each one is added at most once; with both flags off
    // the stored value is 0.
    int value = (withPersonalisedAds ? NubraPrivacyPolicy::kAdsBit : 0) +
                (withPersonalisedContent ? NubraPrivacyPolicy::kContentBit : 0);
    Nubra::Instance().SavePrivValue(value);
    return value;
}

void PrivacyPolicyHelper::Close() {
    // Released first, so a second tap before the object is really destroyed fails the instance
    // checks.
    if (instance_.Get() == this) instance_ = nullptr;
    eng::SceneObject* root = object_.Get();
    // A controller whose template was not recorded in object_ removes its own scene object
    // instead.
    if (!root) root = gameObject();
    object_ = nullptr;
    if (eng::Engine* e = eng::Engine::Get()) e->Destroy(root);
}

void PrivacyPolicyHelper::PrivacyPolicyAccepted() {
    if (instance_.Get() != this) return;  // a second tap in the same frame
    // Stores the flags as they stand, including changes made on the settings screen before coming
    // back to the main one.
    StoreDecision(true);
}

void PrivacyPolicyHelper::PrivacyPolicyDeclined() {
    if (instance_.Get() != this) return;
    // Declining keeps the game playable: the decision is stored like an acceptance, without any
    // personalisation, and is not reported as an accepted policy.
    withPersonalisedContent = false;
    withPersonalisedAds = false;
    StoreDecision(false);
}

void PrivacyPolicyHelper::StoreDecision(bool accepted) {
    // Both answers take this path: the consent value and the preference are written before the
    // status is fired, so listeners already find the decision stored. After Close only local
    // copies and static calls are used. The status is true for a refusal too; only the tracking
    // call tells the answers apart.
    SavePrivValue();
    eng::PreferenceStore::Shared().SetInt(NubraPrivacyPolicy::kPreferenceKey, 1);
    // Read before the status goes out: its listeners may tear this screen down.
    const bool ads = withPersonalisedAds, content = withPersonalisedContent;
    Close();
    NubraTesselImplementationBase::firePrivacyPolicyStatus(true);
    NubraPrivacyPolicy::TrackPrivacyPolicyChanged(ads, content, "StartScreen", accepted);
}

void PrivacyPolicyHelper::SaveSettings() {
    // Nothing is saved yet on this route: the choices stay in the flags until the player accepts,
    // while declining clears them.
    if (openId == kStartScreen) {
        Show(Screen::Main);
        return;
    }
    if (openId != kSettingsFromGame && openId != kAdsScreen) return;
    // Read before saving, as the comparison needs the old value. With 3 stored and ads switched
    // off, only content remains, the value differs and the info screen follows; with nothing
    // changed the template closes at once.
    int before = Nubra::Instance().GetPrivValue();
    int now = SavePrivValue();
    if (before == now) {
        Close();
        return;
    }
    // Does not alter openId, which is still needed for the tracking name below and later in
    // InfoAccepted.
    ShowInfoScreen();
    NubraPrivacyPolicy::TrackPrivacyPolicyChanged(withPersonalisedAds, withPersonalisedContent,
                                                  openId == kSettingsFromGame ? "GeneralSettingsScreen"
                                                                              : "AdsSettingsScreen",
                                                  false);
}

void PrivacyPolicyHelper::InfoAccepted() {
    if (instance_.Get() != this) return;
    // Only the route opened for ads reports that no rewarded video is available; a visit from the
    // game's settings just closes.
    if (openId == kAdsScreen) NubraTesselImplementationBase::fireAdNotAvailableEvent(std::string("rewardVideo"));
    Close();
}

// The address is filled by LoadTexts. If no texts were ever loaded it is empty, and OpenLink
// refuses it with a warning.
void PrivacyPolicyHelper::OpenLearnMoreLink() { OpenLink(settingsLearnMoreUrl); }
void PrivacyPolicyHelper::OpenPrivacyPolicyLink() { OpenLink(settingsPrivacyPolicyUrl); }

void PrivacyPolicyHelper::OnSettingsPersonalisedContentToggle() {
    if (auto* t = SettingsContentToggle.Get()) withPersonalisedContent = t->isOn();
}
// Writes the same flag as the toggle on the ads screen; Show brings the other toggle into line
// when its screen opens.
void PrivacyPolicyHelper::OnSettingsPersonalisedAdsToggle() {
    if (auto* t = SettingsAdsToggle.Get()) withPersonalisedAds = t->isOn();
}
void PrivacyPolicyHelper::OnAdsPersonalisedAdsToggle() {
    if (auto* t = AdsPeronalised.Get()) withPersonalisedAds = t->isOn();
}

void PrivacyPolicyHelper::ScheduleAutoAnswer() {
    auto answer = platform::DesktopSdkConsent::settings().autoAnswer;
    // Limited to the start screen, so a configured automatic answer never applies to a template
    // opened from the game or for ads. Values other than None and Accept are passed on as a
    // refusal.
    if (openId != kStartScreen || answer == platform::DesktopSdkConsent::AutoAnswer::None) return;
    StartRoutine(AutoAnswer(answer == platform::DesktopSdkConsent::AutoAnswer::Accept));
}

// Only forgets the references; a template still on screen is not destroyed.
void PrivacyPolicyHelper::ResetForTests() {
    instance_ = nullptr;
    object_ = nullptr;
}
