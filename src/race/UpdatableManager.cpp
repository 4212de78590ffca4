#include "race/UpdatableManager.h"

#include <algorithm>
#include <cstring>

#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "race/ResettableComponent.h"
#include "race/UpdatableTesselBehaviour.h"

void UpdatableManager::Add(UpdatableTesselBehaviour* obj) {
    behaviour.emplace_back(obj);
    awake_.resize(behaviour.size() - 1, 1);
    awake_.push_back(1);
    ++motionCount;
}

int UpdatableManager::Find(const UpdatableTesselBehaviour* obj) const {
    // The entry being updated is the one that most often asks.
    if (at_ != SIZE_MAX && at_ > 0 && at_ <= behaviour.size() && behaviour[at_ - 1].Get() == obj)
        return static_cast<int>(at_ - 1);
    auto it = std::find_if(behaviour.begin(), behaviour.end(), [&](const auto& r) { return r.Get() == obj; });
    return it == behaviour.end() ? -1 : static_cast<int>(it - behaviour.begin());
}

void UpdatableManager::Remove(UpdatableTesselBehaviour* obj) {
    auto it = std::find_if(behaviour.begin(), behaviour.end(), [&](const auto& r) { return r.Get() == obj; });
    if (it == behaviour.end()) return;
    size_t i = static_cast<size_t>(it - behaviour.begin());
    behaviour.erase(it);
    if (i < awake_.size()) awake_.erase(awake_.begin() + static_cast<std::ptrdiff_t>(i));
    --motionCount;
}

void UpdatableManager::Sleep(UpdatableTesselBehaviour* obj) {
    int i = Find(obj);
    if (i >= 0 && static_cast<size_t>(i) < awake_.size()) awake_[static_cast<size_t>(i)] = 0;
}

bool UpdatableManager::Wake(UpdatableTesselBehaviour* obj) {
    int i = Find(obj);
    if (i < 0) return true;
    if (static_cast<size_t>(i) < awake_.size()) awake_[static_cast<size_t>(i)] = 1;
    return at_ == SIZE_MAX || static_cast<size_t>(i) < at_;
}

bool UpdatableManager::Asleep(const UpdatableTesselBehaviour* obj) const {
    int i = Find(obj);
    return i >= 0 && static_cast<size_t>(i) < awake_.size() && awake_[static_cast<size_t>(i)] == 0;
}

void UpdatableManager::AddPassHook(PassHook hook) {
    if (std::find(passHooks_.begin(), passHooks_.end(), hook) == passHooks_.end()) passHooks_.push_back(hook);
}

void UpdatableManager::Update() {
    const float deltaTime = eng::Time::deltaTime();
    ++passes_;
    at_ = 0;
    for (size_t h = 0; h < passHooks_.size(); ++h) passHooks_[h](*this, deltaTime);
    // The bound is read before every pass, so components added during the fan-out run this frame.
    // Sleepers are passed over as entries whose update does nothing; at_ is the loop's next index.
    for (int index = 0; index < motionCount && index < static_cast<int>(behaviour.size()); ++index) {
        if (awake_.size() != behaviour.size()) awake_.resize(behaviour.size(), 1);
        const size_t end = std::min(static_cast<size_t>(motionCount), behaviour.size());
        const uint8_t* a = awake_.data();
        // Awake entries often come in runs (the props near a rider): the next one is looked at first.
        if (a[index] != 1) {
            const void* next = std::memchr(a + index, 1, end - static_cast<size_t>(index));
            if (!next) break;
            index = static_cast<int>(static_cast<const uint8_t*>(next) - a);
        }
        at_ = static_cast<size_t>(index) + 1;
        if (UpdatableTesselBehaviour* b = behaviour[static_cast<size_t>(index)].Get()) b->OnUpdate(deltaTime);
    }
    at_ = SIZE_MAX;
}

void UpdatableTesselBehaviour::OnEnable() {
    if (UpdatableManager::Exists()) UpdatableManager::Instance()->Add(this);
}

void UpdatableTesselBehaviour::OnDisable() {
    BeforeUnregister();
    if (UpdatableManager::Exists()) UpdatableManager::Instance()->Remove(this);
}

void ResettableComponent::OnUpdate(float) {
    // Nothing to do each frame: the entry takes no more calls while it stays registered.
    if (UpdatableManager::Exists()) UpdatableManager::Instance()->Sleep(this);
}

ENG_REFLECT { eng::Reflect<UpdatableManager>("UpdatableManager"); }
