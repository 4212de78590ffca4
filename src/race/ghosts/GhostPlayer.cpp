/*
 * Loads a recording, builds the character and ride for it and moves the ghost along the recorded
 * poses. Bytes are decoded first, then two asset loads each end in InternalInit, and a run that
 * finds both models reports the ghost loaded. Each frame Update applies the pose for the time
 * worked out in the frame before, then sets the fade and works out the next time. The last sample
 * arms the finish trigger and starts the end slide; a rider entering the trigger ends the slide
 * and starts a knock-away. ResetGhost takes all of this back to the start.
 */
#include "race/ghosts/GhostPlayer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/Extensions.h"
#include "app/ResourceLoader.h"
#include "app/VeloraHash.h"
#include "data/DataCharacterModel.h"
#include "data/DataLevelModel.h"
#include "data/DataRideModel.h"
#include "data/DataSettingsModel.h"
#include "data/ParsedDataSheet.h"
#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/anim/AnimationCurveJson.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/data/Random.h"
#include "engine/mesh/Material.h"
#include "engine/mesh/MeshRenderer.h"
#include "engine/mesh/SkinnedMeshRenderer.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Shader.h"
#include "profile/PlayerData.h"
#include "race/GameController.h"
#include "race/LevelManager.h"
#include "race/camera/MainCamera.h"
#include "race/ghosts/RecordingContainerBinary.h"
#include "race/rider/CharacterScriptable.h"
#include "race/rider/PhysicalPlayer.h"
#include "race/rider/RideIKController.h"
#include "race/tutorial/Tutorial.h"
#include "tracks/TrackManager.h"

namespace {
constexpr const char* kSrc = "GhostPlayer";

::GameController* Flow() { return GameController::Exists() ? GameController::Instance() : nullptr; }
// Without a GameController the mode counts as Normal, so the ghost takes the campaign paths below.
GameMode Mode() {
    ::GameController* gc = Flow();
    return gc ? gc->GameMode : GameMode::Normal;
}
LevelManager* Level() { return LevelManager::Exists() ? LevelManager::Instance() : nullptr; }
// A missing sheet, settings table or key all give an empty string, so callers need no separate
// check.
std::string Setting(const char* key) {
    auto sheet = GameController::DataSheet();
    return sheet && sheet->Settings ? sheet->Settings->Get(key).value_or("") : "";
}
// A NaN or infinity would pass through the interpolation into the transform, so one bad value
// rejects the whole recording before any model is loaded.
bool Finite(const RecordObjectBinary& s) {
    for (float v : {s.pX, s.pY, s.pZ, s.rX, s.rY, s.rZ, s.rW, s.timestamp})
        if (!std::isfinite(v)) return false;
    return true;
}
}  // namespace

bool GhostPlayer::IsObservingGhost() {
    ::GameController* gc = Flow();
    return gc && gc->IsObserving;
}

eng::Camera* GhostPlayer::FollowingCamera() const { return RideInstance_ ? RideInstance_->FollowingCamera.Get() : nullptr; }

void GhostPlayer::Awake() {
    furthestDistance = 0.0f;
    // The first velocity is measured from where the ghost stands, not from the world origin.
    oldpos = transform()->position();
}

// ------------------------------------------------------------------------------------- loading

void GhostPlayer::LoadedWithoutRecording(const std::string& why) {
    // The race director waits for a loaded ghost: one that cannot play reports loaded and stays idle.
    if (!why.empty()) eng::Log::Error(kSrc, why + "; the ghost is not played");
    // With no samples, PlayRecording does not start and UpdatePosition returns at once, so the
    // ghost counts as loaded but does not move. An empty reason logs nothing; a level that simply
    // has no stored recording ends here that way.
    loadedRecording.reset();
    cachedRecording.reset();
    maxLoadedRecordingIndexNr = -1;
    didFinishLoading = true;
}

// The source is chosen in order: a tutorial reads nothing, given bytes are used as they are, and
// outside the daily challenge the track's stored recording is fetched. A daily challenge without
// bytes is loaded at once with nothing to play.
void GhostPlayer::LoadRecording(const std::optional<GhostBytes>& bytes) {
    if (Tutorial::IsActive()) {
        didFinishLoading = true;
        return;
    }
    loadedRecording.reset();
    if (bytes) {
        ProcessBytesAndInitialize(*bytes);
        return;
    }
    if (Mode() != GameMode::DailyChallenge) {
        // The load can finish after the ghost is destroyed, so the callback holds a Ref and gives
        // up when it is empty.
        eng::Ref<GhostPlayer> self(this);
        GetBytesFromRecordingFile([self](const std::optional<GhostBytes>& stored) {
            GhostPlayer* g = self.Get();
            if (!g) return;
            if (stored) g->ProcessBytesAndInitialize(*stored);
            else g->LoadedWithoutRecording("");
        });
        return;
    }
    didFinishLoading = true;
}

// Answers through the callback, with nullopt when there is no loader or no such asset. Without a
// GameController the path becomes "Track Data/Recordings/Level_1_0".
void GhostPlayer::GetBytesFromRecordingFile(std::function<void(const std::optional<GhostBytes>&)> bytesCallback) {
    ::GameController* gc = Flow();
    std::string name = gc ? gc->GetPlayerSelectedTrackResourceName() : "Level_1_0";
    ResourceLoader* loader = ResourceLoader::Instance();
    if (!loader) {
        if (bytesCallback) bytesCallback(std::nullopt);
        return;
    }
    loader->Load<eng::TextAsset>("Track Data/Recordings/" + name, [bytesCallback](const std::shared_ptr<eng::TextAsset>& a) {
        if (!bytesCallback) return;
        if (!a) {
            bytesCallback(std::nullopt);
            return;
        }
        bytesCallback(GhostBytes(a->bytes().begin(), a->bytes().end()));
    });
}

void GhostPlayer::ProcessBytesAndInitialize(const GhostBytes& bytes) {
    std::string error;
    std::optional<RecordingContainerBinary> container = RecordingContainerBinary::ToObject(bytes, &error);
    if (!container) {
        LoadedWithoutRecording("The ghost's recording cannot be read (" + error + ")");
        return;
    }
    for (const RecordObjectBinary& s : container->recordingArray)
        if (!Finite(s)) {
            LoadedWithoutRecording("The ghost's recording holds a value that is not a number");
            return;
        }
    std::string character = container->characterId.value_or("");
    std::string ride = container->rideId.value_or("");
    auto sheet = GameController::DataSheet();
    // A rival in a campaign level wears the level's character and ride, not those named in the
    // recording. A level without an entry leaves the id empty, which fails the check below unless
    // an override fills it. The daily challenge and an observed ghost keep the recorded ids.
    if (Mode() != GameMode::DailyChallenge && !IsObservingGhost()) {
        ::PlayerData* p = GameController::PlayerData();
        int level = p ? p->selectedLevelIndex : 0;
        if (sheet && sheet->Levels) {
            character = sheet->Levels->GetGhostCharacterIdForLevelBasedOnGender(level).value_or("");
            ride = sheet->Levels->GetGhostRideIdForLevel(level).value_or("");
        }
    }
    // Overrides come after the level's ids so that they win, and each replaces its id only if it
    // yields a value.
    if (sheet && sheet->Settings && sheet->Settings->GetBool("ghost_override_charride_enabled") &&
        Mode() != GameMode::DailyChallenge) {
        if (auto c = sheet->Settings->GetRandomOverrideGhostCharacter()) character = *c;
        if (auto r = sheet->Settings->GetRandomOverrideGhostRide()) ride = *r;
    }
    if (character.empty() || ride.empty()) {
        LoadedWithoutRecording("Unable to get identifiers");
        return;
    }
    InitByIds(character, ride);
    // Each load makes a new vector. GetPositionForGameTime recognises a recording by its shared
    // ownership and size, so refilling the old vector with as many samples would let its search
    // resume at a stale index.
    auto samples = std::make_shared<std::vector<RecordObject>>();
    samples->reserve(container->recordingArray.size());
    for (const RecordObjectBinary& s : container->recordingArray) samples->emplace_back(s);
    cachedRecording = samples;
    loadedRecording = samples;
    maxLoadedRecordingIndexNr = static_cast<int>(samples->size()) - 1;
    if (!samples->empty()) lastRecordObj = samples->back();
}

void GhostPlayer::InitByIds(const std::string& characterId, const std::string& rideId) {
    ResourceLoader* loader = ResourceLoader::Instance();
    characterIdentifier = characterId;
    rideIdentifier = rideId;
    if (!loader) {
        LoadedWithoutRecording("No resource loader for the ghost's models");
        return;
    }
    eng::Ref<GhostPlayer> self(this);
    loader->Load<CharacterScriptable>("Player/Characters/" + characterId,
                                      [self](const std::shared_ptr<CharacterScriptable>& data) {
                                          if (GhostPlayer* g = self.Get()) g->OnCharacterLoaded(data, false);
                                      });
    // The ride is requested one frame after the character. The lambda captures nothing and takes
    // its values as parameters, because a coroutine keeps its parameters in its frame while
    // captures would die with the temporary lambda at the first suspension. The loader and the
    // ghost are checked again after the wait.
    StartRoutine([](eng::Ref<GhostPlayer> self, std::string path) -> eng::Routine {
        co_await eng::NextFrame{};
        ResourceLoader* l = ResourceLoader::Instance();
        if (!self || !l) co_return;
        l->Load<eng::TemplateAsset>(path, [self](const std::shared_ptr<eng::TemplateAsset>& ride) {
            if (GhostPlayer* g = self.Get()) g->OnRideLoaded(ride, false);
        });
    }(self, "Player/Rides/" + rideId));
}

// A null asset is retried once with the fallback id from the settings; the flag stops a missing
// fallback from asking for itself again and again. An asset that loads but has no Template goes
// straight to the failure below.
void GhostPlayer::OnCharacterLoaded(std::shared_ptr<CharacterScriptable> data, bool isFallback) {
    if (!data && !isFallback) {
        std::string fallback = Setting("fallback_character_identifier");
        eng::Log::Warn(kSrc, "No character '" + characterIdentifier + "' for the ghost; loading '" + fallback + "'");
        eng::Ref<GhostPlayer> self(this);
        ResourceLoader::Instance()->Load<CharacterScriptable>(
            "Player/Characters/" + fallback, [self](const std::shared_ptr<CharacterScriptable>& d) {
                if (GhostPlayer* g = self.Get()) g->OnCharacterLoaded(d, true);
            });
        return;
    }
    if (!data || !data->Template) {
        LoadedWithoutRecording("Neither the ghost's character nor the fallback character could be loaded");
        return;
    }
    eng::Engine* engine = eng::Engine::Get();
    // An instance built from the same template is kept and initialised again; one from another
    // template is destroyed and cleared so that the next block builds a new one.
    if (CharInstance && CharInstance->CharData && CharInstance->CharData->Template != data->Template) {
        engine->Destroy(CharInstance->gameObject());
        CharInstance = nullptr;
    }
    if (!CharInstance) {
        eng::SceneObject* o = eng::Templates::Instantiate(*data->Template, nullptr, false);
        CharInstance = o ? o->GetComponent<Character>() : nullptr;
        if (o && !CharInstance) engine->Destroy(o);
    }
    if (!CharInstance) {
        LoadedWithoutRecording("The ghost's character template has no Character");
        return;
    }
    CharInstance->Init(data);
    CharInstance->transform()->SetParent(characterContainer_.Get(), false);
    // The character is already in place, so null templates make this run do only the shared setup
    // and the joining with the ride.
    StartRoutine(InternalInit(nullptr, nullptr));
}

// Same single retry as for the character, but the ride is instantiated inside InternalInit, which
// gets the template.
void GhostPlayer::OnRideLoaded(std::shared_ptr<eng::TemplateAsset> ride, bool isFallback) {
    if (!ride && !isFallback) {
        std::string fallback = Setting("fallback_ride_identifier");
        eng::Log::Warn(kSrc, "No ride '" + rideIdentifier + "' for the ghost; loading '" + fallback + "'");
        eng::Ref<GhostPlayer> self(this);
        ResourceLoader::Instance()->Load<eng::TemplateAsset>("Player/Rides/" + fallback,
                                                             [self](const std::shared_ptr<eng::TemplateAsset>& r) {
                                                                 if (GhostPlayer* g = self.Get()) g->OnRideLoaded(r, true);
                                                             });
        return;
    }
    if (!ride) {
        LoadedWithoutRecording("Neither the ghost's ride nor the fallback ride could be loaded");
        return;
    }
    StartRoutine(InternalInit(nullptr, std::move(ride)));
}

void GhostPlayer::Init(std::shared_ptr<eng::TemplateAsset> characterTemplate, std::shared_ptr<eng::TemplateAsset> rideTemplate) {
    StartRoutine(InternalInit(std::move(characterTemplate), std::move(rideTemplate)));
}

// Runs separately for the character and for the ride, in whichever order they arrive. A run that
// ends while the other model is missing skips the joining block and leaves didFinishLoading alone;
// the later run finds both and completes it. A null template leaves the model of that kind
// untouched.
eng::Routine GhostPlayer::InternalInit(std::shared_ptr<eng::TemplateAsset> characterTemplate,
                                       std::shared_ptr<eng::TemplateAsset> rideTemplate) {
    eng::Engine* engine = eng::Engine::Get();
    const bool observing = IsObservingGhost();
    // The fade lies between 0.5 and 1, so -1 matches no fade and the next Update writes it to the
    // new materials.
    lastSetAlpha = -1.0f;
    bool newModel = false;
    if (characterTemplate) {
        if (CharInstance) engine->Destroy(CharInstance->gameObject());
        eng::SceneObject* o = eng::Templates::Instantiate(*characterTemplate, nullptr, false);
        CharInstance = o ? o->GetComponent<Character>() : nullptr;
        if (CharInstance) {
            CharInstance->transform()->SetParent(characterContainer_.Get(), false);
            CharInstance->SetEnabled(false);
            newModel = true;
        }
    }
    // The wait puts the two instantiations into different frames when both templates are given.
    co_await eng::NextFrame{};
    if (rideTemplate) {
        if (RideInstance_) engine->Destroy(RideInstance_->gameObject());
        eng::SceneObject* o = eng::Templates::Instantiate(*rideTemplate, rideContainer.Get(), false);
        RideInstance_ = o ? o->GetComponent<Ride>() : nullptr;
        if (o && !RideInstance_) engine->Destroy(o);
        if (RideInstance_) {
            RideInstance_->SetEnabled(false);
            newModel = true;
        }
    }
    // An observed ghost is left out and keeps its colliders and bodies as the template has them.
    if (newModel && !observing && RideInstance_) {
        // A ghost's ride must push nothing: its bodies only follow the recording.
        for (eng::Collider* c : RideInstance_->gameObject()->GetComponentsInChildren<eng::Collider>(true)) c->SetEnabled(false);
        for (eng::Rigidbody* b : RideInstance_->gameObject()->GetComponentsInChildren<eng::Rigidbody>(true)) b->Sleep();
    }
    co_await eng::NextFrame{};
    if (observing) {
        if (destructibleCollider) destructibleCollider->SetEnabled(true);
    } else {
        // The whole hierarchy goes to the Ghost layer first and the trigger gets its own layer
        // after. In the other order the recursive call would overwrite the layer of a trigger
        // below this object.
        Extensions::SetLayerRecursively(gameObject(), eng::LayerMask::NameToLayer("Ghost"));
        if (GhostPlayerTrigger* t = ghostPlayerTrigger.Get()) t->SetLayer(VeloraHash::LAYER_OBSTACLE);
        if (destructibleCollider) destructibleCollider->SetEnabled(false);
    }
    if (CharInstance && RideInstance_) {
        CharInstance->RideIK = RideInstance_->GetComponent<RideIKController>();
        CharInstance->Player = this;
        CharInstance->InitIK();
        CharInstance->IsAlive = true;
        CharInstance->IsInvincible = true;
        auto sheet = GameController::DataSheet();
        if (sheet && sheet->Characters && sheet->Characters->IsCompatibleWithGhostShader(characterIdentifier))
            GiveGhostShader(CharInstance->gameObject());
        if (sheet && sheet->Rides && sheet->Rides->IsCompatibleWithGhostShader(rideIdentifier))
            GiveGhostShader(RideInstance_->gameObject());
        // An observed ghost's ride camera is switched on and handed to the main camera; a rival's
        // is switched off. The character's own following camera goes off in both cases.
        if (eng::Camera* cam = RideInstance_->FollowingCamera.Get()) {
            LevelManager* level = Level();
            if (observing) {
                cam->gameObject()->SetActive(true);
                if (level && level->MainCamera) level->MainCamera->SetCamera(cam, 0.0f, MainCamera::FadeCurve::Smooth);
            } else {
                cam->gameObject()->SetActive(false);
            }
        }
        if (CharInstance->FollowingCamera) CharInstance->FollowingCamera->gameObject()->SetActive(false);
        didFinishLoading = true;
    }
}

// Switches the model's materials to the ghost shader. Only renderers with at least one switched
// material join ghostRenderers, the list whose fade Update writes.
void GhostPlayer::GiveGhostShader(eng::SceneObject* model) {
    std::vector<eng::Renderer*> renderers;
    for (eng::MeshRenderer* r : model->GetComponentsInChildren<eng::MeshRenderer>(true)) renderers.push_back(r);
    for (eng::SkinnedMeshRenderer* r : model->GetComponentsInChildren<eng::SkinnedMeshRenderer>(true)) renderers.push_back(r);
    for (eng::Renderer* r : renderers) {
        bool taken = false;
        for (const auto& m : r->GetMaterials()) {
            // The test matches only at the start of the name: "NULL_a" keeps its shader, "a_NULL"
            // is switched.
            if (!m || m->name.rfind("NULL", 0) == 0) continue;
            m->shader = ghostShader;
            taken = true;
        }
        if (taken) ghostRenderers.emplace_back(r);
    }
}

// ------------------------------------------------------------------------------------ playback

void GhostPlayer::PlayRecording() {
    // A call made before the samples have arrived does nothing and is not remembered, so it has to
    // come after loading.
    if (loadedRecording && !loadedRecording->empty() && !isPlaying) isPlaying = true;
}

// Update calls this on every frame up to 0.1 s of game time, so it must stay harmless when
// repeated. It leaves isPlaying alone: after a finished end slide, PlayRecording is needed to move
// the ghost again.
void GhostPlayer::ResetGhost() {
    timeOffset = 0.5f;
    timeOffsetCooldown = 0.01f;
    timeOffsetStrength = initialStrength;
    didStart = false;
    didFinishGhost = false;
    if (GhostPlayerTrigger* t = ghostPlayerTrigger.Get()) t->SetCollider(false);
    furthestDistance = 0.0f;
    if (ghostBreakRoutine) StopRoutine(ghostBreakRoutine);
    ghostBreakRoutine = eng::RoutineHandle();
    // A knock-away still running would fight the replay from the start.
    if (deathRoutine) StopRoutine(deathRoutine);
    deathRoutine = eng::RoutineHandle();
    RejoinPhysics();
    endSlideStarted = false;
    // Below every playback time, so UpdatePosition accepts the start pose again although a later
    // one was shown.
    lastGameTime = -1.0f;
}

// Needs a non-empty recording, or the last index would wrap around. At the end it returns the last
// sample itself, which UpdatePosition recognises by its address; otherwise it returns
// cachedRecordObj, which the next call overwrites. With timestamps 0, 0.5 and 1.0, time 0.75 stops
// at index 1 and blends halfway; a later search for 0.9 starts there, while one for 0.4 starts
// from 0.
const RecordObject& GhostPlayer::GetPositionForGameTime(float gameTime) {
    const std::vector<RecordObject>& r = *loadedRecording;
    const size_t last = r.size() - 1;
    // The first sample whose successor lies after the time. The playback time grows frame by frame,
    // so a search from the start would pass again every sample the last one passed: it starts where
    // that one ended when none of the passed timestamps lies after this time (in any order of them).
    size_t i = 0;
    float passed = -std::numeric_limits<float>::infinity();
    // Neither pointer ordering before the other means that both share one control block. The weak
    // pointer keeps that block alive, so a new recording cannot pass for a freed one at the same
    // address.
    const bool sameRecording = !searchedRecording_.expired() && !searchedRecording_.owner_before(loadedRecording) &&
                               !loadedRecording.owner_before(searchedRecording_) && searchedSize_ == r.size();
    if (sameRecording && searchFrom_ <= last && gameTime >= searchPassed_) {
        i = searchFrom_;
        passed = searchPassed_;
    }
    for (;; ++i) {
        if (i == last || gameTime < r[i + 1].timestamp) break;
        if (r[i + 1].timestamp > passed) passed = r[i + 1].timestamp;
    }
    searchedRecording_ = loadedRecording;
    searchedSize_ = r.size();
    searchFrom_ = i;
    searchPassed_ = passed;
    if (i == last) return r[last];
    float span = r[i + 1].timestamp - r[i].timestamp;
    // Equal or falling timestamps give no usable span, so the earlier sample is taken and nothing
    // is divided by zero. The clamp holds the first pose for times before the first sample.
    float f = span > 0.0f ? std::clamp((gameTime - r[i].timestamp) / span, 0.0f, 1.0f) : 0.0f;
    cachedRecordObj.position = eng::Vec::Lerp(r[i].position, r[i + 1].position, f);
    cachedRecordObj.rotation = eng::Quat::Lerp(r[i].rotation, r[i + 1].rotation, f);
    cachedRecordObj.timestamp = gameTime;
    return cachedRecordObj;
}

void GhostPlayer::CalculateVelocity() {
    newpos = transform()->position();
    float dt = eng::Time::deltaTime();
    // A frame of zero length keeps the previous velocity instead of dividing by zero.
    if (dt > 0.0f) Velocity = (newpos - oldpos) / dt;
    oldpos = newpos;
}

// The collider's state doubles as the sign that the waiting ghost has not been hit; without a
// trigger it counts as unarmed.
bool GhostPlayer::TriggerArmed() const {
    GhostPlayerTrigger* t = ghostPlayerTrigger.Get();
    return t && t->GetColliderState();
}

void GhostPlayer::UpdatePosition() {
    if (!isPlaying || !loadedRecording || loadedRecording->empty()) return;
    if (!didFinishGhost) {
        if (ghostBreakRoutine) StopRoutine(ghostBreakRoutine);
        ghostBreakRoutine = eng::RoutineHandle();
        endSlideStarted = false;
        // Until the start the ghost holds the pose at 0.5 s, the game time at which Update sets
        // didStart, so playback begins without a jump.
        float t = didStart ? calculatedTime : 0.5f;
        // The replay does not run backwards. If the time shift pulls the time from 10.00 to 9.98,
        // the ghost keeps its pose until the time passes 10.00 again.
        if (lastGameTime >= t) return;
        lastGameTime = t;
        const RecordObject& s = GetPositionForGameTime(t);
        // An all-zero rotation (an empty sample) has no direction: the ghost then keeps upright.
        eng::Quaternion rot = eng::Quat::Dot(s.rotation, s.rotation) > 1e-12f ? eng::Quat::Normalize(s.rotation)
                                                                              : eng::Quat::Identity();
        transform()->SetPositionAndRotation(s.position, rot);
        CalculateVelocity();
        // Half a unit up minus a tenth of the velocity: at 10 units per second along x this is
        // (-1, 0.5, 0), so the vector leans against the motion.
        eng::Vector3 flame = eng::Vector3(0.0f, 1.0f, 0.0f) * 0.5f - Velocity * 0.1f;
        eng::Shader::SetGlobalVector("_UniversalFlame", eng::Vector4(flame, 0.0f));
        if (IsObservingGhost() && TrackManager::Exists()) TrackManager::Instance()->EndlessUpdate(transform()->position());
        // Distance counts along x only and does not fall before the reset, even if the ghost turns
        // back.
        furthestDistance = std::max(furthestDistance, transform()->position().x);
        // Only a time at or past the end yields the stored last sample, so comparing addresses is
        // enough. The trigger is armed here, a frame before the slide starts, because the slide's
        // loop stops as soon as it finds the trigger unarmed.
        if (&s == &loadedRecording->back()) {
            didFinishGhost = true;
            if (GhostPlayerTrigger* tr = ghostPlayerTrigger.Get()) tr->SetCollider(true);
        }
    } else if (!endSlideStarted) {
        // isPlaying stays true during the slide, so this branch is reached on every frame; the
        // flag lets the routine start once.
        endSlideStarted = true;
        ghostBreakRoutine = StartRoutine(PlayGhostDeathRoutine());
    }
}

// The pose is applied before the time shift is updated, so it uses the calculatedTime of the
// previous frame. A paused frame changes nothing.
void GhostPlayer::Update() {
    if (GameController::IsPaused()) return;
    UpdatePosition();
    if (!didFinishLoading) return;
    LevelManager* level = Level();
    PhysicalPlayer* rider = level ? level->PhysicalPlayer.Get() : nullptr;
    // Positive x means the ghost is ahead. Without a rider the difference is zero, which gives the
    // faintest fade and no change of strength.
    eng::Vector3 d = transform()->position() - (rider ? rider->transform()->position() : transform()->position());
    float d2 = eng::Vec::Dot(d, d);
    // The fade is 0.5 when ghost and rider overlap, 0.75 at a distance of 1 and about 0.999 at 3.
    // An observed or finished ghost is fully opaque at 1.
    float fade = IsObservingGhost() || didFinishGhost ? 1.0f : (1.0f - std::pow(2.0f, -d2) + 1.0f) * 0.5f;
    if (fade != lastSetAlpha) {
        lastSetAlpha = fade;
        // Named once: the fade changes nearly every frame, on every material of the ghost.
        static const std::string kGhostFade = "_GhostFade";
        // Kept entries match ghostRenderers by index, so the list is resized with it before use.
        fadedMaterials_.resize(ghostRenderers.size());
        for (size_t k = 0; k < ghostRenderers.size(); ++k) {
            eng::Renderer* r = ghostRenderers[k].Get();
            if (!r) continue;
            // The kept copies stay alive here, so equal pointers are the same materials.
            FadedMaterials& kept = fadedMaterials_[k];
            const auto& now = r->sharedMaterials();
            if (kept.renderer != r || !std::equal(now.begin(), now.end(), kept.materials.begin(), kept.materials.end())) {
                kept.renderer = r;
                kept.materials = r->GetMaterials();
            }
            for (const auto& m : kept.materials)
                if (m) m->SetFloat(kGhostFade, fade);
        }
    }
    float gameTime = level ? level->GameTime() : 0.0f;
    // Game time back near zero is how a restart is noticed, without a call from outside. With no
    // level the time is 0 and the ghost is reset on every frame.
    if (gameTime <= 0.1f) ResetGhost();
    if (didFinishGhost) return;
    if (!didStart && gameTime >= 0.5f) {
        // Drops the 0.5 of the reset and whatever was added while waiting, so the replay starts
        // level with the game time.
        timeOffset = 0.0f;
        didStart = true;
    }
    float dt = eng::Time::deltaTime();
    // The shift is adjusted only once the cooldown is below zero. With frames of 0.02 s it goes
    // from 0.01 to -0.01, then the next frame adjusts and sets it back, so every second frame
    // counts.
    if (timeOffsetCooldown < 0.0f) {
        // Within 3 units the strength stays as it is, though the offset below still moves with it.
        if (d2 > 9.0f) {
            // A ghost behind gains strength by 0.02 per adjustment and one ahead loses 0.05. The
            // first adjustment after a change of sides only flips the state. Positive strength
            // moves the playback time forward and lets the ghost catch up.
            if (d.x < 0.0f) {
                if (timeOffsetState) timeOffsetState = false;
                else timeOffsetStrength += timeOffsetStrengthRatePlus;
            } else {
                if (timeOffsetState) timeOffsetStrength -= timeOffsetStrengthRateMinus;
                else timeOffsetState = true;
            }
            timeOffsetStrength = std::clamp(timeOffsetStrength, -timeOffsetStrengthMax, timeOffsetStrengthMax);
        }
        // At the full strength of 5 and a frame of 0.02 s, one adjustment shifts the playback by
        // 0.1 * 5 * 0.02 = 0.01 s.
        timeOffset += timeOffsetValuePerUpdate * timeOffsetStrength * dt;
        timeOffsetCooldown = timeOffsetRate;
    } else {
        timeOffsetCooldown -= dt;
    }
    calculatedTime = gameTime + timeOffset;
}

// Slides the ghost along x from its final pose for up to one second, following ghostBreakCurve
// sampled into a table. It ends early once the trigger is disarmed, so it does not write positions
// against the knock-away.
eng::Routine GhostPlayer::PlayGhostDeathRoutine() {
    eng::Vector3 finish = transform()->position();
    std::array<eng::Vector3, kCurveSamples> offsets;
    for (int i = 0; i < kCurveSamples; ++i)
        offsets[static_cast<size_t>(i)] = eng::Vector3(ghostBreakCurve.Evaluate(static_cast<float>(i) / kCurveSamples), 0.0f, 0.0f);
    float elapsed = 0.0f;
    while (elapsed < 1.0f && TriggerArmed()) {
        // Near the end the rounding reaches the table's size: 0.999 s gives 299.7, rounded to 300,
        // which the limit brings back to 299.
        int index = std::min(eng::Mathf::RoundToInt(kCurveSamples * elapsed / 1.0f), kCurveSamples - 1);
        transform()->SetPosition(finish + offsets[static_cast<size_t>(index)]);
        elapsed += eng::Time::deltaTime();
        co_await eng::NextFrame{};
    }
    // With isPlaying off, UpdatePosition returns at once and leaves the ghost where the slide or
    // the knock-away puts it.
    isPlaying = false;
    ghostBreakRoutine = eng::RoutineHandle();
    // The handle is already cleared and the callback copied, so the callback may reset the ghost
    // or replace OnDidFinishGhost without stopping or destroying what is running.
    auto done = OnDidFinishGhost;
    if (done) done();
}

// A knocked-away ghost flies wherever its drawn curve takes it. Out of the physics world it cannot
// touch the race: the world's extent, which sets where an unlimited ray ends and so the last bits
// of the rider's track hits, would otherwise follow the draw, and a race would not repeat.
void GhostPlayer::LeavePhysics() {
    // Only parts still enabled are switched off and noted, so RejoinPhysics does not wake the ride
    // colliders that InternalInit disabled, and a second knock-away adds nothing twice.
    for (eng::Rigidbody* b : gameObject()->GetComponentsInChildren<eng::Rigidbody>(true))
        if (b->enabled()) {
            b->SetEnabled(false);
            leftPhysics.emplace_back(b);
        }
    for (eng::Collider* c : gameObject()->GetComponentsInChildren<eng::Collider>(true))
        if (c->enabled()) {
            c->SetEnabled(false);
            leftPhysics.emplace_back(c);
        }
}

void GhostPlayer::RejoinPhysics() {
    for (auto& ref : leftPhysics)
        if (eng::Component* c = ref.Get()) c->SetEnabled(true);
    // Emptying the list makes the repeated calls from ResetGhost do nothing.
    leftPhysics.clear();
}

void GhostPlayer::TriggerDeath() {
    if (ghostDeathCurves.empty()) return;
    if (!IsObservingGhost()) LeavePhysics();
    // Every knock-away the template lists can play.
    int index = eng::Random::Range(0, static_cast<int32_t>(ghostDeathCurves.size()));
    // A new knock-away replaces a running one, since two would both write the position.
    if (deathRoutine) StopRoutine(deathRoutine);
    deathRoutine = StartRoutine(PlayCurves(ghostDeathCurves[static_cast<size_t>(index)]));
}

// Moves the ghost for two seconds along offsets from where it was hit. The curves are taken by
// value because the routine outlives the call. At 0.5 s the index is 299 * 0.25 = 74.75, rounded
// to 75, the sample taken at curve time 0.25.
eng::Routine GhostPlayer::PlayCurves(DeathCurves curves) {
    eng::Vector3 start = transform()->position();
    std::array<eng::Vector3, kCurveSamples> offsets;
    for (int i = 0; i < kCurveSamples; ++i) {
        float t = static_cast<float>(i) / kCurveSamples;
        offsets[static_cast<size_t>(i)] = eng::Vector3(curves.posX.Evaluate(t), curves.posY.Evaluate(t), curves.posZ.Evaluate(t));
    }
    float elapsed = 0.0f;
    while (elapsed < 2.0f) {
        int index = std::min(eng::Mathf::RoundToInt((kCurveSamples - 1) * elapsed / 2.0f), kCurveSamples - 1);
        transform()->SetPosition(start + offsets[static_cast<size_t>(index)]);
        elapsed += eng::Time::deltaTime();
        co_await eng::NextFrame{};
    }
    deathRoutine = eng::RoutineHandle();
}

// The models go first and the ghost's own object last, since this component belongs to it.
void GhostPlayer::Cleanup() {
    eng::Engine* engine = eng::Engine::Get();
    if (RideInstance_) engine->Destroy(RideInstance_->gameObject());
    if (CharInstance) engine->Destroy(CharInstance->gameObject());
    engine->Destroy(gameObject());
}

// ------------------------------------------------------------------------------------- trigger

void GhostPlayerTrigger::SetCollider(bool enabled) {
    if (eng::Collider* c = ghostCollider.Get()) c->SetEnabled(enabled);
}

bool GhostPlayerTrigger::GetColliderState() const {
    eng::Collider* c = ghostCollider.Get();
    return c && c->enabled();
}

void GhostPlayerTrigger::SetLayer(int layer) {
    if (eng::Collider* c = ghostCollider.Get()) c->gameObject()->SetLayer(layer);
}

// The search starts at the body's object and goes up through its parents, so any collider attached
// to the rider's body counts.
void GhostPlayerTrigger::OnTriggerEnter(eng::Collider* other) {
    if (!other || !GetColliderState()) return;
    eng::Rigidbody* body = other->attachedRigidbody();
    eng::SceneObject* o = body ? body->gameObject() : other->gameObject();
    if (!o || !o->GetComponentInParent<PhysicalPlayer>(true)) return;
    // Disarming comes first: it ends the slide, lets further rider colliders pass without a second
    // knock, and keeps this collider out of the parts that LeavePhysics notes for switching on
    // again.
    SetCollider(false);
    if (GhostPlayer* g = ghostPlayer.Get()) g->TriggerDeath();
}

// Some registered names differ from their fields, such as "Rigidbody" for Rigidbody_, because the
// plain name is taken by an accessor. Template values are bound by the registered name, so a field
// can be renamed but its string has to stay.
ENG_REFLECT {
    eng::Reflect<GhostPlayer::DeathCurves>("GhostPlayer.DeathCurves")
        .Field("posX", &GhostPlayer::DeathCurves::posX)
        .Field("posY", &GhostPlayer::DeathCurves::posY)
        .Field("posZ", &GhostPlayer::DeathCurves::posZ);
    eng::Reflect<GhostPlayer>("GhostPlayer")
        .Field("FurthestDistance", &GhostPlayer::furthestDistance)
        .Field("characterContainer", &GhostPlayer::characterContainer_)
        .Field("rideContainer", &GhostPlayer::rideContainer)
        .Field("Rigidbody", &GhostPlayer::Rigidbody_)
        .Field("SpringDynamics", &GhostPlayer::SpringDynamics_)
        .Field("ghostShader", &GhostPlayer::ghostShader)
        .Field("destructibleCollider", &GhostPlayer::destructibleCollider)
        .Field("ghostBreakCurve", &GhostPlayer::ghostBreakCurve)
        .Field("ghostPlayerTrigger", &GhostPlayer::ghostPlayerTrigger)
        .Field("ghostDeathCurves", &GhostPlayer::ghostDeathCurves);
    eng::Reflect<GhostPlayerTrigger>("GhostPlayerTrigger")
        .Field("ghostCollider", &GhostPlayerTrigger::ghostCollider)
        .Field("ghostPlayer", &GhostPlayerTrigger::ghostPlayer);
}
