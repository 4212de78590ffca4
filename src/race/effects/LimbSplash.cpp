/*
 * Turns lasting contact with track-layer colliders into occasional single particles. A random draw
 * decides on each one, with odds taken from the speed of the hips.
 */
#include "race/effects/LimbSplash.h"

#include <cmath>

#include "app/VeloraHash.h"
#include "engine/core/Reflection.h"
#include "engine/data/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"

void LimbSplash::Awake() {
    // A body assigned beforehand wins over the one on this object; with neither, the speed counts
    // as 0.
    if (!hips) hips = GetComponent<eng::Rigidbody>();
}

void LimbSplash::OnCollisionStay(const eng::Collision& collision) {
    for (const eng::ContactPoint& contact : collision.contacts) {
        eng::Collider* other = contact.otherCollider ? contact.otherCollider : collision.collider;
        if (!other || other->gameObject()->layer() != VeloraHash::LAYER_TRACK) return;
        float r = eng::Random::value();
        float s = hips ? eng::Vec::Magnitude(hips->velocity()) : 0.0f;
        // The odds climb from 0 at rest towards a ceiling of 0.2: about 0.126 at speed 1 and 0.19
        // at speed 3.
        float chance = (1.0f - std::exp(-s)) * 0.2f;
        if (r > chance) return;
        splashParams.position = contact.point;
        splashParams.velocity = contact.normal * 2.0f;
        if (eng::ParticleSystem* p = limbSplashEffect.Get()) p->Emit(splashParams, 1);
    }
}

ENG_REFLECT {
    eng::Reflect<LimbSplash>("LimbSplash")
        .Field("limbSplashEffect", &LimbSplash::limbSplashEffect)
        .Field("hips", &LimbSplash::hips);
}
