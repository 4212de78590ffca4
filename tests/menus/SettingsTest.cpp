// The settings screen and the audio applier: volumes in decibels on the mixer, the hover sound that never
// plays, the screen's own back button for one showing, and the control scheme.

#include <cmath>

#include "MenuTestEnv.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "menus/MenusLinks.h"
#include "menus/settings/PlayerAudioSettingApplier.h"
#include "race/screens/PausedViewController.h"
#include "menus/settings/SettingsViewController.h"
#include "menus/settings/SystemClipboard.h"
#include "engine/ui/Text.h"
#include "ui_framework/MGButtonAction.h"
#include "ui_framework/MGControls.h"
#include "ui_framework/MGNavigationController.h"

namespace {

using menutest::MenuTest;

// Checks the settings screen from its controls down to the mixer, the profile, the saves and the
// clipboard. The first scene is written out here and opens the settings over a plain main screen,
// while two later ones take the settings from their template, the last of them behind the race's
// pause screen. A slider moves the profile's volume and the mixer at once, and the save is looked
// for after the screen has closed. The back button is chosen before a showing and holds for that
// one.
constexpr const char* kScene = R"({ "objects": [
  { "name": "Applier", "components": [ { "type": "PlayerAudioSettingApplier" } ] },
  { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
    { "name": "Nav", "components": [ { "type": "MGNavigationController", "rootViewController": "Canvas/Main" } ] },
    { "name": "Main", "components": [ { "type": "CanvasGroup" }, { "type": "MGViewController" } ] },
    { "name": "Settings", "active": false, "components": [ { "type": "CanvasGroup" },
        { "type": "SettingsViewController", "sliderMusic": "Canvas/Settings/Music", "sliderSoundFX": "Canvas/Settings/Sound",
          "radioGroupControls": "Canvas/Settings/Controls", "backButton": "Canvas/Settings/Back",
          "textUserId": "Canvas/Settings/UserId" } ],
      "children": [
        { "name": "Music", "components": [ { "type": "RectTransform" }, { "type": "Slider", "value": 1 } ] },
        { "name": "Sound", "components": [ { "type": "RectTransform" }, { "type": "Slider", "value": 1 } ] },
        { "name": "Controls", "components": [ { "type": "MGRadioButtonGroup" } ] },
        { "name": "UserId", "components": [ { "type": "Text", "text": "User ID: 42" } ] },
        { "name": "Back", "components": [ { "type": "RectTransform" } ] } ] }
  ] } ] })";

// Open and Close go through the navigation controller and settle afterwards, so the work a screen
// does on coming and going is done before a test looks at the result.
class Settings : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        Build(kScene);
        Frames(3);
        nav = At<MGGUI::MGNavigationController>("Canvas/Nav");
        settings = At<SettingsViewController>("Canvas/Settings");
        ASSERT_TRUE(nav && settings);
        Settle();
    }
    void TearDown() override {
        // The default mixer is shared, so a volume left in it would be read by the next test.
        eng::AudioMixer::Default().ClearFloat(eng::AudioMixer::kMusicVolume);
        eng::AudioMixer::Default().ClearFloat(eng::AudioMixer::kSfxVolume);
        MenuTest::TearDown();
    }
    void Settle() { engine->RunUntil([&] { return !nav->IsInTransition() && nav->transitionQueue.empty(); }, 600); }
    void Open() {
        nav->PushViewController(settings, false);
        Settle();
    }
    void Close() {
        settings->OnBackButtonClick();
        Settle();
    }
    float Db(const char* name) {
        // The tests expect values from -80 to 0, so a parameter that GetFloat does not fill in
        // shows up as 99 and fails.
        float dB = 99.0f;
        eng::AudioMixer::Default().GetFloat(name, dB);
        return dB;
    }
    MGGUI::MGNavigationController* nav = nullptr;
    SettingsViewController* settings = nullptr;
};

TEST(LinearToDb, SilenceIsMinusEightyAndFullIsZero) {
    struct Case {
        float linear, dB;
    };
    // The values follow 20 * log10(linear): 0.5 gives 20 * -0.30103 = -6.0206 and 0.1 gives -20.
    // Zero has no logarithm, so silence is fixed at -80.
    for (const Case& c : {Case{0.0f, -80.0f}, Case{0.5f, -6.0206f}, Case{1.0f, 0.0f}, Case{0.1f, -20.0f}}) {
        SCOPED_TRACE(c.linear);
        EXPECT_NEAR(PlayerAudioSettingApplier::LinearToDb(c.linear), c.dB, 1e-3f);
    }
}

TEST_F(Settings, SlidersSetTheMixerParametersAndTheProfileIsSavedWhenTheScreenGoes) {
    Open();
    At<eng::Slider>("Canvas/Settings/Music")->SetValue(0.0f);
    EXPECT_EQ(Profile().musicVolume, 0.0f);
    EXPECT_FLOAT_EQ(Db("Music-Volume"), -80.0f);
    At<eng::Slider>("Canvas/Settings/Sound")->SetValue(0.5f);
    EXPECT_NEAR(Db("SFX-Volume"), -6.0206f, 1e-3f);
    // Read again after the sound slider has moved, to show that it leaves the music's parameter
    // alone.
    EXPECT_FLOAT_EQ(Db("Music-Volume"), -80.0f);
    // Dropped here, so that whatever is in the list afterwards was saved by the closing.
    saves.clear();
    Close();
    // Fatal on purpose, since back() on an empty list is undefined.
    ASSERT_FALSE(saves.empty());
    EXPECT_FALSE(saves.back().online);
}

TEST_F(Settings, TheApplierAppliesTheSavedVolumesWhenItStartsAndClampsEditedOnes) {
    Profile().musicVolume = 0.5f;
    Profile().sfxVolume = 7.0f;  // an edited profile
    // The 7.0 is clamped to 1, which is 0 dB. Unclamped it would be about +16.9 dB. The music's
    // 0.5 is in range and becomes -6.0206.
    PlayerAudioSettingApplier::UpdateAudioVolume();
    EXPECT_NEAR(Db("Music-Volume"), -6.0206f, 1e-3f);
    EXPECT_FLOAT_EQ(Db("SFX-Volume"), 0.0f);
}

TEST_F(Settings, TheButtonHoverSoundNeverPlaysOtherInterfaceSoundsDo) {
    // The hook must be set before it can be called, so a missing one ends the test here.
    ASSERT_TRUE(MGGUI::MGButtonAudio::onPlayAudio);
    eng::AudioSystem& audio = eng::AudioSystem::Ensure();
    MGGUI::MGButtonAudio::onPlayAudio("sfx_gui_buttonover");
    // The control case: this sound does play, so the silence of the first is due to its name and
    // not to a dead hook.
    MGGUI::MGButtonAudio::onPlayAudio("sfx_gui_button");
    EXPECT_TRUE(audio.Playing("sfx_gui_buttonover").empty());
    EXPECT_EQ(audio.Playing("sfx_gui_button").size(), 1u);
    // The audio system outlives this call, so the sound that was started is stopped again.
    audio.StopAllSfx();
}

TEST_F(Settings, TheOwnBackButtonShowsForOneShowingOnly) {
    eng::SceneObject* back = Obj("Canvas/Settings/Back");
    Open();
    EXPECT_FALSE(back->activeSelf());  // from the main menu
    Close();
    // Asked for while the screen is closed, and used up by the next showing: the open after that
    // hides the button again.
    settings->EnableBackButton(true);  // from the pause screen
    Open();
    EXPECT_TRUE(back->activeSelf());
    Close();
    Open();
    EXPECT_FALSE(back->activeSelf());
}

TEST_F(Settings, ControlOptionsSetTheSchemeAndAnyOptionSaves) {
    Open();
    struct Case {
        int option;
        PlayerControlType before, after;
    };
    // The first two rows start from the other scheme, so that a change can be seen: 1 sets Tilt
    // and 0 sets Buttons. Option 5 matches neither and keeps Tilt, but is still saved once.
    for (const Case& c : {Case{1, PlayerControlType::Buttons, PlayerControlType::Tilt},
                          Case{0, PlayerControlType::Tilt, PlayerControlType::Buttons},
                          Case{5, PlayerControlType::Tilt, PlayerControlType::Tilt}}) {
        SCOPED_TRACE(c.option);
        Profile().activeControlType = c.before;
        // Cleared in each round, so that the count of 1 belongs to this option alone.
        saves.clear();
        settings->OnControlsRadioButtonSelected(c.option);
        EXPECT_EQ(Profile().activeControlType, c.after);
        EXPECT_EQ(saves.size(), 1u);
    }
}

TEST_F(Settings, AnIdLabelIsCopiedToTheClipboard) {
    settings->OnCopyTextContentToClipboard(Obj("Canvas/Settings/UserId"));
    EXPECT_EQ(SystemClipboard::LastText(), "User ID: 42");
    // Emptied between the two copies, because both give the same text and the second would
    // otherwise pass on what the first left. The label can be handed over as its scene object or
    // as its Text component.
    SystemClipboard::SetText("");
    settings->OnCopyTextContentToClipboard(At<eng::Text>("Canvas/Settings/UserId"));
    EXPECT_EQ(SystemClipboard::LastText(), "User ID: 42");
}

}  // namespace

namespace {

// The screens' templates as the menu scene places them: every type, field and reference resolves, and
// a tap on an id copies it through the scene's own binding.
class SettingsTemplates : public menutest::MenuTest {};

TEST_F(SettingsTemplates, SettingsAndPromotionTemplatesLoadWithEveryReference) {
    Build(R"({ "objects": [
      { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
        { "template": "Templates/Menus/Settings", "name": "Settings", "active": true },
        { "template": "Templates/Menus/RateAppPromo", "name": "RateAppPromo" },
        { "template": "Templates/Menus/AppPromoKelpie", "name": "AppPromoKelpie" },
        { "template": "Templates/Menus/AppPromoZindara", "name": "AppPromoZindara" } ] } ] })");
    Frames(2);
    auto* settings = At<SettingsViewController>("Canvas/Settings");
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(settings->sliderMusic && settings->sliderSoundFX && settings->radioGroupControls && settings->textUserId &&
                settings->objectBlackOverlay && settings->buttonRestorePurchases && settings->backButton);
    auto* group = At<MGGUI::MGRadioButtonGroup>("Canvas/Settings/Card/Controls");
    // The order of the checks matters: the size is confirmed before the second button is indexed,
    // and the button before its toggle is read.
    ASSERT_TRUE(group && group->radioButtons.size() == 2u && group->radioButtons[1] && group->radioButtons[1]->toggle);
    // Changed after loading, so the 7 on the clipboard proves that the click reads the label as it
    // stands and not the template's text.
    At<eng::Text>("Canvas/Settings/Card/Ids/UserId")->SetText("User ID: 7");
    SystemClipboard::SetText("");
    ASSERT_TRUE(At<MGGUI::MGButtonAction>("Canvas/Settings/Card/Ids/UserId"));
    // Clicks through the template's own binding instead of calling the settings screen, so a
    // binding to a wrong method or label would fail here.
    At<MGGUI::MGButtonAction>("Canvas/Settings/Card/Ids/UserId")->OnClick(nullptr);
    EXPECT_EQ(SystemClipboard::LastText(), "User ID: 7");
}

}  // namespace

namespace {

// The pause screen is pushed over the Hud, so the settings have two screens below them. Going back
// must therefore land on Pause and not on the root.
constexpr const char* kPause = R"({ "objects": [
  { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
    { "name": "Nav", "components": [ { "type": "MGNavigationController", "rootViewController": "Canvas/Hud" } ] },
    { "name": "Hud", "components": [ { "type": "CanvasGroup" }, { "type": "MGViewController" } ] },
    { "name": "Pause", "active": false, "components": [ { "type": "CanvasGroup" },
        { "type": "PausedViewController", "settingsViewController": "Canvas/Settings" } ] },
    { "template": "Templates/Menus/Settings", "name": "Settings" } ] } ] })";

class SettingsFromThePause : public menutest::MenuTest {};

// The race's pause screen opens the settings with their own back button, which takes the player back.
TEST_F(SettingsFromThePause, ThePauseScreenShowsTheSettingsOwnBackButton) {
    MenusLinks::Install();
    Build(kPause);
    Frames(3);
    auto* nav = At<MGGUI::MGNavigationController>("Canvas/Nav");
    auto* pause = At<PausedViewController>("Canvas/Pause");
    ASSERT_TRUE(nav && pause);
    // The same wait as in the Settings fixture, repeated because this fixture derives from
    // MenuTest directly.
    auto settle = [&] { engine->RunUntil([&] { return !nav->IsInTransition() && nav->transitionQueue.empty(); }, 600); };
    nav->PushViewController(pause, false);
    settle();
    pause->OnSettingsButtonClick();
    settle();
    // Fatal if another screen is on top, as the button looked at next belongs to the settings.
    ASSERT_EQ(nav->TopViewController()->gameObject()->name(), "Settings");
    eng::SceneObject* back = Obj("Canvas/Settings/Back");
    // Nothing in the test enables the button, so it is the pause screen that asked for it.
    EXPECT_TRUE(back->activeSelf());
    // A tap reaches every click binding of the button (its sound's and the screen's).
    for (auto* action : back->GetComponents<MGGUI::MGButtonAction>()) action->OnClick(nullptr);
    settle();
    // One step back was taken although several bindings were called: a second pop would have shown
    // the Hud.
    EXPECT_EQ(nav->TopViewController()->gameObject()->name(), "Pause");
}

}  // namespace
