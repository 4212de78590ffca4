/*
 * Runs each action as a coroutine cycle: OnStart, a wait of Duration, OnStop, a wait of Cooldown,
 * then ready again.
 */
#include "race/props/Triggerable.h"

#include "engine/core/Reflection.h"

void Triggerable::Start() {
    // No routine is started, so OnStop never follows, and readiness stays false: later triggers do
    // nothing unless AlwaysReady is set.
    if (AlwaysOn) {
        isReady = false;
        isTriggered = true;
        OnStart();
        return;
    }
    isReady = true;
    if (Interval > 0.0f) StartRoutine(IntervalRoutine());
}

void Triggerable::Trigger() {
    if (isReady || AlwaysReady) StartRoutine(TriggerRoutine());
}

eng::Routine Triggerable::TriggerRoutine() {
    isTriggered = true;
    isReady = false;
    OnStart();
    co_await eng::WaitSeconds{Duration};
    isTriggered = false;
    OnStop();
    co_await eng::WaitSeconds{Cooldown};
    isReady = true;
}

eng::Routine Triggerable::IntervalRoutine() {
    for (;;) {
        // Ticks that find the action busy are dropped, not queued: with Interval 2, Duration 3 and
        // no cooldown, runs start at 2 and 6 seconds.
        co_await eng::WaitSeconds{Interval};
        Trigger();
    }
}

ENG_REFLECT {
    eng::Reflect<Triggerable>("Triggerable")
        .Field("AlwaysOn", &Triggerable::AlwaysOn)
        .Field("AlwaysReady", &Triggerable::AlwaysReady)
        .Field("Duration", &Triggerable::Duration)
        .Field("Cooldown", &Triggerable::Cooldown)
        .Field("Interval", &Triggerable::Interval);
}
