/*
 * Shows the profile's settings and writes changes back to it. Awake subscribes the sliders for the
 * screen's whole life; each appearance refreshes the controls and then attaches the radio group's
 * handler and the external back action, and each disappearance takes both off and saves the
 * profile. A volume change goes to the profile and on to the mixer at once, while a chosen control
 * scheme is also saved at once. Login and store answers arrive through callbacks that first check
 * the screen still exists.
 */
#include "menus/settings/SettingsViewController.h"

#include "app/PopupUtil.h"
#include "data/DataLinks.h"
#include "data/MGLocalization.h"
#include "economy/store/TesselIAP.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Application.h"
#include "engine/data/Format.h"
#include "engine/data/Text.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "menus/main/PlayerStatsViewController.h"
#include "menus/settings/PlayerAudioSettingApplier.h"
#include "menus/settings/SystemClipboard.h"
#include "online/SocialNetworkWrapper.h"
#include "profile/PlayerData.h"
#include "profile/ProfileLinks.h"
#include "race/GameController.h"
#include "race/tutorial/Tutorial.h"
#include "services/Nubra.h"
#include "services/VLEvents.h"
#include "services/VLScreenNames.h"
#include "ui_framework/MGControls.h"
#include "ui_framework/MGNavigationController.h"

namespace {
constexpr const char* kSrc = "SettingsViewController";
}

void SettingsViewController::Awake() {
    MGViewController::Awake();
    if (eng::Text* t = textBuildVersion.Get()) {
        // Only the translated pattern is upper-cased; the version goes in afterwards and keeps its
        // own case.
        std::string pattern = eng::Str::ToUpper(MGLocalization::GetTranslation("menu_settings_buildversion_txt")) + " ";
        t->SetText(eng::Str::Format(pattern, eng::Application::version()));
    }
    // The sliders report every move; the handlers compare with the profile, so a shown value changes nothing.
    if (eng::Slider* s = sliderMusic.Get())
        s->onValueChanged.Subscribe([this](float v) { OnMusicVolumeSliderValueChanged(v); }, this);
    if (eng::Slider* s = sliderSoundFX.Get())
        s->onValueChanged.Subscribe([this](float v) { OnSFXVolumeSliderValueChanged(v); }, this);
}

// The handlers capture this, so their subscriptions must be gone before the screen is. The radio
// group's is still open here if the screen is destroyed without having disappeared first.
void SettingsViewController::OnDestroy() {
    if (eng::Slider* s = sliderMusic.Get()) s->onValueChanged.UnsubscribeOwner(this);
    if (eng::Slider* s = sliderSoundFX.Get()) s->onValueChanged.UnsubscribeOwner(this);
    if (MGGUI::MGRadioButtonGroup* g = radioGroupControls.Get(); g && radioSubscription_)
        g->OnOptionSelected.Unsubscribe(radioSubscription_);
    // Cleared before the function it points to is freed, and only while it is still this screen's,
    // so another screen's action stays.
    if (externalBackButtonAction_ && PlayerStatsViewController::CurrentBackAction == externalBackButtonAction_.get())
        PlayerStatsViewController::CurrentBackAction = nullptr;
    externalBackButtonAction_.reset();
    MGViewController::OnDestroy();
}

// Takes effect at the next ViewWillAppear and is reset to false in ViewWillDisappear, so a caller
// that wants the button must ask before each showing.
void SettingsViewController::EnableBackButton(bool enableBackButton) { enableBackButton_ = enableBackButton; }

void SettingsViewController::ViewWillAppear(bool animated) {
    MGViewController::ViewWillAppear(animated);
    // Before the radio group's handler is attached: showing the saved scheme is no choice.
    UpdateUserValues();
    // A non-zero id means the handler is already attached; attaching it again would handle one
    // choice twice.
    if (MGGUI::MGRadioButtonGroup* g = radioGroupControls.Get(); g && !radioSubscription_)
        radioSubscription_ = g->OnOptionSelected.Subscribe([this](int option) { OnControlsRadioButtonSelected(option); }, this);
    // Made once and kept across showings, so the address handed out stays the same until
    // OnDestroy. CurrentBackAction gets a bare pointer; the ownership stays here.
    if (!externalBackButtonAction_)
        externalBackButtonAction_ = std::make_unique<std::function<void()>>([this] { OnBackButtonClick(); });
    PlayerStatsViewController::CurrentBackAction = externalBackButtonAction_.get();
    if (eng::Button* b = buttonRestorePurchases.Get()) {
        eng::RuntimePlatform platform = eng::Application::platform();
        b->gameObject()->SetActive(platform == eng::RuntimePlatform::IPhonePlayer || platform == eng::RuntimePlatform::TvOS);
    }
    if (eng::SceneObject* b = backButton.Get()) b->SetActive(enableBackButton_);
}

void SettingsViewController::ViewDidAppear(bool animated) {
    MGViewController::ViewDidAppear(animated);
    VLEvents::SetCurrentScreen(VLScreenNames::Settings);
}

void SettingsViewController::ViewWillDisappear(bool animated) {
    MGViewController::ViewWillDisappear(animated);
    if (MGGUI::MGRadioButtonGroup* g = radioGroupControls.Get(); g && radioSubscription_)
        g->OnOptionSelected.Unsubscribe(radioSubscription_);
    // Zero marks the handler as detached, which lets the next ViewWillAppear attach it and keeps
    // OnDestroy from unsubscribing again.
    radioSubscription_ = 0;
    if (externalBackButtonAction_ && PlayerStatsViewController::CurrentBackAction == externalBackButtonAction_.get())
        PlayerStatsViewController::CurrentBackAction = nullptr;
    // Also keeps the volumes the sliders chose.
    ProfileLinks::SavePlayerData(false, nullptr);
    enableBackButton_ = false;
    if (Tutorial::IsActive())
        if (Tutorial* t = Tutorial::Instance()) t->ShowCurrentStep();
}

// Runs on every appearance and again after a login answer, so it must be repeatable: it reads the
// profile and the login state afresh and sets the controls from them. Without a profile the
// controls keep what they show.
void SettingsViewController::UpdateUserValues() {
    ::PlayerData* profile = GameController::PlayerData();
    if (!profile) return;
    // Option 1 is tilt and any other scheme shows as option 0, matching the numbers
    // OnControlsRadioButtonSelected takes.
    if (MGGUI::MGRadioButtonGroup* g = radioGroupControls.Get())
        g->SetSelectedIndex(profile->activeControlType == PlayerControlType::Tilt ? 1 : 0);
    bool loggedIn = false;
    if (SocialNetworkWrapper::Exists())
        if (SocialNetworkWrapper* w = SocialNetworkWrapper::Instance(); w && w->IsLoggedInToNetwork(MGSocialNetwork::Facebook)) {
            // A social login without the game's token is no connection: log it out.
            if (profile->LoginToken.empty()) w->LogoutOfNetwork(MGSocialNetwork::Facebook);
            loggedIn = true;
        }
    if (eng::SceneObject* o = objectConnectToFacebook.Get()) o->SetActive(!loggedIn);
    if (eng::SceneObject* o = objectInviteFriends.Get()) o->SetActive(loggedIn);
    if (eng::Slider* s = sliderMusic.Get()) s->SetValue(profile->musicVolume);
    if (eng::Slider* s = sliderSoundFX.Get()) s->SetValue(profile->sfxVolume);
    // Without the SDK instance the two id labels are switched off and their text is left as it
    // was.
    bool sdk = Nubra::TesselInstance() != nullptr;
    if (eng::Text* t = textUserId.Get()) {
        if (sdk) t->SetText("User ID: " + profile->NubraUserId());
        t->SetEnabled(sdk);
    }
    if (eng::Text* t = textDeviceId.Get()) {
        if (sdk) t->SetText("Device ID: " + profile->DeviceId());
        t->SetEnabled(sdk);
    }
}

// A value equal to the stored one stops here, as when UpdateUserValues sets the slider from the
// profile. A real move, such as 0.8 to 0.6, is stored and sent to the mixer at once, but this
// screen saves it only when it disappears.
void SettingsViewController::OnMusicVolumeSliderValueChanged(float value) {
    ::PlayerData* p = GameController::PlayerData();
    if (!p || p->musicVolume == value) return;
    p->musicVolume = value;
    PlayerAudioSettingApplier::UpdateAudioVolume();
}

void SettingsViewController::OnSFXVolumeSliderValueChanged(float value) {
    ::PlayerData* p = GameController::PlayerData();
    if (!p || p->sfxVolume == value) return;
    p->sfxVolume = value;
    PlayerAudioSettingApplier::UpdateAudioVolume();
}

// 0 picks the buttons and 1 the tilt control; any other number leaves the scheme as it is. The
// save is requested in each case.
void SettingsViewController::OnControlsRadioButtonSelected(int option) {
    if (::PlayerData* p = GameController::PlayerData()) {
        if (option == 0) p->activeControlType = PlayerControlType::Buttons;
        if (option == 1) p->activeControlType = PlayerControlType::Tilt;
    }
    ProfileLinks::SavePlayerData(false, nullptr);
}

void SettingsViewController::OnConnectWithFacebookButtonClick() {
    // internetReachable may be unset, so it is tested before it is called; unset counts as
    // offline. A null wrapper ends in the same popup as a missing connection.
    bool online = DataLinks::Get().internetReachable && DataLinks::Get().internetReachable();
    SocialNetworkWrapper* wrapper = online ? SocialNetworkWrapper::Instance() : nullptr;
    if (!wrapper) {
        PopupUtil::Show("error_nointernet", true, PopupUtil::Action{});
        return;
    }
    // The answer may come after the screen is gone; the Ref can be tested for that, where a
    // captured this would dangle.
    eng::Ref<SettingsViewController> self(this);
    wrapper->LoginToNetwork(MGSocialNetwork::Facebook, [self](bool success, const std::string& error) {
        if (self) self->FacebookLoginResponse(success, error);
    });
}

// The outcome and the error text are ignored: success and failure alike refresh the controls from
// the current login state.
void SettingsViewController::FacebookLoginResponse(bool, const std::string&) { UpdateUserValues(); }

void SettingsViewController::OnInviteFriendsButtonClick() { eng::Log::Warn(kSrc, "Button Invite Friends not implemented"); }

// The overlay stays on until the store answers. hide ignores the result it is given, and it is
// called directly when there is no store, because otherwise nothing here would take the overlay
// off.
void SettingsViewController::OnRestorePurchasesButtonClick() {
    if (eng::SceneObject* o = objectBlackOverlay.Get()) o->SetActive(true);
    eng::Ref<SettingsViewController> self(this);
    auto hide = [self](bool) {
        if (self)
            if (eng::SceneObject* o = self->objectBlackOverlay.Get()) o->SetActive(false);
    };
    // The store facade lives for the run once started; asking for it here must not start one.
    if (TesselIAP* iap = TesselIAP::Exists() ? TesselIAP::Instance() : nullptr)
        iap->RestorePurchases(hide);
    else
        hide(false);
}

void SettingsViewController::OnPrivacyPolicyButtonClick() { eng::Application::OpenURL(kPrivacyPolicyUrl); }

void SettingsViewController::OnTermsOfUseButtonClick() { eng::Application::OpenURL(kTermsOfUseUrl); }

void SettingsViewController::OnPrivacyPolicySettingsButtonClick() { Nubra::Instance().ShowPrivacyPolicySettings(); }

// Accepts either the text component or the scene object carrying it; anything else, null included,
// is ignored. The label's whole text is copied, so an id goes out together with its "User ID: " or
// "Device ID: " prefix.
void SettingsViewController::OnCopyTextContentToClipboard(eng::Object* textfield) {
    eng::Text* text = dynamic_cast<eng::Text*>(textfield);
    if (!text)
        if (auto* o = dynamic_cast<eng::SceneObject*>(textfield)) text = o->GetComponent<eng::Text>();
    if (!text) return;
    SystemClipboard::SetText(text->text());
}

// Also the target of the external back action set in ViewWillAppear; without a navigation
// controller it does nothing.
void SettingsViewController::OnBackButtonClick() {
    if (MGGUI::MGNavigationController* nav = NavigationController()) nav->PopViewController(true);
}

// OnBackButtonClick is registered twice, under its own name and as Back, so either string reaches
// it.
ENG_REFLECT {
    using S = SettingsViewController;
    eng::Reflect<S>("SettingsViewController")
        .Base<MGGUI::MGViewController>()
        .Field("sliderMusic", &S::sliderMusic)
        .Field("sliderSoundFX", &S::sliderSoundFX)
        .Field("radioGroupControls", &S::radioGroupControls)
        .Field("textBuildVersion", &S::textBuildVersion)
        .Field("textUserId", &S::textUserId)
        .Field("textDeviceId", &S::textDeviceId)
        .Field("objectConnectToFacebook", &S::objectConnectToFacebook)
        .Field("objectInviteFriends", &S::objectInviteFriends)
        .Field("objectBlackOverlay", &S::objectBlackOverlay)
        .Field("buttonRestorePurchases", &S::buttonRestorePurchases)
        .Field("backButton", &S::backButton)
        .Method("OnMusicVolumeSliderValueChanged", &S::OnMusicVolumeSliderValueChanged)
        .Method("OnSFXVolumeSliderValueChanged", &S::OnSFXVolumeSliderValueChanged)
        .Method("OnControlsRadioButtonSelected", &S::OnControlsRadioButtonSelected)
        .Method("OnConnectWithFacebookButtonClick", &S::OnConnectWithFacebookButtonClick)
        .Method("OnInviteFriendsButtonClick", &S::OnInviteFriendsButtonClick)
        .Method("OnRestorePurchasesButtonClick", &S::OnRestorePurchasesButtonClick)
        .Method("OnPrivacyPolicyButtonClick", &S::OnPrivacyPolicyButtonClick)
        .Method("OnTermsOfUseButtonClick", &S::OnTermsOfUseButtonClick)
        .Method("OnPrivacyPolicySettingsButtonClick", &S::OnPrivacyPolicySettingsButtonClick)
        .Method("OnCopyTextContentToClipboard", &S::OnCopyTextContentToClipboard)
        .Method("OnBackButtonClick", &S::OnBackButtonClick)
        .Method("Back", &S::OnBackButtonClick);
}
