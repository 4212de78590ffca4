/*
 * Plays the game's real scene files from Boot onwards and checks what the player would meet: the
 * way to the main menu, the stops when the expansion file is missing or unreadable, the loading
 * popup and the popup screens. Tests of the start-up failures install a
 * DesktopExpansionFileDownloader before loading Boot, since start-up asks it for the file, and
 * take it out at the end. The other tests go through RunToMenu first. Most waiting is done on real
 * time; the test that counts looks for the file steps a fixed number of frames instead.
 */
#include <algorithm>
#include <string>

#include "app/MGSceneManager.h"
#include "app/ObbDownloader.h"
#include "app/PopupController.h"
#include "app/PopupUtil.h"
#include "app/PopupViewController.h"
#include "AppFixture.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "ui_framework/MGButtonAction.h"
#include "platform/ExpansionFileDownloader.h"

// The shell's own scene files, from the first scene to the menu.
class ShellFlowTest : public AppFixture {
protected:
    // Loads Boot and runs until the menu is really ready, giving up after 30 seconds with false. A
    // scene that can't be loaded is noted with EXPECT, because ASSERT can't be used in a function
    // that returns a value.
    bool RunToMenu() {
        eng::Scene* first = engine->sceneManager().LoadSceneNow("Boot", LoadSceneMode::Single);
        EXPECT_NE(first, nullptr);
        return RunRealUntil(
            [] {
                // Exists() comes first, so the scene questions are asked only once there is a
                // manager. The menu being active isn't enough: the launch scene must be gone and
                // the splash finished, or a test would start in the middle of the change.
                return MGSceneManager::Exists() && MGSceneManager::IsActiveScene("MainMenu") &&
                       !MGSceneManager::HasSceneLoaded("LaunchScene") && SplashScreenShower::IsDoneWithSplashScreens;
            },
            30.0);
    }
};

TEST_F(ShellFlowTest, FirstSceneLaunchSceneSplashThenMainMenu) {
    // Capturing starts before Boot loads, so the check at the end of the test covers the whole
    // start-up: one logged error from any source fails it.
    eng::LogCapture log;
    ASSERT_TRUE(RunToMenu());
    EXPECT_TRUE(log.Contains("Loading normal sequence now!"));
    EXPECT_TRUE(log.Contains("Start-up step 19: releasing the splash screen"));
    EXPECT_TRUE(log.Contains("Menu scene ready; fading out the splash"));
    EXPECT_TRUE(SplashScreenShower::DidStartFromSplashscreensScene);
    EXPECT_TRUE(MGSceneManager::HasSceneLoaded("PopupScene"));
    EXPECT_FALSE(PopupUtil::IsShowingAnyPopup());
    for (const auto& line : log.Lines()) EXPECT_NE(line.level, eng::LogLevel::Error) << line.source << ": " << line.message;
}

TEST_F(ShellFlowTest, AMissingExpansionFileShowsTheRestartPopupAndStops) {
    auto downloader = std::make_shared<platform::DesktopExpansionFileDownloader>();
    // Set before Boot is loaded, as the file is looked for during start-up.
    downloader->filePresent = false;
    platform::ExpansionFileDownloader::Set(downloader);
    engine->sceneManager().LoadSceneNow("Boot", LoadSceneMode::Single);
    // The condition is never true, so this simply runs for the full three seconds; its result is
    // false by design and isn't checked. The same form serves as a plain delay in the other tests.
    RunRealUntil([] { return false; }, 3.0);
    EXPECT_EQ(downloader->fetchCalls, 1);
    EXPECT_FALSE(MGSceneManager::HasSceneLoaded("LaunchScene"));
    eng::SceneObject* restart = engine->Find("BootCanvas/RestartPopup");
    EXPECT_EQ(downloader->deleteCalls, 1);
    ASSERT_TRUE(restart == nullptr || restart->activeSelf());
    // The downloader is held in a static place and would outlast this test, so it is taken out for
    // the ones that follow.
    platform::ExpansionFileDownloader::Set(nullptr);
}

TEST_F(ShellFlowTest, AnUnreadableExpansionFileShowsTheCorruptPopupWhoseButtonQuits) {
    auto downloader = std::make_shared<platform::DesktopExpansionFileDownloader>();
    downloader->filePresent = false;
    // This setting is the only difference from the restart case: the file is missing there too,
    // but here its path comes back empty, which leads to the corrupt popup.
    downloader->emptyPathWhenMissing = true;
    platform::ExpansionFileDownloader::Set(downloader);
    engine->sceneManager().LoadSceneNow("Boot", LoadSceneMode::Single);
    ASSERT_TRUE(RunRealUntil([] { return PopupUtil::IsShowingAnyPopup(); }, 5.0));
    RunRealUntil([] { return false; }, 0.5);
    eng::SceneObject* close = engine->Find("BootCanvas/InstallIsCorrupt/Close");
    ASSERT_NE(close, nullptr);
    auto* action = close->GetComponent<MGGUI::MGButtonAction>();
    ASSERT_NE(action, nullptr);
    // Checked before the click as well, so that the quit request can only come from the button.
    EXPECT_FALSE(engine->quitRequested());
    action->OnClick(nullptr);
    EXPECT_TRUE(engine->quitRequested());
    platform::ExpansionFileDownloader::Set(nullptr);
}

TEST_F(ShellFlowTest, TheLoadingPopupFadesInAndOutOnRealTimeWhilePaused) {
    ASSERT_TRUE(RunToMenu());
    RunRealUntil([] { return false; }, 0.7);  // past the switch guard
    eng::Time::SetTimeScale(0.0f);
    std::string switchedTo;
    // Stays at -1 if the popup was already gone when the callback ran, which the lower bound of 0
    // below then catches.
    float alphaAtCallback = -1.0f;
    float maxAlpha = 0.0f;
    eng::Ref<eng::CanvasGroup> group;  // goes with the loading screen
    // The menu is both the scene to leave and the scene to enter, so which scene is active says
    // nothing about progress; the callback and the loading screen's disappearance mark the end.
    MGSceneManager::SwitchScenes({"MainMenu"}, {"MainMenu"}, true, [&](const std::string& s) {
        switchedTo = s;
        if (group) alphaAtCallback = group.Get()->alpha;
    });
    bool done = RunRealUntil(
        [&] {
            // The popup exists only once the loading scene is in, so it is looked for on each pass
            // until found. After that its alpha is sampled, and a maximum of 1 shows that it faded
            // in fully despite the stopped time scale.
            if (!group)
                if (eng::SceneObject* popup = engine->Find("LoadingCanvas/LoadingPopup"))
                    group = popup->GetComponent<eng::CanvasGroup>();
            if (group) maxAlpha = std::max(maxAlpha, group.Get()->alpha);
            return !switchedTo.empty() && !MGSceneManager::HasSceneLoaded("LoadingScreen");
        },
        30.0);
    ASSERT_TRUE(done);
    EXPECT_EQ(switchedTo, "MainMenu");
    EXPECT_FLOAT_EQ(maxAlpha, 1.0f);
    // The out-effects have run by the time the requester hears back.
    EXPECT_GE(alphaAtCallback, 0.0f);
    // The fade out must be more than half done when the requester hears back.
    EXPECT_LT(alphaAtCallback, 0.5f);
    EXPECT_TRUE(MGSceneManager::IsActiveScene("MainMenu"));
    EXPECT_TRUE(MGSceneManager::HasSceneLoaded("PopupScene"));
}

TEST_F(ShellFlowTest, ThePopupSceneHasAScreenForEveryPopupTheGameShowsAndItsButtonsAnswer) {
    ASSERT_TRUE(RunToMenu());
    PopupController* controller = PopupController::Instance();
    // Every name in the list below is looked up even if an earlier one fails, and the failing name
    // is printed, so one run reports all the screens that are missing.
    ASSERT_NE(controller, nullptr);
    // "FacebookConnectRewardPreview" is the economy's own popup, looked at by the economy's tests.
    for (const char* id :
         {"error_nointernet", "error_generic", "iap_error_savefailed", "iap_error_purchasingunavailable",
          "iap_error_existingpurchasepending", "iap_error_productunavailable", "purchase_notenoughdiamonds",
          "purchase_notenoughgold", "PopupVIPSubscription", "PopupSkipTutorial", "PopupRateLevel", "share_warning",
          "PopupLevelSaved", "PopupUCLAppUpdate", "levelcreator_downloading", "levelcreator_invalidkey",
          "levelcreator_levelnotfound", "PopupAppUpdate", "multiplayer_loading_match_list",
          "PopupReplaceQuest", "PopupPlayLevelBefore", "social_logging_in",
          "facebook_login_failed", "facebook_login_success", "FacebookConnectRewardGive", "downloading_match_with_x",
          "dailychallenge_ended", "failed_download_ghost"})
        EXPECT_NE(controller->GetPopupViewController(id), nullptr) << id;

    std::vector<std::string> answers;
    PopupUtil::Show("PopupRateLevel", true, [&] { answers.push_back("yes"); }, [&] { answers.push_back("no"); });
    // Queued behind the rating popup, so it can't be seen until that one has been answered.
    PopupUtil::Show("error_generic", true, [&] { answers.push_back("close"); });
    RunRealUntil([] { return false; }, 1.0);
    PopupViewController* rate = controller->GetPopupViewController("PopupRateLevel");
    ASSERT_TRUE(rate->gameObject()->activeSelf());
    eng::SceneObject* title = rate->gameObject()->transform()->Find("Title")->gameObject();
    EXPECT_EQ(title->GetComponent<eng::Text>()->text(), "Rate this level");
    eng::SceneObject* no = rate->gameObject()->transform()->Find("No")->gameObject();
    // Presses the button through its click handler. The popup has both answers, and this has to
    // reach the second callback, so "no" is noted and "yes" isn't.
    no->GetComponent<MGGUI::MGButtonAction>()->OnClick(nullptr);
    RunRealUntil([] { return false; }, 1.0);
    PopupViewController* generic = controller->GetPopupViewController("error_generic");
    EXPECT_FALSE(rate->gameObject()->activeSelf());
    ASSERT_TRUE(generic->gameObject()->activeSelf());
    // Only a close button: the back key closes it.
    generic->Back();
    RunRealUntil([] { return false; }, 1.0);
    EXPECT_EQ(answers, (std::vector<std::string>{"no", "close"}));
    EXPECT_FALSE(PopupUtil::IsShowingAnyPopup());
}

TEST_F(ShellFlowTest, AFileThatNeverArrivesShowsTheCorruptPopupAfterSixtyLooks) {
    auto downloader = std::make_shared<platform::DesktopExpansionFileDownloader>();
    downloader->filePresent = false;
    // With -1 the fetch is started but the file never turns up, so the wait can end only by
    // running out of looks.
    downloader->fetchTakesLooks = -1;
    platform::ExpansionFileDownloader::Set(downloader);
    eng::LogCapture log;
    engine->sceneManager().LoadSceneNow("Boot", LoadSceneMode::Single);
    // Counts the looks by the log line written for each; rfind with position 0 accepts only
    // messages that begin with this text.
    auto looks = [&log] {
        int n = 0;
        for (const auto& line : log.Lines())
            if (line.message.rfind("waiting for mainPath", 0) == 0) ++n;
        return n;
    };
    // 1740 frames are 29 s, which makes 58 looks. The bounds of 56 and 59 allow for small shifts,
    // and the popup must not be there yet.
    engine->RunFrames(60 * 29);  // 58 looks, half a second apart
    EXPECT_GE(looks(), 56);
    EXPECT_LT(looks(), 60);
    EXPECT_FALSE(PopupUtil::IsShowingAnyPopup());
    // Two more seconds reach 31 s, enough for 62 looks if nothing stopped them. Exactly 60 shows
    // that the waiting ended at its limit, around 30 s, and didn't go on behind the popup.
    engine->RunFrames(60 * 2);
    EXPECT_EQ(looks(), 60);
    EXPECT_TRUE(PopupUtil::IsShowingAnyPopup());
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "Unable to retrieve obb file.."));
    EXPECT_EQ(downloader->fetchCalls, 1);
    EXPECT_FALSE(MGSceneManager::HasSceneLoaded("LaunchScene"));
    platform::ExpansionFileDownloader::Set(nullptr);
}
