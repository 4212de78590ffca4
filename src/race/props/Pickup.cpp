/*
 * Handles a collectable from contact to retry. A ride's trigger contact leads to OnPickup, which
 * plays effect and sound, reports the item unless a ghost race is being watched, and hides the
 * pickup. ResetComponent shows it again. Awake and ResetComponent both ask IsWithheldDiamond, so a
 * diamond already collected stays hidden through retries.
 */
#include "race/props/Pickup.h"

#include <algorithm>
#include <cmath>

#include "app/VeloraHash.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/physics/SphereCollider.h"
#include "profile/PlayerData.h"
#include "race/GameController.h"
#include "race/LevelManager.h"
#include "race/tutorial/Tutorial.h"

namespace {
constexpr const char* kDiamond = "pickup_diamond";

bool Observing() { return GameController::Exists() && GameController::Instance()->IsObserving; }
}  // namespace

bool Pickup::IsWithheldDiamond() const {
    // The level editor and observed races show the diamond regardless of the profile, and so does
    // a missing profile.
    bool editor = LevelManager::Exists() && LevelManager::Instance()->IsLevelEditor;
    ::PlayerData* p = GameController::PlayerData();
    return !editor && pickupIdentifier == kDiamond && !Observing() && p &&
           p->LevelScores.GetDiamondCollectedById(p->selectedLevelIndex);
}

void Pickup::Awake() {
    if (IsWithheldDiamond()) gameObject()->SetActive(false);
    if (!colliderComponent) colliderComponent = GetComponent<eng::SphereCollider>();
}

void Pickup::OnTriggerEnter(eng::Collider* other) {
    if (other && other->gameObject()->layer() == VeloraHash::LAYER_RIDE) OnPickup();
}

float Pickup::NextPitch(const std::vector<int32_t>& scale, int32_t pitchOffset, float timeout, float now) {
    if (scale.empty()) return 1.0f;
    int32_t last = static_cast<int32_t>(scale.size()) - 1;
    // A gap longer than timeout restarts at the first step; otherwise the index climbs and then
    // holds on the last one.
    if (now - scaleTimeStamp > timeout)
        scaleIndex = 0;
    else if (scaleIndex < last)
        ++scaleIndex;
    scaleTimeStamp = now;
    // The step is shared by pickups whose scales may differ in length: each stays on its own.
    int32_t step = std::clamp(scaleIndex, 0, last);
    // 1200 cents make an octave, a doubling. With offset 0 and scale 0, 200, 400, quick pickups
    // give ratios 1.0, 1.122 and 1.26, then stay at 1.26.
    return std::pow(2.0f, static_cast<float>(pitchOffset + scale[static_cast<size_t>(step)]) / 1200.0f);
}

void Pickup::OnPickup() {
    if (eng::ParticleSystem* effect = PickupEffect.Get()) effect->Play(true);
    if (!pickupAudioIdentifier.empty()) {
        auto sound = eng::AudioSystem::Ensure().PlaySfx(pickupAudioIdentifier);
        // NextPitch runs only when a sound really started and has a scale, so silent pickups do
        // not advance the shared step.
        if (sound && !scale.empty()) sound->SetPitch(NextPitch(scale, pitchOffset, timeout, eng::Time::time()));
    }
    if (!Observing() && LevelManager::Exists()) {
        LevelManager::Instance()->OnItemPickedUp(pickupIdentifier);
        if (Tutorial::Step() == 15 && pickupIdentifier == kDiamond)
            if (Tutorial* t = Tutorial::Instance()) t->ShowStep("step_16", 16);
    }
    // Only the collider and mesh are switched off: the object itself stays active, and the pickup
    // cannot be collected twice.
    if (eng::Collider* c = colliderComponent.Get()) c->SetEnabled(false);
    if (eng::SceneObject* mesh = meshParentObj.Get()) mesh->SetActive(false);
}

void Pickup::ResetComponent() {
    // Returns before anything is shown, leaving the object inactive as Awake set it.
    if (IsWithheldDiamond()) return;
    gameObject()->SetActive(true);
    if (eng::Collider* c = colliderComponent.Get()) c->SetEnabled(true);
    if (eng::SceneObject* mesh = meshParentObj.Get()) mesh->SetActive(true);
}

ENG_REFLECT {
    eng::Reflect<Pickup>("Pickup")
        .Field("pickupIdentifier", &Pickup::pickupIdentifier)
        .Field("PickupEffect", &Pickup::PickupEffect)
        .Field("colliderComponent", &Pickup::colliderComponent)
        .Field("meshParentObj", &Pickup::meshParentObj)
        .Field("pickupAudioIdentifier", &Pickup::pickupAudioIdentifier)
        .Field("pitchOffset", &Pickup::pitchOffset)
        .Field("scale", &Pickup::scale)
        .Field("timeout", &Pickup::timeout);
}
