/*
 * Builds a small menu and reward screen in which RewardManager can run without the full game, and
 * plays the player in front of it. RewardStage makes a canvas, a menu screen with its navigation,
 * and the reward manager from its template. RewardTest sets one up for each test on the engine of
 * its base fixture and takes it down before that engine. Tests feed it through ShippedSheet and
 * SetWheel.
 */
#include "EconomyTestEnv.h"

#include "data/ParsedDataSheet.h"
#include "data/RawDataSheet.h"
#include "economy/store/PackHighlightEffect.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneFile.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Application.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "profile/ProfileLinks.h"
#include "race/GameController.h"
#include "ui_framework/MGEffectsGroup.h"
#include "race/tutorial/Tutorial.h"

namespace econtest {

// Null when the resource is missing or its text cannot be read as a sheet. The error text is
// dropped.
std::shared_ptr<ParsedDataSheet> ShippedSheet() {
    auto text = eng::Resources::LoadText("IPSpecific/datasheet_initial");
    if (!text) return nullptr;
    RawDataSheet raw;
    std::string error;
    if (!RawDataSheet::FromJson(*text, raw, &error)) return nullptr;
    return ParsedDataSheet::FromRaw(raw, &error);
}

// Replaces the whole wheel table, so wheels set earlier are gone. Needs a sheet to be loaded
// already.
void SetWheel(const std::string& id, const std::vector<PrizeWheelOptionData>& options) {
    DataPrizeWheel wheel;
    wheel.spinIdentifier = id;
    wheel.options = options;
    ProfileLinks::Sheet()->PrizeWheel = std::make_shared<DataPrizeWheelModel>(std::vector<DataPrizeWheel>{wheel});
}

void TestScreen::ViewDidAppear(bool animated) {
    MGViewController::ViewDidAppear(animated);
    ++appeared;
}

// Does nothing for a screen that is on no navigation controller.
void TestScreen::Done() {
    if (MGGUI::MGNavigationController* nc = NavigationController()) nc->PopViewController(true);
}

namespace {

eng::SceneObject* Child(eng::SceneObject* o, const char* path) {
    eng::Transform* t = o ? o->transform()->Find(path) : nullptr;
    return t ? t->gameObject() : nullptr;
}

// Anchors at opposite corners with a zero size delta make the rectangle exactly as large as its
// parent.
eng::SceneObject* FullScreen(eng::Engine& engine, const std::string& name, eng::Transform* parent) {
    eng::SceneObject* o = engine.CreateObjectWithTransform<eng::RectTransform>(name, parent);
    auto* rt = static_cast<eng::RectTransform*>(o->transform());
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({1, 1});
    rt->SetSizeDelta({0, 0});
    o->AddComponent<eng::CanvasGroup>();
    return o;
}

}  // namespace

RewardStage::RewardStage(eng::Engine& engine) {
    eng::SceneObject* canvas = engine.CreateObject("MenuCanvas");
    canvas->AddComponent<eng::Canvas>();
    eng::SceneObject* screen = FullScreen(engine, "MenuScreen", canvas->transform());
    auto* root = screen->AddComponent<MGGUI::MGViewController>();
    mainNavigation = engine.CreateObject("MenuNavigation", canvas->transform())->AddComponent<MGGUI::MGNavigationController>();
    // The first screen is not pushed, so both sides of the link are set by hand.
    mainNavigation->rootViewController = root;
    root->SetNavigationController(mainNavigation);

    // The local `root` is the menu's view controller and hides the member, hence `this->`.
    this->root = eng::Templates::Instantiate("Templates/RewardManager");
    manager = this->root->AddComponent<RewardManager>();
    manager->MainNavigationController = mainNavigation;
    manager->backgroundPanel = Child(this->root, "Background");
    // The template must contain Background/FadeIn, Background/FadeOut and RewardPopup, as their
    // components are taken directly.
    manager->backgroundInEffects = {Child(this->root, "Background/FadeIn")->GetComponent<MGGUI::MGEffectsGroup>()};
    manager->backgroundOutEffects = {Child(this->root, "Background/FadeOut")->GetComponent<MGGUI::MGEffectsGroup>()};
    popup = Child(this->root, "RewardPopup")->GetComponent<RewardViewController>();
    manager->rewardViewController = popup;
}

TestScreen* RewardStage::AddScreen(const std::string& name) {
    eng::SceneObject* o = FullScreen(*eng::Engine::Get(), name, root->transform());
    // Made inactive before the component is added, so the screen stays hidden until something
    // shows it.
    o->SetActive(false);
    return o->AddComponent<TestScreen>();
}

void RewardTest::SetUp() {
    ProfileTest::SetUp();
    // These statics outlive a test, so they are set back before the stage is built.
    Tutorial::CurrentStep = -1;
    Tutorial::ShouldPlay = false;
    RewardManager::ShouldShowDoubleRewardsButton = false;
    RewardManager::activeRewardChestType = DailyQuestGrandPrizeChestType::None;
    PackHighlightEffect::SetHighlightEffect(true);
    // No rewarded videos unless a test offers one: the availability answer is false at once.
    eng::Application::SetInternetReachability(eng::NetworkReachability::NotReachable);
    stage = std::make_unique<RewardStage>(*engine);
    manager = stage->manager;
    popup = stage->popup;
}

void RewardTest::TearDown() {
    // The stage's objects belong to the engine, so it goes before the base teardown.
    stage.reset();
    if (GameController::Exists()) GameController::Instance()->onSkinShouldReload.Clear();
    eng::Application::SetInternetReachability(eng::NetworkReachability::ReachableViaLocalAreaNetwork);
    ProfileTest::TearDown();
}

bool RewardTest::PopupOnTop() const {
    MGGUI::MGNavigationController* nc = manager->RewardNavigationController();
    return nc && nc->LocalTopViewController() == popup;
}

// The popup must first be on top and at rest. After that the limit counts frames and not taps:
// maxItems of 3 allows 180 frames, and a tap is made only when nothing animates or slides.
bool RewardTest::TapThroughPopup(int maxItems) {
    MGGUI::MGNavigationController* nav = manager->RewardNavigationController();
    if (!RunUntil([&] { return PopupOnTop() && !nav->IsInTransition(); })) return false;
    for (int i = 0; i < maxItems * 60 && PopupOnTop(); ++i) {
        if (!popup->isShowingRewardAnimation && !nav->IsInTransition()) popup->OnOkButtonClick();
        Frames(1);
    }
    return !PopupOnTop();
}

}  // namespace econtest
