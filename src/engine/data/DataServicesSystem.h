#pragma once
// Hooks the data services into the frame loop: polls the shared HTTP client at the start of every
// frame, so requests finish (and call back) on the main thread. Add once: AddOwnedSystem<...>().

#include "engine/core/Engine.h"

namespace eng {

class DataServicesSystem : public EngineSystem {
public:
    int Order() const override { return -100; }  // answers are in before any update reads them
    void OnFrameStart() override;
    void OnShutdown() override;
};

}  // namespace eng
