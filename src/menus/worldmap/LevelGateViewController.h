#pragma once
// The notice on the world map that a part of it needs a higher player level; closes itself.

#include "ui_framework/MGViewController.h"

namespace eng {
class CanvasGroup;
class Text;
}  // namespace eng

class LevelGateViewController : public MGGUI::MGViewController {
public:
    eng::Ref<eng::CanvasGroup> canvasGroup;
    eng::Ref<eng::Text> textCurrentLevel;
    eng::Ref<eng::Text> textRequiredLevel;

    bool IsShowing() const { return isShowing; }

    void StartTransitionIn(int currentLevel, int requiredLevel);
    // Bound to the notice's close control.
    void StartTransitionOut();
    // Bound to the end of the closing effects.
    void OnFinishedOut();

private:
    eng::Routine FinishAfterFade(eng::RoutineHandle fade);
    bool isShowing = false;
};
