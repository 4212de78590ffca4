#pragma once
// The player's marker on the world map, hopping in an arc from level to level.

#include "app/SingleSceneSingleton.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"

class WorldAvatar : public SingleSceneSingleton<WorldAvatar> {
public:
    float JumpHeight = 2.0f;
    float JumpDuration = 0.45f;

    void JumpTo(const eng::Vector3& pos, bool instant);
    bool IsJumping() const { return static_cast<bool>(hop); }

    void Awake() override { SetInstance(this); }

private:
    eng::Routine HopRoutine(eng::Vector3 from, eng::Vector3 to, float duration);
    eng::RoutineHandle hop;
};
