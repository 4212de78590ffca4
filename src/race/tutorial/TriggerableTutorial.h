#pragma once
// A trigger volume of a tutorial track: the first thing to enter it shows a tutorial step, when the
// tutorial stands at the step it waits for; either way it never acts again (a retry included).

#include <string>

#include "race/props/Triggerable.h"

class TriggerableTutorial : public Triggerable {
public:
    std::string stepId;
    int requiredTutorialState = 0;
    bool didShow = false;

    void OnTriggerEnter(eng::Collider* other) override;
};
