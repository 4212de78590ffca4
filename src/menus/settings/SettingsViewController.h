#pragma once
// The settings screen: music and sound volumes, the control scheme, the build version and the support
// ids (copyable), the social connect, the publisher's privacy and terms pages and privacy settings,
// and restoring purchases where the platform needs it. Screens of a race open it with its own back
// button; in the menus the top bar's back button serves it.

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "ui_framework/MGViewController.h"

namespace eng {
class Button;
class Object;
class Slider;
class Text;
}  // namespace eng
namespace MGGUI {
class MGRadioButtonGroup;
}

class SettingsViewController : public MGGUI::MGViewController {
public:
    static constexpr const char* kPrivacyPolicyUrl = "https://www.slidepark-games.com/privacy";
    static constexpr const char* kTermsOfUseUrl = "https://www.slidepark-games.com/terms";

    eng::Ref<eng::Slider> sliderMusic, sliderSoundFX;
    eng::Ref<MGGUI::MGRadioButtonGroup> radioGroupControls;
    eng::Ref<eng::Text> textBuildVersion, textUserId, textDeviceId;
    eng::Ref<eng::SceneObject> objectConnectToFacebook, objectInviteFriends, objectBlackOverlay;
    eng::Ref<eng::Button> buttonRestorePurchases;
    eng::Ref<eng::SceneObject> backButton;

    void EnableBackButton(bool enableBackButton);
    bool BackButtonEnabled() const { return enableBackButton_; }

    void OnMusicVolumeSliderValueChanged(float value);
    void OnSFXVolumeSliderValueChanged(float value);
    void OnControlsRadioButtonSelected(int option);
    void OnConnectWithFacebookButtonClick();
    void OnInviteFriendsButtonClick();
    void OnRestorePurchasesButtonClick();
    void OnPrivacyPolicyButtonClick();
    void OnTermsOfUseButtonClick();
    void OnPrivacyPolicySettingsButtonClick();
    // The scene passes the id label (its object or its text component).
    void OnCopyTextContentToClipboard(eng::Object* textfield);
    void OnBackButtonClick();
    void FacebookLoginResponse(bool success, const std::string& errorMessage);
    void UpdateUserValues();

    void Awake() override;
    void ViewWillAppear(bool animated) override;
    void ViewDidAppear(bool animated) override;
    void ViewWillDisappear(bool animated) override;
    void OnDestroy() override;

private:
    // Handed to the top bar, which compares it by address.
    std::unique_ptr<std::function<void()>> externalBackButtonAction_;
    bool enableBackButton_ = false;
    eng::Event<int>::Id radioSubscription_ = 0;
};
