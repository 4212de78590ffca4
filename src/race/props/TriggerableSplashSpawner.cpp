/*
 * Creates one new splash object per OnStart and launches it if it has a rigidbody. OnStop is not
 * replaced, so Duration and Cooldown only space out the throws.
 */
#include "race/props/TriggerableSplashSpawner.h"

#include "engine/core/Reflection.h"
#include "engine/core/SceneFile.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Rigidbody.h"
#include "tracks/MatrixExtension.h"

void TriggerableSplashSpawner::OnStart() {
    if (!Splash) return;
    eng::SceneObject* o = eng::Templates::Instantiate(*Splash, nullptr, false);
    if (!o) return;
    eng::Vector3 at = transform()->position();
    o->transform()->SetPosition(at);
    // The spawner's own rotation affects just the launch direction; the splash itself starts
    // unrotated, in both transform and body.
    o->transform()->SetRotation(eng::Quat::Identity());
    if (auto* body = o->GetComponent<eng::Rigidbody>()) {
        body->SetPosition(at);
        body->SetRotation(eng::Quat::Identity());
        body->SetVelocity(ExtensionMethods::MatrixExtension::Tangent(transform()->localToWorldMatrix()) * Force);
    }
}

ENG_REFLECT {
    eng::Reflect<TriggerableSplashSpawner>("TriggerableSplashSpawner")
        .Base<Triggerable>()
        .Field("Splash", &TriggerableSplashSpawner::Splash)
        .Field("Force", &TriggerableSplashSpawner::Force);
}
