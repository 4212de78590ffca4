/*
 * Declares a component that swaps between a normal and a doubled look through one bool-driven
 * refresh, and keeps the event subscription behind it as an id together with its source.
 */
#pragma once
// A coin's look: its material and collection effect swap while the coin doubler runs.

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

class Pickup;
namespace eng {
class Material;
class MeshRenderer;
class ParticleSystem;
}  // namespace eng

class Coin : public eng::Component {
public:
    eng::Ref<eng::MeshRenderer> meshRenderer;
    // Shared ownership: several holders can point at one material, so editing it through here
    // changes it for all of them.
    std::shared_ptr<eng::Material> coinNormal, coinDoubled;
    eng::Ref<eng::ParticleSystem> pickupEffectDoubled;
    eng::Ref<Pickup> pickupScript;
    eng::Ref<eng::ParticleSystem> pickupEffectOld;
    bool hasAddedEvent = false;
    bool doubledEffectIsActive = false;

    void OnCoinMaterialRefresh(bool enableDoubledEffect);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    eng::Event<bool>::Id subscription_ = 0;
    eng::Ref<eng::Component> subscribedTo_;
};
