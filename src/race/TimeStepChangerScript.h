#pragma once
// Holds the physics step at a fixed value while it exists; optionally restores the normal time
// scale and step when it goes away.

#include "engine/core/Component.h"

class TimeStepChangerScript : public eng::Component {
public:
    TimeStepChangerScript() { SetFrameCallbacks(eng::kUpdate); }

    float newTimeStep = 0.03f;
    bool resetTimestepOnDestroy = true;

    void Update() override;
    void OnDestroy() override;
};
