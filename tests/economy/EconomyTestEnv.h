#pragma once
// The economy's test benches: the reward engine on a stage built from the shipped templates (a main
// navigation controller, the reward stack and its popup) over the profile bench, and screens that
// stand for the source screens of later work, popping themselves when told.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/DataPrizeWheelModel.h"
#include "economy/rewards/RewardManager.h"
#include "economy/rewards/RewardViewController.h"
#include "profile/ProfileTestEnv.h"
#include "ui_framework/MGNavigationController.h"
#include "ui_framework/MGViewController.h"

class ParsedDataSheet;

namespace econtest {

// The sheet the game ships, parsed.
std::shared_ptr<ParsedDataSheet> ShippedSheet();
// A wheel of eight options, each {type, amount, weight}; puts it into the installed sheet.
void SetWheel(const std::string& id, const std::vector<PrizeWheelOptionData>& options);

// A screen that records its showings and leaves the stack when told.
class TestScreen : public MGGUI::MGViewController {
public:
    int appeared = 0;
    void ViewDidAppear(bool animated) override;
    void Done();
};

// The reward engine as a scene holds it: the stage template placed, its component added and wired.
struct RewardStage {
    explicit RewardStage(eng::Engine& engine);
    RewardManager* manager = nullptr;
    MGGUI::MGNavigationController* mainNavigation = nullptr;
    RewardViewController* popup = nullptr;
    eng::SceneObject* root = nullptr;
    // A source screen on the reward canvas, not shown until the queue pushes it.
    TestScreen* AddScreen(const std::string& name);
};

// The profile bench with a reward stage. Saves are recorded, not written (answer them with AnswerSaves).
class RewardTest : public proftest::ProfileTest {
public:
    void SetUp() override;
    void TearDown() override;

    void Frames(int n) { engine->RunFrames(n); }
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 2000) { return engine->RunUntil(done, maxFrames); }
    // Pops the popup once each item has come in: what a player tapping OK does.
    bool TapThroughPopup(int maxItems = 20);
    bool PopupOnTop() const;

    std::unique_ptr<RewardStage> stage;
    RewardManager* manager = nullptr;
    RewardViewController* popup = nullptr;
};

}  // namespace econtest
