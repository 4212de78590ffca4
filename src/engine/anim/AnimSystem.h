#pragma once
// Advances animators and legacy animations after Update, and particle systems after LateUpdate.

#include <vector>

#include "engine/core/Engine.h"

namespace eng {

class Animator;
class Animation;
class ParticleSystem;

class AnimSystem : public EngineSystem {
public:
    // Adds the system to the running engine unless it has one.
    static void Ensure();

    static void Register(Animator* a);
    static void Unregister(Animator* a);
    static void Register(Animation* a);
    static void Unregister(Animation* a);
    static void Register(ParticleSystem* p);
    static void Unregister(ParticleSystem* p);
    static const std::vector<ParticleSystem*>& particleSystems();

    void OnAfterUpdate() override;
    void OnLateUpdate() override;
};

}  // namespace eng
