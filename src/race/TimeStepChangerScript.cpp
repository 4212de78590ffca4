/*
 * Writes newTimeStep whenever the physics step differs from it, so a step set elsewhere lasts only
 * until this component's next update. On destruction it can hand the time scale back through
 * GameController, if that still exists.
 */
#include "race/TimeStepChangerScript.h"

#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "race/GameController.h"

void TimeStepChangerScript::Update() {
    if (eng::Time::fixedDeltaTime() != newTimeStep) eng::Time::SetFixedDeltaTime(newTimeStep);
}

void TimeStepChangerScript::OnDestroy() {
    if (resetTimestepOnDestroy && GameController::Exists()) GameController::ResetTimeScale();
}

ENG_REFLECT {
    eng::Reflect<TimeStepChangerScript>("TimeStepChangerScript")
        .Field("newTimeStep", &TimeStepChangerScript::newTimeStep)
        .Field("resetTimestepOnDestroy", &TimeStepChangerScript::resetTimestepOnDestroy);
}
