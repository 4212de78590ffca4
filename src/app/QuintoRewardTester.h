#pragma once
// A test screen: buttons that play background effects and push and pop a test screen and a
// reward navigation controller.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace MGGUI {
class MGEffectsGroup;
class MGNavigationController;
class MGViewController;
}  // namespace MGGUI

class QuintoRewardTester : public eng::Component {
public:
    eng::Ref<MGGUI::MGEffectsGroup> backgroundIn;
    eng::Ref<MGGUI::MGEffectsGroup> backgroundOut;
    eng::Ref<MGGUI::MGViewController> testViewController;
    eng::Ref<MGGUI::MGNavigationController> rewardController;
    eng::Ref<MGGUI::MGNavigationController> navigationController;
    bool showingAView = false;

    void OnBackgroundInPress();
    void OnBackgroundOutPress();
    void OnVCInPress();
    void OnVCOutPress();
    void OnRewardInPress();
    void OnRewardOutPress();
};
