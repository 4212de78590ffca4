/*
 * Runs the 3D stage on which riders present a pack's characters and rides. LoadPackData must come
 * first: it fills the id lists that Show turns into load requests and riders. Update then waits
 * for the loads and, once per spawn period, dresses the next rider from the pools and puts it at a
 * start point. Packs with everything go through in batches, each loaded when the one before is
 * used up. Hide undoes what Show changed in the menu, the cameras and the time scale, and empties
 * the lists, so another show needs LoadPackData again.
 */
#include "economy/preview/PreviewModeHandler.h"

#include <algorithm>

#include "app/Extensions.h"
#include "app/ResourceLoader.h"
#include "app/SceneHelpers.h"
#include "data/DataCharacterModel.h"
#include "data/DataRideModel.h"
#include "data/DataSelectable.h"
#include "data/DataStoreModels.h"
#include "data/ParsedDataSheet.h"
#include "economy/store/PackHighlightEffect.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneFile.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/data/NumberParse.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "profile/PlayerData.h"
#include "race/GameController.h"
#include "race/LevelManager.h"
#include "race/camera/MainCamera.h"
#include "race/rider/CharacterScriptable.h"
#include "race/rider/MenuCharacterRideInitialization.h"
#include "race/rider/PhysicalPlayer.h"
#include "race/rider/Player.h"

namespace {

constexpr const char* kSrc = "PreviewModeHandler";
// Loading and unloading both build their paths from these prefixes; the two must match for an
// asset to be released.
constexpr const char* kCharacters = "Player/Characters/";
constexpr const char* kRides = "Player/Rides/";

// Callers hold the returned pointer in a local, which keeps the sheet alive while they read its
// rows.
std::shared_ptr<ParsedDataSheet> Sheet() { return GameController::DataSheet(); }

// Null outside a level, in which case Show and Hide leave the main camera alone.
MainCamera* SceneMainCamera() {
    LevelManager* level = LevelManager::Exists() ? LevelManager::Instance() : nullptr;
    return level ? level->MainCamera.Get() : nullptr;
}

}  // namespace

void PreviewModeHandler::Awake() {
    // Registered before the object is switched off, so the screen can find the sleeping stage and
    // wake it through Show.
    SetInstance(this);
    if (eng::SceneObject* o = gameObject()) o->SetActive(false);
}

void PreviewModeHandler::OnEnable() {
    // Only the first enabling stores the rotation. Hide turns the pivot back to it, so each show
    // starts from the same view.
    if (rememberedPivotRotation_) return;
    if (eng::Transform* pivot = cameraRotationPivot.Get()) {
        originalRotationOfCameraRotationPivot = pivot->rotation();
        rememberedPivotRotation_ = true;
    }
}

void PreviewModeHandler::OnDestroy() {
    // A stage destroyed while showing may never get its Hide, and the time scale is global:
    // without this the game would go on at the preview's speed.
    if (IsShowingPreviewScreen && isInRampMode) eng::Time::SetTimeScale(oldTimeScale);
    if (IsShowingPreviewScreen) IsShowingPreviewScreen = false;
    SingleSceneSingleton<PreviewModeHandler>::OnDestroy();
}

void PreviewModeHandler::LoadPackData(const DataIAPPack& pack) {
    // A pack given after another without a hide between counts only its own contents.
    diamondsInPack = 0;
    charactersInPack.clear();
    ridesInPack.clear();
    allCharacterBatches.clear();
    allRidesBatches.clear();
    auto sheet = Sheet();
    // The contents come from the sheet by pack id. An unknown pack or a missing sheet leaves the
    // lists empty, and the riders then wear the player's own selection.
    const std::vector<SingleReward>* contents =
        sheet && sheet->IAPPacks ? sheet->IAPPacks->GetPackContents(pack.id) : nullptr;
    if (!contents) return;
    for (const SingleReward& item : *contents) {
        if (item.rewardType == "character") {
            // The catch-all id stands for every available character. It fills the batches and
            // replaces the ids collected so far with the first batch.
            if (item.rewardValue == "CH_ALL")
                PrepareAllCharacters();
            else
                charactersInPack.push_back(item.rewardValue);
        } else if (item.rewardType == "ride") {
            if (item.rewardValue == "RI_ALL")
                PrepareAllRides();
            else
                ridesInPack.push_back(item.rewardValue);
        } else if (item.rewardType == "diamond") {
            // Text that is not a number counts as no diamonds.
            diamondsInPack = eng::Str::ParseIntOr(item.rewardValue, 0);
        }
    }
}

void PreviewModeHandler::PrepareAllCharacters() {
    auto sheet = Sheet();
    if (!sheet || !sheet->Characters) return;
    std::vector<const DataCharacter*> all = sheet->Characters->AvailableCharacters();
    ::PlayerData* p = GameController::PlayerData();
    // Without a profile the player counts as not female.
    bool female = p && p->CharacterSkinSelections.GetSelectedGender() == Sex::Female;
    // The player's own sex first.
    auto rank = [female](const DataCharacter* c) {
        // Lower ranks come first. A female player gets value 0 as rank 0 and value 1 as rank 1;
        // for anyone else 1 - v swaps them.
        int v = static_cast<int>(c->sex);
        return female ? v : 1 - v;
    };
    // Only the sex is compared and the sort is not stable, so the order within one sex is not
    // fixed.
    std::sort(all.begin(), all.end(), [&](const DataCharacter* a, const DataCharacter* b) { return rank(a) < rank(b); });
    allCharacterBatches = ChunkBy(all, numberOfItemsInABatch);
    currentCharacterBatchIndex = 0;
    charactersInPack.clear();
    // Only the first batch goes into the pack's list, so no more than that is loaded at the start.
    // LoadNextBatch brings in the others.
    for (const DataCharacter* c : allCharacterBatches.front()) charactersInPack.push_back(c->identifier);
}

void PreviewModeHandler::PrepareAllRides() {
    auto sheet = Sheet();
    if (!sheet || !sheet->Rides) return;
    // Works like the characters, but keeps the order in which the sheet gives the rides.
    allRidesBatches = ChunkBy(sheet->Rides->AvailableRides(), numberOfItemsInABatch);
    currentRideBatchIndex = 0;
    ridesInPack.clear();
    for (const DataRide* r : allRidesBatches.front()) ridesInPack.push_back(r->identifier);
}

int PreviewModeHandler::GetNumberOfCharactersInPack() const {
    auto sheet = Sheet();
    // With batches the pack's list holds just the current batch, so the full number has to come
    // from the sheet.
    if (!allCharacterBatches.empty() && sheet && sheet->Characters)
        return static_cast<int>(sheet->Characters->AvailableCharacters().size());
    return static_cast<int>(charactersInPack.size());
}

int PreviewModeHandler::GetNumberOfRidesInPack() const {
    auto sheet = Sheet();
    if (!allRidesBatches.empty() && sheet && sheet->Rides)
        return static_cast<int>(sheet->Rides->AvailableRides().size());
    return static_cast<int>(ridesInPack.size());
}

// Fills only references that are still empty, so those assigned in the scene or found by an
// earlier show are kept.
void PreviewModeHandler::FindMenuStage() {
    eng::SceneObject* stage = SceneContainerObject::GetReference("CharacterRideInMenu");
    if (!menuPlayer && stage)
        if (auto* init = stage->GetComponentInChildren<MenuCharacterRideInitialization>(true))
            menuPlayer = init->playerInstance ? init->playerInstance.Get() : init->gameObject()->GetComponent<Player>();
    // Needs the menu player from the step above. Hide gives this camera back to the main camera.
    if (!originalCamera && menuPlayer) originalCamera = menuPlayer->MenuCamera;
    if (!mainCameraContainer)
        if (MainCamera* main = SceneMainCamera()) mainCameraContainer = main->gameObject();
}

void PreviewModeHandler::Show(bool rampMode) {
    FindMenuStage();
    if (IsShowingPreviewScreen) {
        // Shown again without a hide: the first show's riders, pools and time scale go first, or the
        // riders would pile up and the slowed time would be kept as the one to restore.
        for (PreviewPlayerObject& slot : previewPlayerInstances) {
            if (Player* player = slot.playerObj.Get()) player->Cleanup();
            slot.playerObj = nullptr;
        }
        // Has to happen before isInRampMode takes its new value, because it is the first show's
        // mode that tells whether time was changed.
        if (isInRampMode) eng::Time::SetTimeScale(oldTimeScale);
        characterPool.clear();
        ridePool.clear();
    }
    isInRampMode = rampMode;
    selectedCharacterIndex = -1;
    selectedRideIndex = -1;
    selectedPreviewPlayerIndex = 0;
    // The pack's lists hold the first batch at this point, so the indices must start there too.
    currentCharacterBatchIndex = 0;
    currentRideBatchIndex = 0;
    hasLoadedCharacter = false;
    hasLoadedRide = false;
    // Only starts the loading. The riders made below stay undressed until Update finds both pools
    // ready.
    ReloadPool();

    for (PreviewPlayerObject& slot : previewPlayerInstances) {
        eng::SceneObject* holder = slot.extraPreviewPlayerObj.Get();
        if (!holder) continue;
        holder->SetActive(true);
        // Without a template the holders are still switched on but stay empty, and SpawnNextPlayer
        // passes over them.
        if (!previewPlayerTemplate) continue;
        eng::SceneObject* rider = eng::Templates::Instantiate(*previewPlayerTemplate, holder->transform(), false);
        Player* player = rider ? rider->GetComponent<Player>() : nullptr;
        slot.playerObj = player;
        if (!player) continue;
        // The stage's cameras frame the riders; a rider must not take the scene's camera for its own.
        player->PreviewCameraBehaviour = true;
        if (PhysicalPlayer* physics = player->PhysicalPlayer.Get()) {
            // On the ramp the riders are driven by physics; elsewhere they are menu figures with a
            // kinematic body that stays where it is put.
            physics->IsMenuPlayer = !rampMode;
            physics->IsPreviewPlayer = true;
        }
        if (eng::Rigidbody* body = player->Rigidbody()) body->SetIsKinematic(!rampMode);
    }

    if (Player* menu = menuPlayer.Get()) menu->gameObject()->SetActive(false);
    // Starts with the period already used up, so the first rider comes as soon as the loads are
    // done instead of one period later.
    currentTransitionCooldown = SpawnPeriod();

    // Off by default, as only the ramp branch below uses it.
    if (eng::Camera* ramp = rampCamera.Get()) ramp->SetEnabled(false);
    if (rampMode) {
        for (const auto& o : rampmodeCollectionObjects)
            if (eng::SceneObject* p = o.Get()) p->SetActive(true);
        // The main camera's object gives way to the ramp camera; Hide switches it on again.
        if (eng::SceneObject* c = mainCameraContainer.Get()) c->SetActive(false);
        if (eng::Camera* ramp = rampCamera.Get()) ramp->SetEnabled(true);
        // The current scale must be saved before it is replaced, since Hide and OnDestroy restore
        // this value.
        oldTimeScale = eng::Time::timeScale();
        eng::Time::SetTimeScale(newTimeScale);
    } else if (MainCamera* main = SceneMainCamera()) {
        main->SetCamera(previewCamera.Get(), 0.0f, MainCamera::FadeCurve::Smooth);
    }

    // Waking the object comes after the setup, and on the first show it makes OnEnable store the
    // pivot's rotation.
    if (eng::SceneObject* o = gameObject()) o->SetActive(true);
    PackHighlightEffect::SetHighlightEffect(false);
    IsShowingPreviewScreen = true;
}

void PreviewModeHandler::ReloadPool() {
    // Answers to earlier requests carry an older number and are dropped, so they cannot mix into
    // the new pools or counts.
    ++poolGeneration_;
    hasLoadedRide = ridesInPack.empty();
    hasLoadedCharacter = charactersInPack.empty();
    characterLoadRequests = charactersLoaded = rideLoadRequests = ridesLoaded = 0;
    auto sheet = Sheet();
    std::vector<std::string> characters, rides;
    for (const std::string& id : charactersInPack) {
        const DataCharacter* row = sheet && sheet->Characters ? sheet->Characters->GetCharacterByIdentifier(id) : nullptr;
        // Characters and rides are picked independently of each other, so one tied to a fixed ride
        // is left out, as is an unknown id. Three ids with one such character make two requests.
        // The count shown on the screen still includes it.
        if (row && row->fixedRide.empty()) characters.push_back(id);
    }
    for (const std::string& id : ridesInPack) {
        const DataRide* row = sheet && sheet->Rides ? sheet->Rides->GetRideByIdentifier(id) : nullptr;
        // The same rule for rides that are tied to a fixed character.
        if (row && row->fixedCharacter.empty()) rides.push_back(id);
    }
    // A list whose entries are all left out has nothing to wait for: its riders take the player's own.
    characterLoadRequests = static_cast<int>(characters.size());
    rideLoadRequests = static_cast<int>(rides.size());
    if (characterLoadRequests == 0) hasLoadedCharacter = true;
    if (rideLoadRequests == 0) hasLoadedRide = true;

    ResourceLoader* loader = ResourceLoader::Instance();
    if (!loader) {
        eng::Log::Error(kSrc, "No resource loader: the stage shows the player's own character and ride");
        // Marked as loaded so that Update does not wait forever; the empty pools make DressPlayer
        // use the player's own selection.
        hasLoadedCharacter = hasLoadedRide = true;
        return;
    }
    eng::Ref<PreviewModeHandler> self(this);
    // Copied, because the callbacks must compare the number at the time of the request with the
    // member's value when the answer comes.
    unsigned generation = poolGeneration_;
    // Every request is counted before the first is made, so an answer given at once cannot finish the pool early.
    for (const std::string& id : characters)
        loader->Load<CharacterScriptable>(kCharacters + id, [self, generation](const std::shared_ptr<CharacterScriptable>& data) {
            PreviewModeHandler* s = self.Get();
            if (!s || generation != s->poolGeneration_) return;
            // A failed load is stored as an empty entry and counted too. Otherwise the count would
            // never reach the number of requests and no rider would appear.
            s->characterPool.push_back(data);
            if (++s->charactersLoaded >= s->characterLoadRequests) s->hasLoadedCharacter = true;
        });
    for (const std::string& id : rides)
        loader->Load<eng::TemplateAsset>(kRides + id, [self, generation](const std::shared_ptr<eng::TemplateAsset>& ride) {
            PreviewModeHandler* s = self.Get();
            if (!s || generation != s->poolGeneration_) return;
            s->ridePool.push_back(ride);
            if (++s->ridesLoaded >= s->rideLoadRequests) s->hasLoadedRide = true;
        });
}

void PreviewModeHandler::Update() {
    if (!IsShowingPreviewScreen) return;
    // Runs on scaled time, so a slower ramp preview also stretches the wait between riders.
    currentTransitionCooldown += eng::Time::deltaTime();
    // Stays set while loads are pending: a rider that is due appears in the first frame in which
    // both pools are ready.
    if (currentTransitionCooldown > SpawnPeriod()) canLoadNextPreviewPlayer = true;
    if (!canLoadNextPreviewPlayer) return;
    if (!hasLoadedCharacter || !hasLoadedRide) return;
    currentTransitionCooldown = 0.0f;
    SpawnNextPlayer();
    canLoadNextPreviewPlayer = false;
}

void PreviewModeHandler::SpawnNextPlayer() {
    if (previewPlayerInstances.empty()) return;
    // Goes round the slots. Show starts the index at 0, so three slots are used in the order 1, 2,
    // 0.
    selectedPreviewPlayerIndex = (selectedPreviewPlayerIndex + 1) % static_cast<int>(previewPlayerInstances.size());
    Player* player = previewPlayerInstances[selectedPreviewPlayerIndex].playerObj.Get();
    nextPlayerObject = player;
    // A slot without a rider still uses up its turn, and the next one follows a period later.
    if (!player) return;
    DressPlayer(*player);
    // Checked after dressing, which may have taken the last entry. Both pools must be empty: if
    // one runs out earlier, its part is the player's own until the other is used up too.
    if (InBatchMode() && characterPool.empty() && ridePool.empty()) LoadNextBatch();
    PlacePlayer(*player);
}

void PreviewModeHandler::DressPlayer(Player& player) {
    bool batch = InBatchMode();
    std::shared_ptr<CharacterScriptable> character;
    if (!characterPool.empty()) {
        // A batch entry is taken out of the pool, so each is shown once before the next batch
        // loads. Otherwise the pool is kept and cycled: from -1, three entries give 0, 1, 2, 0.
        if (batch) {
            character = characterPool.front();
            characterPool.erase(characterPool.begin());
        } else {
            selectedCharacterIndex = (selectedCharacterIndex + 1) % static_cast<int>(characterPool.size());
            character = characterPool[selectedCharacterIndex];
        }
    }
    std::shared_ptr<eng::TemplateAsset> ride;
    if (!ridePool.empty()) {
        if (batch) {
            ride = ridePool.front();
            ridePool.erase(ridePool.begin());
        } else {
            selectedRideIndex = (selectedRideIndex + 1) % static_cast<int>(ridePool.size());
            ride = ridePool[selectedRideIndex];
        }
    }
    // A failed load left an empty entry: that part is the player's own.
    if (character) player.InitializeCharacter(character);
    if (ride) player.Init(nullptr, ride);
    ::PlayerData* p = GameController::PlayerData();
    // Covers an empty pool as well as a failed load.
    if (!character) {
        player.InitByIds(p ? p->CharacterSkinSelections.GetSelectedIdentifier() : std::string(), "");
        hasLoadedCharacter = true;
    }
    if (!ride) {
        player.InitByIds("", p ? p->RideSkinSelections.GetSelectedIdentifier() : std::string());
        hasLoadedRide = true;
    }
}

void PreviewModeHandler::LoadNextBatch() {
    // Must come first: it needs the old ids to release their assets, and it empties the lists that
    // the next batch is added to.
    UnloadPool();
    if (!allCharacterBatches.empty()) {
        // Wraps round, so with three batches the order is 0, 1, 2, 0 and the show never runs out.
        currentCharacterBatchIndex = (currentCharacterBatchIndex + 1) % static_cast<int>(allCharacterBatches.size());
        for (const DataCharacter* c : allCharacterBatches[currentCharacterBatchIndex]) charactersInPack.push_back(c->identifier);
        selectedCharacterIndex = -1;
    }
    if (!allRidesBatches.empty()) {
        currentRideBatchIndex = (currentRideBatchIndex + 1) % static_cast<int>(allRidesBatches.size());
        for (const DataRide* r : allRidesBatches[currentRideBatchIndex]) ridesInPack.push_back(r->identifier);
        selectedRideIndex = -1;
    }
    // Starts the new loads. Update spawns no one until they have answered.
    ReloadPool();
}

void PreviewModeHandler::UnloadPool() {
    if (ResourceLoader* loader = ResourceLoader::Instance()) {
        // The ids are the only record of what was requested, so the lists may be cleared only
        // after this.
        for (const std::string& id : charactersInPack) loader->Unload(kCharacters + id, false);
        for (const std::string& id : ridesInPack) loader->Unload(kRides + id, false);
    }
    characterPool.clear();
    ridePool.clear();
    charactersInPack.clear();
    ridesInPack.clear();
}

void PreviewModeHandler::PlacePlayer(Player& player) {
    eng::Rigidbody* body = player.Rigidbody();
    if (!body) return;
    eng::Transform* point = nullptr;
    if (isInRampMode) {
        // The two ramp points take turns. With no last point the second one is used, then the
        // first, then the second again. The extra test keeps an empty last point from matching an
        // unassigned second one.
        point = lastSpawnPoint.Get() == secondSpawnpointForRampMode.Get() && lastSpawnPoint ? spawnpointForRampMode.Get()
                                                                                           : secondSpawnpointForRampMode.Get();
        // Riders are reused, so the speed from the last run down the ramp has to go before the new
        // start.
        body->SetVelocity(eng::Vector3(0.0f));
        if (point) body->SetRotation(point->rotation());
    } else {
        point = beginPoint.Get();
    }
    if (!point) return;
    body->SetPosition(point->position());
    // Kept for the next choice of ramp point. It is not reset between shows, so the turns carry
    // on.
    lastSpawnPoint = point;
}

void PreviewModeHandler::LateUpdate() {
    // The ramp has its own camera and needs no orbit.
    if (!IsShowingPreviewScreen || isInRampMode) return;
    // The step for this frame alone, not a running total: a speed of 30 and a frame of 0.02
    // seconds give 0.6.
    cameraAngle = cameraSpeed * eng::Time::deltaTime();
    eng::Transform* pivot = cameraRotationPivot.Get();
    eng::Transform* center = CenterPoint.Get();
    if (!pivot || !center) return;
    eng::Quaternion turn = eng::Quat::AngleAxis(cameraAngle, eng::Vector3(0.0f, 1.0f, 0.0f));
    eng::Vector3 c = center->position();
    // Turns the pivot's offset from the centre and its rotation by the same step. It circles at
    // the same height and distance and keeps the same side towards the centre.
    pivot->SetPositionAndRotation(c + turn * (pivot->position() - c), turn * pivot->rotation());
}

void PreviewModeHandler::Hide() {
    diamondsInPack = 0;
    if (Player* menu = menuPlayer.Get()) menu->ResetPlayerReference();
    cameraAngle = 0.0f;
    // Restored only if OnEnable has stored a rotation; otherwise the pivot would be set to a value
    // that was never read.
    if (eng::Transform* pivot = cameraRotationPivot.Get())
        if (rememberedPivotRotation_) pivot->SetRotation(originalRotationOfCameraRotationPivot);

    for (PreviewPlayerObject& slot : previewPlayerInstances) {
        eng::SceneObject* holder = slot.extraPreviewPlayerObj.Get();
        // A slot without a holder was given no rider by Show, so there is nothing to clean up.
        if (!holder) continue;
        if (Player* player = slot.playerObj.Get()) {
            if (PhysicalPlayer* physics = player->PhysicalPlayer.Get()) physics->IsPreviewPlayer = false;
            player->Cleanup();
        }
        slot.playerObj = nullptr;
        holder->SetActive(false);
    }
    nextPlayerObject = nullptr;
    if (Player* menu = menuPlayer.Get()) menu->gameObject()->SetActive(true);
    if (MainCamera* main = SceneMainCamera()) main->SetCamera(originalCamera.Get(), 0.0f, MainCamera::FadeCurve::Smooth);
    // Releases the current batch by its ids; earlier batches were released when LoadNextBatch
    // moved on.
    UnloadPool();
    allCharacterBatches.clear();
    allRidesBatches.clear();
    // Loads still under way belong to this show.
    ++poolGeneration_;

    // The mode outlives the hide, so a second Hide comes through here again and finds the objects
    // already switched.
    if (isInRampMode) {
        for (const auto& o : rampmodeCollectionObjects)
            if (eng::SceneObject* p = o.Get()) p->SetActive(false);
        if (eng::SceneObject* c = mainCameraContainer.Get()) c->SetActive(true);
        if (eng::Camera* ramp = rampCamera.Get()) ramp->SetEnabled(false);
        // A second hide (after a purchase, then on leaving) must not undo a time scale set since.
        if (IsShowingPreviewScreen) eng::Time::SetTimeScale(oldTimeScale);
    }
    if (eng::SceneObject* o = gameObject()) o->SetActive(false);
    PackHighlightEffect::SetHighlightEffect(true);
    // Lowered last, because the time scale test above must still see whether the stage was
    // showing.
    IsShowingPreviewScreen = false;
}

// Show and Hide can be called by name. Pools, counters and batch indices are run-time state and
// are not listed.
ENG_REFLECT {
    using P = PreviewPlayerObject;
    eng::Reflect<P>("PreviewPlayerObject")
        .Field("extraPreviewPlayerObj", &P::extraPreviewPlayerObj)
        .Field("playerObj", &P::playerObj);
    using H = PreviewModeHandler;
    eng::Reflect<H>("PreviewModeHandler")
        .Field("previewPlayerInstances", &H::previewPlayerInstances)
        .Field("menuPlayer", &H::menuPlayer)
        .Field("previewPlayerTemplate", &H::previewPlayerTemplate)
        .Field("mainCameraContainer", &H::mainCameraContainer)
        .Field("originalCamera", &H::originalCamera)
        .Field("previewCamera", &H::previewCamera)
        .Field("cameraRotationPivot", &H::cameraRotationPivot)
        .Field("CenterPoint", &H::CenterPoint)
        .Field("beginPoint", &H::beginPoint)
        .Field("rampmodeCollectionObjects", &H::rampmodeCollectionObjects)
        .Field("rampCamera", &H::rampCamera)
        .Field("spawnpointForRampMode", &H::spawnpointForRampMode)
        .Field("secondSpawnpointForRampMode", &H::secondSpawnpointForRampMode)
        .Field("secondsUntilNextSpawn", &H::secondsUntilNextSpawn)
        .Field("cameraSpeed", &H::cameraSpeed)
        .Field("rampTiming", &H::rampTiming)
        .Field("numberOfItemsInABatch", &H::numberOfItemsInABatch)
        .Field("newTimeScale", &H::newTimeScale)
        .Method("Show", &H::Show)
        .Method("Hide", &H::Hide);
}
