/*
 * Switches a coin's material and pickup effect between normal and doubled when the level raises
 * onCoinMaterialsUpdate. OnEnable subscribes, while OnDisable and OnDestroy undo it; hasAddedEvent
 * prevents a second subscription. Awake has to store the pickup's original effect before the first
 * refresh, since returning from doubled restores that copy.
 */
#include "race/props/Coin.h"

#include "engine/anim/ParticleSystem.h"
#include "engine/core/Reflection.h"
#include "engine/mesh/Material.h"
#include "engine/mesh/MeshRenderer.h"
#include "race/GameController.h"
#include "race/LevelManager.h"
#include "race/props/Pickup.h"

void Coin::Awake() {
    // A link set in the template wins over the component on the same object.
    if (!pickupScript) pickupScript = GetComponent<Pickup>();
    if (Pickup* p = pickupScript.Get()) pickupEffectOld = p->PickupEffect;
}

void Coin::OnEnable() {
    if (hasAddedEvent || !LevelManager::Exists()) return;
    LevelManager* level = LevelManager::Instance();
    // The callback captures a reference and resolves it on each call, so it does nothing once the
    // coin is gone.
    eng::Ref<Coin> self(this);
    subscription_ = level->onCoinMaterialsUpdate.Subscribe([self](bool doubled) {
        if (Coin* c = self.Get()) c->OnCoinMaterialRefresh(doubled);
    });
    subscribedTo_ = level;
    hasAddedEvent = true;
}

void Coin::OnDisable() {
    // In the daily challenge a coin stays subscribed while its piece is switched off.
    if (!hasAddedEvent || !LevelManager::Exists() || !GameController::Exists() ||
        GameController::Instance()->GameMode == GameMode::DailyChallenge)
        return;
    // Unsubscribes from the level that was subscribed to, which need not be the current instance.
    // If that level is gone the cast gives null and only the coin's own state is cleared.
    if (auto* level = dynamic_cast<LevelManager*>(subscribedTo_.Get())) level->onCoinMaterialsUpdate.Unsubscribe(subscription_);
    subscribedTo_.Reset();
    hasAddedEvent = false;
}

// Has no game mode test, so a coin that OnDisable left subscribed is released here.
void Coin::OnDestroy() {
    if (auto* level = dynamic_cast<LevelManager*>(subscribedTo_.Get())) level->onCoinMaterialsUpdate.Unsubscribe(subscription_);
    subscribedTo_.Reset();
    hasAddedEvent = false;
}

void Coin::OnCoinMaterialRefresh(bool enableDoubledEffect) {
    // A repeated state returns early, so the material and effect are touched only on a change.
    if (enableDoubledEffect == doubledEffectIsActive) return;
    doubledEffectIsActive = enableDoubledEffect;
    if (eng::MeshRenderer* r = meshRenderer.Get()) r->SetSharedMaterial(enableDoubledEffect ? coinDoubled : coinNormal);
    if (Pickup* p = pickupScript.Get()) p->PickupEffect = enableDoubledEffect ? pickupEffectDoubled : pickupEffectOld;
}

ENG_REFLECT {
    eng::Reflect<Coin>("Coin")
        .Field("meshRenderer", &Coin::meshRenderer)
        .Field("coinNormal", &Coin::coinNormal)
        .Field("coinDoubled", &Coin::coinDoubled)
        .Field("pickupEffectDoubled", &Coin::pickupEffectDoubled)
        .Field("pickupScript", &Coin::pickupScript);
}
