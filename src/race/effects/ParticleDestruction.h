#pragma once
// Removes a one-shot particle object once its system has run its course and the last particles died.

#include "engine/core/Component.h"

class ParticleDestruction : public eng::Component {
public:
    void Start() override;
};
