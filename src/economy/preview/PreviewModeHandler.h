#pragma once
// The 3D stage behind the pack preview screen: riders dressed in a pack's characters and rides
// appear one after another, on a turntable the camera circles, or sliding down a ramp under slowed
// game time. Whole catalogues ("CH_ALL", "RI_ALL") are shown a batch at a time.

#include <memory>
#include <string>
#include <vector>

#define SLIDEPARK_PREVIEW_STAGE
#include "app/SingleSceneSingleton.h"
#include "engine/core/Math.h"
#include "race/PreviewModeHandler.h"

namespace eng {
class Camera;
class Transform;
struct TemplateAsset;
}  // namespace eng
class Player;
class DataCharacter;
class DataRide;
struct DataIAPPack;
struct CharacterScriptable;

struct PreviewPlayerObject {
    eng::Ref<eng::SceneObject> extraPreviewPlayerObj;
    eng::Ref<Player> playerObj;
};

class PreviewModeHandler : public SingleSceneSingleton<PreviewModeHandler>, public race::PreviewModeFlag {
public:
    std::vector<PreviewPlayerObject> previewPlayerInstances;
    // The menu's own rider, the menu camera rig and its camera live in the menu stage's scene; left
    // unset here, they are found there when the stage shows.
    eng::Ref<Player> menuPlayer;
    std::shared_ptr<eng::TemplateAsset> previewPlayerTemplate;
    eng::Ref<eng::SceneObject> mainCameraContainer;
    eng::Ref<eng::Camera> originalCamera, previewCamera;
    eng::Ref<eng::Transform> cameraRotationPivot, CenterPoint, beginPoint;
    std::vector<eng::Ref<eng::SceneObject>> rampmodeCollectionObjects;
    eng::Ref<eng::Camera> rampCamera;
    eng::Ref<eng::Transform> spawnpointForRampMode, secondSpawnpointForRampMode;

    float secondsUntilNextSpawn = 4.0f;
    float cameraSpeed = 1.0f;
    float rampTiming = 2.5f;
    int numberOfItemsInABatch = 10;
    float newTimeScale = 0.75f;

    bool isInRampMode = false;
    std::vector<std::string> charactersInPack, ridesInPack;
    int diamondsInPack = 0;
    std::vector<std::vector<const DataCharacter*>> allCharacterBatches;
    std::vector<std::vector<const DataRide*>> allRidesBatches;
    int currentCharacterBatchIndex = 0, currentRideBatchIndex = 0;

    std::vector<std::shared_ptr<CharacterScriptable>> characterPool;
    std::vector<std::shared_ptr<eng::TemplateAsset>> ridePool;
    int characterLoadRequests = 0, charactersLoaded = 0, rideLoadRequests = 0, ridesLoaded = 0;
    bool hasLoadedCharacter = false, hasLoadedRide = false;

    int selectedCharacterIndex = -1, selectedRideIndex = -1;
    int selectedPreviewPlayerIndex = 0;
    Player* nextPlayerObject = nullptr;
    eng::Ref<eng::Transform> lastSpawnPoint;
    float currentTransitionCooldown = 0.0f;
    bool canLoadNextPreviewPlayer = false;

    float cameraAngle = 0.0f;
    eng::Quaternion originalRotationOfCameraRotationPivot{1.0f, 0.0f, 0.0f, 0.0f};
    float oldTimeScale = 1.0f;

    PreviewModeHandler() { SetFrameCallbacks(eng::kUpdate | eng::kLateUpdate); }

    void LoadPackData(const DataIAPPack& pack);
    int GetNumberOfCharactersInPack() const;
    int GetNumberOfRidesInPack() const;
    int GetNumberOfDiamondsInPack() const { return diamondsInPack; }
    void Show(bool rampMode);
    void Hide();

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void PrepareAllCharacters();
    void PrepareAllRides();
    void ReloadPool();
    void SpawnNextPlayer();
    void DressPlayer(Player& player);
    void LoadNextBatch();
    void PlacePlayer(Player& player);
    void UnloadPool();
    void FindMenuStage();
    bool InBatchMode() const { return !allCharacterBatches.empty() || !allRidesBatches.empty(); }
    float SpawnPeriod() const { return isInRampMode ? rampTiming : secondsUntilNextSpawn; }

    bool rememberedPivotRotation_ = false;
    // Answers of the loads of an earlier pool are dropped: they belong to another pack or batch.
    unsigned poolGeneration_ = 0;
};
