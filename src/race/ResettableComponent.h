#pragma once
// Base of the track's resettable parts: ResetComponent returns one to its state at the start of an attempt.

#include "race/UpdatableTesselBehaviour.h"
#include "tracks/TrackComponentLinks.h"

class ResettableComponent : public UpdatableTesselBehaviour, public IResettable {
public:
    void OnUpdate(float) override {}
    void ResetComponent() override = 0;
};
