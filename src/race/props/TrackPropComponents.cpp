/*
 * Small per-object behaviours: one reapplies a fixed world rotation when its transform is flagged
 * as changed, one turns towards the main camera in LateUpdate, and one schedules its object's
 * destruction at Start.
 */
#include "race/props/TrackPropComponents.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "race/LevelManager.h"
#include "race/camera/MainCamera.h"

void GlobalRotation::Update() {
    eng::Transform* t = transform();
    if (!t->hasChanged) return;
    t->SetRotation(eng::Quat::Euler(rotation));
    // Cleared after the write, so a flag raised by SetRotation itself causes no further pass.
    t->hasChanged = false;
}

void Billboard::LateUpdate() {
    if (!LevelManager::Exists()) return;
    MainCamera* camera = LevelManager::Instance()->MainCamera.Get();
    if (!camera) return;
    eng::Vector3 forward = camera->transform()->position() - transform()->position();
    // A zero vector gives LookRotation no direction, so the old rotation stays.
    if (eng::Vec::SqrMagnitude(forward) == 0.0f) return;
    transform()->SetRotation(eng::Quat::LookRotation(forward, eng::Vec::Up()));
}

void SelfDestruction::Start() { eng::Engine::Get()->Destroy(gameObject(), Delay); }

ENG_REFLECT {
    eng::Reflect<GlobalRotation>("GlobalRotation").Field("rotation", &GlobalRotation::rotation);
    eng::Reflect<Billboard>("Billboard");
    eng::Reflect<SelfDestruction>("SelfDestruction").Field("Delay", &SelfDestruction::Delay);
}
