#pragma once
// The character's head: every physics step it sweeps its sphere along the way it moved and ends
// the race as a head hit when it meets anything of its layers; it also makes the face blink.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ray.h"
#include "engine/physics/RaycastHit.h"

class Character;
namespace eng {
class Animator;
class Rigidbody;
class SphereCollider;
}  // namespace eng

class CharacterHead : public eng::Component {
public:
    CharacterHead() { SetFrameCallbacks(eng::kFixedUpdate); }

    eng::Ref<::Character> Character;
    int Layers = 0;
    eng::Ref<eng::Animator> Animator;
    eng::Ref<eng::Rigidbody> rigidbodyComponent;
    eng::Ref<eng::SphereCollider> colliderComponent;
    eng::Vector3 LastPosition{0.0f};
    eng::Ray ray;
    eng::RaycastHit hit;
    eng::RoutineHandle blinkingRoutine;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;

private:
    eng::Vector3 HeadPosition() const;
    eng::Routine Blink();
};
