#pragma once
// The assembled rider: loads a character (a data asset naming its template) and a ride (a template)
// by identifier, instantiates them into its two containers, wires them to the rider physics and the
// race camera, switches the shield's visuals and collider, and tears the rider down.

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/SceneFile.h"
#include "race/rider/Character.h"
#include "race/rider/IPlayer.h"
#include "race/rider/Ride.h"
#include "race/rider/RideBounce.h"
#include "race/rider/SpringDynamics.h"

class PhysicalPlayer;
struct CharacterScriptable;
namespace eng {
class Camera;
}

class Player : public eng::Component, public IPlayer {
public:
    // The most recently woken rider.
    static inline eng::Ref<Player> PlayerReference;

    eng::Ref<eng::Transform> characterContainer_;
    eng::Ref<eng::Transform> rideContainer;
    eng::Ref<::PhysicalPlayer> PhysicalPlayer;
    eng::Ref<::SpringDynamics> SpringDynamics_;
    eng::Ref<::RideBounce> RideBounce;
    eng::Ref<eng::Camera> MenuCamera;
    bool PreviewCameraBehaviour = false;
    eng::Ref<Character> CharInstance;
    eng::Ref<Ride> RideInstance;
    bool IsMenuPlayer_ = false;

    void ResetPlayerReference() { PlayerReference = this; }
    bool IsFullyInitialized() const { return CharInstance && RideInstance; }
    bool IsInvincible() const;
    // Loads "Player/Characters/" + character and "Player/Rides/" + ride; an empty identifier skips
    // that piece. A missing piece loads the data sheet's fallback one.
    void InitByIds(const std::string& characterIdentifier, const std::string& rideIdentifier);
    void Init(std::shared_ptr<eng::TemplateAsset> characterTemplate, std::shared_ptr<eng::TemplateAsset> rideTemplate);
    // Puts a loaded character on the rider (the pack preview dresses its riders from its own pool).
    void InitializeCharacter(std::shared_ptr<CharacterScriptable> data);
    void SetShieldEnabled(bool enabled);
    void Cleanup();
    // True once a requested piece and its fallback both failed to load.
    bool AssemblyFailed() const { return assemblyFailed; }

    // IPlayer.
    eng::Transform* characterContainer() const override { return characterContainer_.Get(); }
    eng::Rigidbody* Rigidbody() const override;
    ::SpringDynamics* SpringDynamics() const override { return SpringDynamics_.Get(); }
    bool IsMenuPlayer() const override { return IsMenuPlayer_; }
    void SetCollisionBetweenCharacterAndRide(bool enabled) override;

    void Awake() override { PlayerReference = this; }
    void Start() override;

private:
    void OnCharacterLoaded(std::shared_ptr<CharacterScriptable> data, bool isFallback);
    void OnRideLoaded(std::shared_ptr<eng::TemplateAsset> ride, bool isFallback);
    eng::Routine InternalInit(std::shared_ptr<eng::TemplateAsset> characterTemplate,
                              std::shared_ptr<eng::TemplateAsset> rideTemplate);
    static std::string Fallback(const char* settingKey);
    bool assemblyFailed = false;
};
