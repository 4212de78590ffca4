#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"

namespace eng {

Component::~Component() = default;

Transform* Component::transform() const { return owner_ ? owner_->transform() : nullptr; }

const std::string& Component::name() const {
    static const std::string empty;
    return owner_ ? owner_->name() : empty;
}

bool Component::isActiveAndEnabled() const { return enabled_ && owner_ && owner_->activeInHierarchy(); }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (!owner_ || !owner_->activeInHierarchy() || !awoken_) return;
    Engine* engine = Engine::Get();
    if (enabled) {
        if (!enabledCalled_) {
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

std::string Component::TypeName() const { return Reflection::TypeNameOf(*this); }

}  // namespace eng
