#pragma once
// The scene's one per-frame fan-out: every registered track component gets OnUpdate(deltaTime).

#include <cstdint>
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

    // An entry with nothing to do takes no call until it is woken: the fan-out passes over it as
    // if its update had run and done nothing, keeping its place (and the skips a removal makes).
    void Sleep(UpdatableTesselBehaviour* obj);
    // Answers whether this frame's fan-out has already passed the entry's place (its update for
    // the frame is then over); not listed: true.
    bool Wake(UpdatableTesselBehaviour* obj);
    bool Asleep(const UpdatableTesselBehaviour* obj) const;
    // Fan-outs started so far (a sleeper counts the frames it slept through with it).
    uint64_t passes() const { return passes_; }
    // Called at the start of every fan-out, before any entry: what keeps sleepers asleep.
    using PassHook = void (*)(UpdatableManager& manager, float deltaTime);
    void AddPassHook(PassHook hook);

private:
    // Beside `behaviour`, entry for entry: 1 where the entry takes its update.
    std::vector<uint8_t> awake_;
    std::vector<PassHook> passHooks_;
    uint64_t passes_ = 0;
    // The entry the fan-out is at (past the end outside it).
    size_t at_ = SIZE_MAX;
    int Find(const UpdatableTesselBehaviour* obj) const;
};
