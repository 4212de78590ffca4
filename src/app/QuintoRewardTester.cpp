/*
 * Gives each test button a handler that plays an effects group or pushes or pops a screen. The
 * effect handlers are independent of everything else, while the four push and pop handlers share
 * showingAView, so a push is accepted only when nothing is marked as shown and a pop only after a
 * push. Each handler skips its call when the reference it works through is unset.
 */
#include "app/QuintoRewardTester.h"

#include "engine/core/Reflection.h"
#include "ui_framework/MGEffectsGroup.h"
#include "ui_framework/MGNavigationController.h"
#include "ui_framework/MGViewController.h"

void QuintoRewardTester::OnBackgroundInPress() {
    if (auto* g = backgroundIn.Get()) g->Play(true);
}

void QuintoRewardTester::OnBackgroundOutPress() {
    if (auto* g = backgroundOut.Get()) g->Play(true);
}

void QuintoRewardTester::OnVCInPress() {
    // The flag covers the test screen and the reward controller together, so neither can be pushed
    // on top of the other from here.
    if (showingAView) return;
    if (auto* nav = navigationController.Get()) nav->PushViewController(testViewController.Get(), true);
    showingAView = true;
}

void QuintoRewardTester::OnVCOutPress() {
    if (!showingAView) return;
    if (auto* nav = navigationController.Get()) nav->PopViewController(true);
    showingAView = false;
}

// Pushes a whole navigation controller onto navigationController, where OnVCInPress pushes a
// single screen.
void QuintoRewardTester::OnRewardInPress() {
    if (showingAView) return;
    if (auto* nav = navigationController.Get()) nav->PushNavigationController(rewardController.Get(), true, true);
    showingAView = true;
}

void QuintoRewardTester::OnRewardOutPress() {
    if (!showingAView) return;
    // The pop goes to the reward controller itself, the object OnRewardInPress pushed, rather than
    // to navigationController as in OnVCOutPress.
    if (auto* reward = rewardController.Get()) reward->PopViewController(true);
    showingAView = false;
}

// Registers the handlers and references under their string names, so a rename has to be carried
// through to whatever refers to those names.
ENG_REFLECT {
    eng::Reflect<QuintoRewardTester>("QuintoRewardTester")
        .Field("backgroundIn", &QuintoRewardTester::backgroundIn)
        .Field("backgroundOut", &QuintoRewardTester::backgroundOut)
        .Field("testViewController", &QuintoRewardTester::testViewController)
        .Field("rewardController", &QuintoRewardTester::rewardController)
        .Field("navigationController", &QuintoRewardTester::navigationController)
        .Field("showingAView", &QuintoRewardTester::showingAView)
        .Method("OnBackgroundInPress", &QuintoRewardTester::OnBackgroundInPress)
        .Method("OnBackgroundOutPress", &QuintoRewardTester::OnBackgroundOutPress)
        .Method("OnVCInPress", &QuintoRewardTester::OnVCInPress)
        .Method("OnVCOutPress", &QuintoRewardTester::OnVCOutPress)
        .Method("OnRewardInPress", &QuintoRewardTester::OnRewardInPress)
        .Method("OnRewardOutPress", &QuintoRewardTester::OnRewardOutPress);
}
