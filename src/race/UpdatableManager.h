#pragma once
// The scene's one per-frame fan-out: every registered track component gets OnUpdate(deltaTime).

#include <vector>

#include "app/SingleSceneSingleton.h"

class UpdatableTesselBehaviour;

class UpdatableManager : public SingleSceneSingleton<UpdatableManager> {
public:
    UpdatableManager() { SetFrameCallbacks(eng::kUpdate); }

    std::vector<eng::Ref<UpdatableTesselBehaviour>> behaviour;
    int motionCount = 0;

    void Add(UpdatableTesselBehaviour* obj);
    void Remove(UpdatableTesselBehaviour* obj);

    void Awake() override { SetInstance(this); }
    void Update() override;
};
