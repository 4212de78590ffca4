#pragma once
// A recorded race replayed as a translucent rival: it assembles the character and ride the recording
// names, follows the recorded poses by interpolation, stays near the rider by shifting its playback
// time (a rubber band), slides on at the end of its recording and is knocked away by a death curve
// when the rider reaches it there.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneFile.h"
#include "engine/mesh/Renderer.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "race/ghosts/GhostInterfaces.h"
#include "race/ghosts/GhostRecords.h"
#include "race/rider/Character.h"
#include "race/rider/IPlayer.h"
#include "race/rider/Ride.h"
#include "race/rider/SpringDynamics.h"

class GhostPlayerTrigger;
struct CharacterScriptable;

class GhostPlayer : public eng::Component, public IGhostPlayer, public IPlayer {
public:
    struct DeathCurves {
        eng::AnimationCurve posX, posY, posZ;
    };

    static constexpr float C_halfAlphaDistSqr = 1.0f;
    static constexpr float initialStrength = -1.0f;
    static constexpr float timeOffsetStrengthMax = 5.0f;
    static constexpr float timeOffsetStrengthRatePlus = 0.02f;
    static constexpr float timeOffsetStrengthRateMinus = 0.05f;
    static constexpr int kCurveSamples = 300;

    GhostPlayer() { SetFrameCallbacks(eng::kUpdate); }

    // Set in the template.
    float furthestDistance = 0.0f;
    eng::Ref<eng::Transform> characterContainer_;
    eng::Ref<eng::Transform> rideContainer;
    eng::Ref<eng::Rigidbody> Rigidbody_;
    eng::Ref<::SpringDynamics> SpringDynamics_;
    std::string ghostShader = "Custom/Ghost";
    eng::Ref<eng::Collider> destructibleCollider;
    eng::AnimationCurve ghostBreakCurve;
    eng::Ref<GhostPlayerTrigger> ghostPlayerTrigger;
    std::vector<DeathCurves> ghostDeathCurves;

    // Run time.
    eng::Ref<Ride> RideInstance_;
    eng::Ref<Character> CharInstance;
    std::vector<eng::Ref<eng::Renderer>> ghostRenderers;
    // By renderer, the own copies the fade was last written to: while the renderer still draws with
    // exactly these, the fade goes to them without asking it for its own copies again.
    struct FadedMaterials {
        const eng::Renderer* renderer = nullptr;
        std::vector<std::shared_ptr<eng::Material>> materials;
    };
    std::vector<FadedMaterials> fadedMaterials_;
    bool didFinishLoading = false;
    float lastSetAlpha = -1.0f;
    int maxLoadedRecordingIndexNr = -1;
    RecordObject lastRecordObj;
    RecordObject cachedRecordObj;
    std::shared_ptr<std::vector<RecordObject>> cachedRecording;
    std::shared_ptr<std::vector<RecordObject>> loadedRecording;
    float calculatedTime = 0.0f;
    float timeOffset = 0.5f;
    float timeOffsetStrength = initialStrength;
    float timeOffsetCooldown = 0.0f;
    float timeOffsetRate = 0.01f;
    float timeOffsetValuePerUpdate = 0.1f;
    float lastGameTime = -1.0f;
    // Where the last pose search ended in which recording, and the latest timestamp it passed: a
    // time at or past that one skips the same samples, so the next search starts there.
    std::weak_ptr<const std::vector<RecordObject>> searchedRecording_;
    size_t searchedSize_ = 0;
    size_t searchFrom_ = 0;
    float searchPassed_ = 0.0f;
    bool timeOffsetState = false;
    bool didStart = false;
    bool didFinishGhost = false;
    eng::RoutineHandle ghostBreakRoutine;
    eng::Vector3 newpos{0.0f};
    eng::Vector3 Velocity{0.0f};
    eng::Vector3 oldpos{0.0f};
    std::string rideIdentifier;
    std::string characterIdentifier;
    bool isPlaying = false;

    // IGhostPlayer.
    bool IsFullyInitialized() const override { return didFinishLoading; }
    void LoadRecording(const std::optional<GhostBytes>& bytes) override;
    void PlayRecording() override;
    void ResetGhost() override;
    float FurthestDistance() const override { return furthestDistance; }
    eng::Camera* FollowingCamera() const override;
    ::Ride* RideInstance() const override { return RideInstance_.Get(); }

    // IPlayer.
    eng::Transform* characterContainer() const override { return characterContainer_.Get(); }
    eng::Rigidbody* Rigidbody() const override { return Rigidbody_.Get(); }
    ::SpringDynamics* SpringDynamics() const override { return SpringDynamics_.Get(); }
    bool IsMenuPlayer() const override { return false; }
    void SetCollisionBetweenCharacterAndRide(bool) override {}

    void ProcessBytesAndInitialize(const GhostBytes& bytes);
    void GetBytesFromRecordingFile(std::function<void(const std::optional<GhostBytes>&)> bytesCallback);
    void InitByIds(const std::string& characterId, const std::string& rideId);
    void Init(std::shared_ptr<eng::TemplateAsset> characterTemplate, std::shared_ptr<eng::TemplateAsset> rideTemplate);
    static bool IsObservingGhost();
    void PauseRecording() { isPlaying = false; }
    void UnpauseRecording() { isPlaying = true; }
    const RecordObject& GetPositionForGameTime(float gameTime);
    void CalculateVelocity();
    void UpdatePosition();
    void TriggerDeath();
    eng::Routine PlayCurves(DeathCurves curves);
    eng::Routine PlayGhostDeathRoutine();
    void Cleanup();

    void Awake() override;
    void Update() override;

private:
    void OnCharacterLoaded(std::shared_ptr<CharacterScriptable> data, bool isFallback);
    void OnRideLoaded(std::shared_ptr<eng::TemplateAsset> ride, bool isFallback);
    eng::Routine InternalInit(std::shared_ptr<eng::TemplateAsset> characterTemplate,
                              std::shared_ptr<eng::TemplateAsset> rideTemplate);
    void GiveGhostShader(eng::SceneObject* model);
    void LoadedWithoutRecording(const std::string& why);
    bool TriggerArmed() const;
    void LeavePhysics();
    void RejoinPhysics();

    bool endSlideStarted = false;
    eng::RoutineHandle deathRoutine;
    // The bodies and colliders a knock-away took out of the physics world, back at the reset.
    std::vector<eng::Ref<eng::Component>> leftPhysics;
};

// The ghost's finish trigger: a rider's body entering it knocks the waiting ghost away.
class GhostPlayerTrigger : public eng::Component {
public:
    eng::Ref<eng::Collider> ghostCollider;
    eng::Ref<::GhostPlayer> ghostPlayer;

    void SetCollider(bool enabled);
    bool GetColliderState() const;
    void SetLayer(int layer);
    void OnTriggerEnter(eng::Collider* other) override;
};
