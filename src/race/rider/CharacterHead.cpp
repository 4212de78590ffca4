#include "race/rider/CharacterHead.h"

#include "app/VeloraHash.h"
#include "engine/anim/Animator.h"
#include "engine/core/Reflection.h"
#include "engine/core/Routine.h"
#include "engine/data/Random.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "race/rider/Character.h"

void CharacterHead::Awake() {
    if (!rigidbodyComponent) rigidbodyComponent = GetComponent<eng::Rigidbody>();
    if (!colliderComponent) colliderComponent = GetComponent<eng::SphereCollider>();
}

eng::Vector3 CharacterHead::HeadPosition() const {
    if (eng::Rigidbody* rb = rigidbodyComponent.Get()) return rb->position();
    return transform()->position();
}

void CharacterHead::Start() {
    LastPosition = HeadPosition();
    // This is how a fresh character comes alive.
    if (::Character* c = Character.Get()) c->IsAlive = true;
}

void CharacterHead::OnEnable() {
    StopRoutine(blinkingRoutine);
    blinkingRoutine = StartRoutine(Blink());
}

void CharacterHead::OnDisable() {
    StopRoutine(blinkingRoutine);
    blinkingRoutine = eng::RoutineHandle();
}

void CharacterHead::FixedUpdate() {
    ::Character* c = Character.Get();
    if (!c || !c->IsAlive || !c->Player || c->Player->IsMenuPlayer()) return;
    eng::Vector3 now = HeadPosition();
    eng::Vector3 d = now - LastPosition;
    ray = eng::Ray(LastPosition, eng::Vec::Normalize(d));
    float radius = colliderComponent ? colliderComponent->radius() : 0.0f;
    // A head that did not move sweeps a length of 0, which meets nothing; a head without a sphere
    // has nothing to sweep.
    bool hitSomething =
        radius > 0.0f && eng::Physics::SphereCast(ray, radius, hit, eng::Vec::Magnitude(d), Layers, eng::QueryTriggerInteraction::Ignore);
    // The sweep only reads the world, so the head stands where it stood; a hit may drop the
    // character off its ride, so the head is asked again.
    if (hitSomething) {
        c->OnHitHead();
        now = HeadPosition();
    }
    LastPosition = now;
}

eng::Routine CharacterHead::Blink() {
    bool wasAlive = false;
    for (;;) {
        ::Character* c = Character.Get();
        if (!c) co_return;
        if (c->IsAlive) {
            wasAlive = true;
            if (eng::Animator* a = Animator.Get()) a->SetTrigger(VeloraHash::ANIMATION_BLINK);
        } else if (wasAlive) {
            co_return;
        }
        co_await eng::WaitSeconds{eng::Random::Range(0.5f, 4.0f)};
    }
}

ENG_REFLECT {
    eng::Reflect<CharacterHead>("CharacterHead")
        .Field("Character", &CharacterHead::Character)
        .Field("Layers", &CharacterHead::Layers)
        .Field("Animator", &CharacterHead::Animator)
        .Field("rigidbodyComponent", &CharacterHead::rigidbodyComponent)
        .Field("colliderComponent", &CharacterHead::colliderComponent);
}
