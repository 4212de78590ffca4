#pragma once
// A collectable on the track (a coin, the level's diamond, another reward the data sheet names): the
// ride collects it, the race director scores it, and its sound climbs a shared pitch scale while
// pickups follow each other quickly. A retry brings it back, except a diamond already collected.

#include <cstdint>
#include <string>
#include <vector>

#include "race/ResettableComponent.h"

namespace eng {
class Collider;
class ParticleSystem;
}  // namespace eng

class Pickup : public ResettableComponent {
public:
    // Shared by every pickup and never reset.
    static inline float scaleTimeStamp = 0.0f;
    static inline int32_t scaleIndex = 0;

    std::string pickupIdentifier;
    eng::Ref<eng::ParticleSystem> PickupEffect;
    eng::Ref<eng::Collider> colliderComponent;
    eng::Ref<eng::SceneObject> meshParentObj;
    std::string pickupAudioIdentifier;
    // Cents.
    int32_t pitchOffset = 0;
    std::vector<int32_t> scale;
    float timeout = 0.5f;

    virtual void OnPickup();
    // Steps the shared scale for a pickup sound at game time `now` and answers its pitch ratio.
    static float NextPitch(const std::vector<int32_t>& scale, int32_t pitchOffset, float timeout, float now);
    void ResetComponent() override;

    void Awake() override;
    void OnTriggerEnter(eng::Collider* other) override;

private:
    // The level's diamond that a finished race already collected: not offered again.
    bool IsWithheldDiamond() const;
};
