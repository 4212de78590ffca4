#pragma once
// Advances animators and legacy animations after Update, and particle systems and trails after LateUpdate.

#include <vector>

#include "engine/core/Engine.h"

namespace eng {

class Animator;
class Animation;
class ParticleSystem;
class TrailRenderer;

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
    static void Register(TrailRenderer* t);
    static void Unregister(TrailRenderer* t);

    void OnAfterUpdate() override;
    void OnLateUpdate() override;
};

}  // namespace eng
