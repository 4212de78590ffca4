#pragma once
// Base of the actions a trigger volume starts: each runs for a duration, stops, cools down and is
// ready again; it may also run from the start or repeat on an interval. Kinds replace OnStart,
// OnStop and OnReset.

#include "engine/core/Component.h"

class Triggerable : public eng::Component {
public:
    bool AlwaysOn = false;
    bool AlwaysReady = false;
    float Duration = 0.0f;
    float Cooldown = 0.0f;
    float Interval = 0.0f;

    bool IsReady() const { return isReady; }
    bool IsTriggered() const { return isTriggered; }

    // Starts the action when it is ready (or always ready).
    void Trigger();

    virtual void OnStart() {}
    virtual void OnStop() {}
    virtual void OnReset() {}
    void Start() override;

private:
    eng::Routine TriggerRoutine();
    eng::Routine IntervalRoutine();
    bool isReady = false;
    bool isTriggered = false;
};
