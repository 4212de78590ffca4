#pragma once
// A trigger action that lets an animator run while the action runs and freezes it in between; a
// reset puts it back on the first pose of its state.

#include <cstdint>

#include "race/props/Triggerable.h"

namespace eng {
class Animator;
}

class TriggerableAnimator : public Triggerable {
public:
    eng::Ref<eng::Animator> animator;
    bool shouldRestartOnTrigger = false;
    // 0: the state the animator is in when the scene starts.
    int32_t animatorStateNameHash = 0;
    float originalSpeed = 1.0f;

    void Start() override;
    void OnStart() override;
    void OnStop() override;
    void OnReset() override;
};
