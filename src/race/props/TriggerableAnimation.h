#pragma once
// A trigger action that plays an object's legacy animation while it runs.

#include "race/props/Triggerable.h"

namespace eng {
class Animation;
}

class TriggerableAnimation : public Triggerable {
public:
    eng::Ref<eng::Animation> Animation;

    void OnStart() override;
    void OnStop() override;
};
