#pragma once
// Base of the track's resettable parts: ResetComponent returns one to its state at the start of an attempt.

#include "race/UpdatableTesselBehaviour.h"
#include "tracks/TrackComponentLinks.h"

class ResettableComponent : public UpdatableTesselBehaviour, public IResettable {
public:
    // Does nothing; the first call also takes the entry out of the manager's calls (a derived
    // class with work each frame overrides it).
    void OnUpdate(float) override;
    void ResetComponent() override = 0;
};
