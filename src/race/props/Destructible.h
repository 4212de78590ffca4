#pragma once
// A breakable obstacle: a ride at least as strong as the obstacle smashes it (its pieces fly apart,
// it squashes, falls and disappears a few seconds later, and the race director scores it); a weaker
// ride meets a solid obstacle and may be told that a stronger ride is needed. A retry restores it.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "race/ResettableComponent.h"

class SimpleMotion;
namespace eng {
class Collider;
class ParticleSystem;
class SkinnedMeshRenderer;
}  // namespace eng

enum class OrbitAxis { X = 0, Y = 1, Z = 2 };

class Destructible : public ResettableComponent {
public:
    std::string Identifier;
    int32_t Strength = 8;
    bool TriggerUIIfNotEnoughStrength = false;
    float CleanupDelay = 5.0f;
    float Multiplier = 1.0f;
    float FalloffExponent = 2.0f;
    float InheritVelocity = 0.0f;
    float Impulse = 1.0f;
    float Jump = 0.0f;
    float Spin = 0.0f;
    float RandomImpulse = 0.0f, RandomJump = 0.0f, RandomSpin = 0.0f;
    float BlendshapeDuration = 0.2f;
    OrbitAxis Axis = OrbitAxis::Y;
    eng::Vector2 OrbitRange{0.0f};
    std::string destructibleAudioIdentifier;
    std::vector<eng::Ref<eng::ParticleSystem>> particleEffects;
    eng::Ref<eng::SkinnedMeshRenderer> BlendedMeshRenderer;
    eng::Ref<eng::Collider> ownCollider;
    std::vector<eng::Ref<SimpleMotion>> children;
    bool RemoveCollidersAtTrigger = false;
    std::vector<eng::Ref<eng::Collider>> colliders;
    eng::Vector3 velocity{0.0f};
    bool isDestroyed = false;
    std::vector<eng::Vector3> childStartPositions;
    std::vector<eng::Quaternion> childStartRotations;
    eng::Vector3 startPosition{0.0f};
    eng::Quaternion startRotation{1.0f, 0.0f, 0.0f, 0.0f};

    void OnUpdate(float deltaTime) override;
    void ResetComponent() override;

    void Awake() override;
    void Start() override;
    void OnTriggerEnter(eng::Collider* other) override;
    void OnCollisionEnter(const eng::Collision& collision) override;

private:
    void PlayEffects();
    void PushChildren(const eng::Vector3& impactPoint, const eng::Vector3& force);
    eng::Routine BlendShapeRoutine(float duration);
    eng::Routine CleanupRoutine();
};
