#include "race/UpdatableManager.h"

#include <algorithm>

#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "race/UpdatableTesselBehaviour.h"

void UpdatableManager::Add(UpdatableTesselBehaviour* obj) {
    behaviour.emplace_back(obj);
    ++motionCount;
}

void UpdatableManager::Remove(UpdatableTesselBehaviour* obj) {
    auto it = std::find_if(behaviour.begin(), behaviour.end(), [&](const auto& r) { return r.Get() == obj; });
    if (it == behaviour.end()) return;
    behaviour.erase(it);
    --motionCount;
}

void UpdatableManager::Update() {
    const float deltaTime = eng::Time::deltaTime();
    // The bound is read before every pass, so components added during the fan-out run this frame.
    for (int index = 0; index < motionCount && index < static_cast<int>(behaviour.size()); ++index)
        if (UpdatableTesselBehaviour* b = behaviour[static_cast<size_t>(index)].Get()) b->OnUpdate(deltaTime);
}

void UpdatableTesselBehaviour::OnEnable() {
    if (UpdatableManager::Exists()) UpdatableManager::Instance()->Add(this);
}

void UpdatableTesselBehaviour::OnDisable() {
    if (UpdatableManager::Exists()) UpdatableManager::Instance()->Remove(this);
}

ENG_REFLECT { eng::Reflect<UpdatableManager>("UpdatableManager"); }
