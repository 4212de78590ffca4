/*
 * Carries out a component's own side of its life cycle and hands the rest to the current Engine.
 * SetEnabled pairs each OnEnable with one OnDisable and keeps the engine's frame lists in step.
 * Routine calls go to the engine's scheduler with this component as owner, and without an engine
 * they do nothing.
 */
#include "engine/core/Component.h"

#include <mutex>
#include <typeindex>
#include <unordered_map>

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"

namespace eng {

Component::~Component() {
    // Normally unlisted by disable or destroy; never left behind in a list.
    if (listed_)
        if (Engine* engine = Engine::Get()) engine->UnregisterFrameCallbacks(this);
}

const std::string& Component::name() const {
    static const std::string empty;
    return owner_ ? owner_->name() : empty;
}

bool Component::isActiveAndEnabled() const { return enabled_ && owner_ && owner_->activeInHierarchy(); }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Before Awake, or under an inactive object, only the flag changes and no hook runs.
    if (!owner_ || !owner_->activeInHierarchy() || !awoken_) return;
    Engine* engine = Engine::Get();
    if (enabled) {
        if (!enabledCalled_) {
            // Set before the hook, so a SetEnabled(false) made inside OnEnable finds it and runs
            // the matching OnDisable.
            enabledCalled_ = true;
            if (engine) engine->RegisterFrameCallbacks(this);
            OnEnable();
            if (!started_ && engine) engine->QueueStart(this);
        }
    } else if (enabledCalled_) {
        enabledCalled_ = false;
        if (engine) engine->UnregisterFrameCallbacks(this);
        OnDisable();
    }
}

void Component::SetUpdateAsleep(bool asleep) {
    if (updateAsleep_ == asleep) return;
    updateAsleep_ = asleep;
    if (Engine* engine = Engine::Get()) engine->ArmFrameCalls(this);
}

RoutineHandle Component::StartRoutine(Routine routine) {
    Engine* engine = Engine::Get();
    if (!engine) return {};
    return engine->routines().Start(this, std::move(routine));
}

void Component::StopRoutine(const RoutineHandle& handle) {
    if (Engine* engine = Engine::Get()) engine->routines().Stop(handle);
}

void Component::StopAllRoutines() {
    if (Engine* engine = Engine::Get()) engine->routines().StopAll(this);
}

int Component::AssignTypeId() const {
    static std::mutex lock;
    static std::unordered_map<std::type_index, int> ids;
    std::lock_guard<std::mutex> hold(lock);
    // The size is read before the insertion, so the first type gets 0, the second 1, and a known
    // type keeps its number.
    auto [it, fresh] = ids.try_emplace(std::type_index(typeid(*this)), static_cast<int>(ids.size()));
    typeId_ = it->second;
    return typeId_;
}

std::string Component::TypeName() const { return Reflection::TypeNameOf(*this); }

}  // namespace eng
