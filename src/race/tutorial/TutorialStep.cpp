/*
 * Runs the life of one overlay. It registers with Tutorial under its identifier on Awake and is
 * removed on destruction. ShowRoutine picks the rider picture, starts the in effects and, for a
 * pausing step, stops the race until Tutorial no longer reports the step as showing. Button
 * presses go back through Tutorial, which is asked to hide this step and show a following one.
 * BlockStepHiding is raised while a minimum showing time runs.
 */
#include "race/tutorial/TutorialStep.h"

#include "data/DataCharacterModel.h"
#include "data/ParsedDataSheet.h"
#include "engine/core/Reflection.h"
#include "profile/PlayerData.h"
#include "race/GameController.h"
#include "race/screens/GameHUDViewController.h"
#include "race/LevelManager.h"
#include "race/tutorial/Tutorial.h"

namespace {

void SetActive(const eng::Ref<eng::SceneObject>& o, bool active) {
    if (eng::SceneObject* p = o.Get()) p->SetActive(active);
}

void PlayAll(const TutorialStep::Effects& effects) {
    for (const auto& e : effects)
        if (MGGUI::MGEffectsGroup* g = e.Get()) g->Play(true);
}

// Falls back to male when the profile, the character sheet or the row of the selected skin is
// missing, so callers need no error case.
Sex SelectedSex() {
    ::PlayerData* p = GameController::PlayerData();
    auto sheet = GameController::DataSheet();
    if (!p || !sheet || !sheet->Characters) return Sex::Male;
    const DataCharacter* row =
        sheet->Characters->GetCharacterByIdentifier(p->CharacterSkinSelections.mainSelectedSkin.identifier);
    return row ? row->sex : Sex::Male;
}

}  // namespace

void TutorialStep::GenderGraphics::SetActiveForIP(bool active) const {
    // Each picture goes off first, so passing false clears whatever the scene left on, and the
    // other two stay off when coral is shown.
    SetActive(original, false);
    SetActive(harbour, false);
    SetActive(coral, false);
    SetActive(coral, active);
}

void TutorialStep::Awake() {
    BlockStepHiding = false;
    if (Tutorial::Exists()) Tutorial::Instance()->AddStep(identifier, this);
}

void TutorialStep::OnDestroy() {
    if (Tutorial::Exists()) Tutorial::Instance()->RemoveStep(identifier, this);
}

// Both sets are written on each call, so calling it again after a new choice swaps the figures. A
// set without a coral picture is left as it is.
void TutorialStep::ShowGenderGraphics() {
    Sex sex = SelectedSex();
    if (FemaleGraphics.IsValid()) FemaleGraphics.SetActiveForIP(sex == Sex::Female);
    if (MaleGraphics.IsValid()) MaleGraphics.SetActiveForIP(sex == Sex::Male);
}

// The overlay can be destroyed during a wait, so the reference is tested again after waiting and
// before the step is touched.
eng::Routine TutorialStep::ShowRoutine(eng::Ref<TutorialStep> step) {
    if (!step) co_return;
    step->ShowGenderGraphics();
    // A hide still fading out would switch the overlay off under the new showing: it is stopped
    // (switching its group's object off and on ends the group's play).
    for (const auto& e : step->outEffects)
        if (MGGUI::MGEffectsGroup* g = e.Get(); g && g->isPlaying() && g->gameObject()->activeSelf()) {
            g->gameObject()->SetActive(false);
            g->gameObject()->SetActive(true);
        }
    for (const auto& e : step->inEffects)
        if (MGGUI::MGEffectsGroup* g = e.Get()) g->gameObject()->SetActive(true);
    // Raised before the first wait, so the step cannot be hidden between being switched on and the
    // end of its minimum time.
    if (step->minPauseGameOnShowTime != 0.0f) step->BlockStepHiding = true;
    // The groups switched on above get one frame before their effects are played.
    co_await eng::NextFrame{};
    if (!step) co_return;
    PlayAll(step->inEffects);
    // A step that does not pause ends here, so its minimum time protects it for no longer than the
    // frame above.
    if (!step->pauseGameOnShow) {
        step->BlockStepHiding = false;
        co_return;
    }
    // Only a race can be paused: outside one nothing would resume the game.
    if (LevelManager::Exists()) {
        LevelManager* level = LevelManager::Instance();
        level->StopGame(GameState::Paused);
        GameController::PauseGame();
        if (GameHUDViewController* hud = level->gameHUDViewController.Get()) {
            if (step->identifier == "step_4") hud->ShowRotateButtons();
            if (step->identifier == "step_14") hud->UpdatePowerupVisuals();
        }
    }
    // Counted in real time because the game may be paused by now. With 1.5, hiding is refused for
    // 1.5 real seconds, then allowed.
    if (step->minPauseGameOnShowTime != 0.0f) co_await eng::WaitRealSeconds{step->minPauseGameOnShowTime};
    if (!step) co_return;
    step->BlockStepHiding = false;
    // The identifier is copied because the overlay may go while the loop runs; the loop can still
    // ask Tutorial about it, and the race is resumed without needing the step.
    std::string key = step->identifier;
    while (Tutorial::IsShowing(key)) co_await eng::NextFrame{};
    if (LevelManager::Exists()) LevelManager::Instance()->ResumeGame();
    if (step) step->BlockStepHiding = false;
}

void TutorialStep::Hide() { PlayAll(outEffects); }

// Two steps have a fixed successor: step_7 leads to step_8, and step_9 jumps to step_11. The
// increaseTutorialStep flag is tested separately afterwards, so on either of those steps it would
// ask for one more showing.
void TutorialStep::OkButtonPressed() {
    Tutorial* tutorial = Tutorial::Instance();
    if (!tutorial) return;
    tutorial->HideStep(identifier);
    if (identifier == "step_7") tutorial->ShowStep("step_8", 8);
    if (identifier == "step_9") tutorial->ShowStep("step_11", 11);
    if (increaseTutorialStep) IncreaseTutorialStep();
}

void TutorialStep::IncreaseTutorialStep() {
    // Counts from the number Tutorial holds, not from this step's identifier: at 5 it asks for
    // "step_6" with number 6.
    int next = Tutorial::Step() + 1;
    if (Tutorial* tutorial = Tutorial::Instance()) tutorial->ShowStep("step_" + std::to_string(next), next);
}

ENG_REFLECT {
    eng::Reflect<TutorialStep::GenderGraphics>("TutorialStep.GenderGraphics")
        .Field("original", &TutorialStep::GenderGraphics::original)
        .Field("harbour", &TutorialStep::GenderGraphics::harbour)
        .Field("coral", &TutorialStep::GenderGraphics::coral);
    eng::Reflect<TutorialStep>("TutorialStep")
        .Field("identifier", &TutorialStep::identifier)
        .Field("pauseGameOnShow", &TutorialStep::pauseGameOnShow)
        .Field("increaseTutorialStep", &TutorialStep::increaseTutorialStep)
        .Field("minPauseGameOnShowTime", &TutorialStep::minPauseGameOnShowTime)
        .Field("inEffects", &TutorialStep::inEffects)
        .Field("outEffects", &TutorialStep::outEffects)
        .Field("FemaleGraphics", &TutorialStep::FemaleGraphics)
        .Field("MaleGraphics", &TutorialStep::MaleGraphics)
        .Method("OkButtonPressed", &TutorialStep::OkButtonPressed)
        .Method("IncreaseTutorialStep", &TutorialStep::IncreaseTutorialStep);
}
