#include "menus/quests/DailyQuestViewController.h"

#include "engine/core/Reflection.h"
#include "race/GameController.h"

void DailyQuestViewController::OnNextButtonClick() {
    if (SwitchSceneToMainMenu) {
        if (GameController* gc = GameController::Instance()) gc->LoadMainMenuScene(false, true, false);
        return;
    }
    MGViewController::Back();
}

ENG_REFLECT {
    eng::Reflect<DailyQuestViewController>("DailyQuestViewController")
        .Base<MGGUI::MGViewController>()
        .Field("SwitchSceneToMainMenu", &DailyQuestViewController::SwitchSceneToMainMenu)
        .Method("OnNextButtonClick", &DailyQuestViewController::OnNextButtonClick);
}
