/*
 * Builds a rider from a character and a ride that arrive separately, in either order. InitByIds
 * requests both by path; each load callback tries the fallback once if nothing came, then runs
 * InternalInit for its own piece. InternalInit ends with the wiring that needs both pieces, behind
 * a check for both instances, so the run that finds the second piece in place completes the
 * seating. The rest switches the shield, the collision between the two layers, and the teardown.
 */
#include "race/rider/Player.h"

#include "app/LoadSceneLoader.h"
#include "app/MGSceneManager.h"
#include "app/ResourceLoader.h"
#include "app/VeloraHash.h"
#include "data/DataSettingsModel.h"
#include "data/ParsedDataSheet.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "race/rider/Character.h"
#include "race/rider/CharacterScriptable.h"
#include "race/GameController.h"
#include "race/LevelManager.h"
#include "race/camera/MainCamera.h"
#include "race/rider/PhysicalPlayer.h"
#include "race/rider/Ride.h"
#include "race/rider/RideIKController.h"

namespace {
constexpr const char* kSrc = "Player";
}

// An absent sheet, settings table or key gives empty text rather than an error, so the callers
// need no check of their own.
std::string Player::Fallback(const char* settingKey) {
    auto sheet = GameController::DataSheet();
    if (!sheet || !sheet->Settings) return "";
    return sheet->Settings->Get(settingKey).value_or("");
}

void Player::Start() {
    // The flag is only ever raised here, never lowered, so a value set before Start survives.
    // InternalInit reads it to choose the camera.
    if (MGSceneManager::IsActiveScene("MainMenu") || MGSceneManager::IsActiveScene("LaunchScene")) IsMenuPlayer_ = true;
    // Back from a race the menu's scenes load beside the loading screen, and "MainMenu" becomes the
    // active scene only once all of them are in: a rider starting meanwhile is the menu's all the same.
    LoadSceneLoader* loader = LoadSceneLoader::ActiveLoadSceneLoader.Get();
    // The list is tested for emptiness before front(), which is undefined on an empty container.
    // Only the first scene in the list is compared.
    if (LoadSceneLoader::IsLoading && loader && !loader->ScenesToLoad().empty() &&
        loader->ScenesToLoad().front() == "MainMenu")
        IsMenuPlayer_ = true;
}

// The flag lives on the character and is written by SetShieldEnabled, so a rider without a
// character counts as vulnerable.
bool Player::IsInvincible() const { return CharInstance && CharInstance->IsInvincible; }

eng::Rigidbody* Player::Rigidbody() const { return PhysicalPlayer ? PhysicalPlayer->Rigidbody.Get() : nullptr; }

// The two requests are independent, and neither waits for the other. An identifier "RI_Tube" asks
// for "Player/Rides/RI_Tube".
void Player::InitByIds(const std::string& characterIdentifier, const std::string& rideIdentifier) {
    ResourceLoader* loader = ResourceLoader::Instance();
    if (!loader) return;
    // The callbacks capture this reference instead of a raw pointer and test it again on arrival,
    // since the rider may be gone by the time a load finishes.
    eng::Ref<Player> self(this);
    if (!characterIdentifier.empty())
        loader->Load<CharacterScriptable>("Player/Characters/" + characterIdentifier,
                                          [self](const std::shared_ptr<CharacterScriptable>& data) {
                                              if (Player* p = self.Get()) p->OnCharacterLoaded(data, false);
                                          });
    if (!rideIdentifier.empty())
        loader->Load<eng::TemplateAsset>("Player/Rides/" + rideIdentifier,
                                         [self](const std::shared_ptr<eng::TemplateAsset>& ride) {
                                             if (Player* p = self.Get()) p->OnRideLoaded(ride, false);
                                         });
}

// isFallback stops the retry from looping: a first null loads the fallback and returns, and a
// second null is reported as a failure.
void Player::OnCharacterLoaded(std::shared_ptr<CharacterScriptable> data, bool isFallback) {
    if (!data && !isFallback) {
        std::string fallback = Fallback("fallback_character_identifier");
        eng::Log::Warn(kSrc, "No character data; loading the fallback character '" + fallback + "'");
        eng::Ref<Player> self(this);
        ResourceLoader::Instance()->Load<CharacterScriptable>(
            "Player/Characters/" + fallback, [self](const std::shared_ptr<CharacterScriptable>& d) {
                if (Player* p = self.Get()) p->OnCharacterLoaded(d, true);
            });
        return;
    }
    if (!data) {
        eng::Log::Error(kSrc, "Neither the character nor the fallback character could be loaded");
        // Nothing in this class clears the flag again, so one failed piece marks the rider for
        // good. The null data still goes on to InitializeCharacter, which skips the building but
        // starts InternalInit.
        assemblyFailed = true;
    }
    InitializeCharacter(std::move(data));
}

void Player::InitializeCharacter(std::shared_ptr<CharacterScriptable> data) {
    if (data && data->Template) {
        // A character already built from the same template is kept and only initialised again with
        // the new data. One built from another template is replaced.
        if (CharInstance && CharInstance->CharData && CharInstance->CharData->Template != data->Template) {
            eng::Engine::Get()->Destroy(CharInstance->gameObject());
            // Clearing the reference at once makes the next check build the replacement.
            CharInstance = nullptr;
        }
        if (!CharInstance) {
            eng::SceneObject* o = eng::Templates::Instantiate(*data->Template, nullptr, false);
            CharInstance = o ? o->GetComponent<Character>() : nullptr;
            // An object without the Character component is of no use here, so it is destroyed
            // rather than left in the scene.
            if (o && !CharInstance) {
                eng::Log::Error(kSrc, "The character template '" + data->Template->path + "' has no Character");
                eng::Engine::Get()->Destroy(o);
                assemblyFailed = true;
            }
        }
        if (CharInstance) {
            CharInstance->Init(data);
            // Runs for a reused character as well as a new one, so the container and the physics
            // link are set either way.
            CharInstance->transform()->SetParent(characterContainer_.Get(), false);
            if (PhysicalPlayer) PhysicalPlayer->Character = CharInstance.Get();
        }
    } else if (data) {
        eng::Log::Error(kSrc, "The character data '" + data->Name + "' names no template");
        assemblyFailed = true;
    }
    // Both templates are null because the character is already in place; this run only does the
    // wiring at the end of InternalInit.
    StartRoutine(InternalInit(nullptr, nullptr));
}

void Player::OnRideLoaded(std::shared_ptr<eng::TemplateAsset> ride, bool isFallback) {
    if (!ride && !isFallback) {
        std::string fallback = Fallback("fallback_ride_identifier");
        eng::Log::Warn(kSrc, "No ride template; loading the fallback ride '" + fallback + "'");
        eng::Ref<Player> self(this);
        ResourceLoader::Instance()->Load<eng::TemplateAsset>(
            "Player/Rides/" + fallback, [self](const std::shared_ptr<eng::TemplateAsset>& r) {
                if (Player* p = self.Get()) p->OnRideLoaded(r, true);
            });
        return;
    }
    if (!ride) {
        eng::Log::Error(kSrc, "Neither the ride nor the fallback ride could be loaded");
        assemblyFailed = true;
    }
    // Unlike the character, the ride is instantiated inside InternalInit, so its template is
    // handed over. A null one leaves the current ride alone.
    StartRoutine(InternalInit(nullptr, std::move(ride)));
}

// Builds straight from templates, with no fallback and no character data. A null template keeps
// whatever instance that side already has.
void Player::Init(std::shared_ptr<eng::TemplateAsset> characterTemplate, std::shared_ptr<eng::TemplateAsset> rideTemplate) {
    StartRoutine(InternalInit(std::move(characterTemplate), std::move(rideTemplate)));
}

// The templates are taken by value so that the coroutine owns its share of them across the wait
// below; references could dangle by then.
eng::Routine Player::InternalInit(std::shared_ptr<eng::TemplateAsset> characterTemplate,
                                  std::shared_ptr<eng::TemplateAsset> rideTemplate) {
    eng::Engine* engine = eng::Engine::Get();
    if (characterTemplate) {
        if (CharInstance) engine->Destroy(CharInstance->gameObject());
        eng::SceneObject* o = eng::Templates::Instantiate(*characterTemplate, nullptr, false);
        CharInstance = o ? o->GetComponent<Character>() : nullptr;
        if (CharInstance) {
            CharInstance->transform()->SetParent(characterContainer_.Get(), false);
            if (PhysicalPlayer) PhysicalPlayer->Character = CharInstance.Get();
        }
    }
    if (rideTemplate) {
        // This is the routine's only wait. Another run may change the character or the ride
        // meanwhile, so the instances are read from the members afterwards, not remembered from
        // before.
        co_await eng::NextFrame{};
        if (RideInstance) engine->Destroy(RideInstance->gameObject());
        eng::SceneObject* o = eng::Templates::Instantiate(*rideTemplate, rideContainer.Get(), false);
        RideInstance = o ? o->GetComponent<Ride>() : nullptr;
        if (o && !RideInstance) {
            eng::Log::Error(kSrc, "The ride template '" + rideTemplate->path + "' has no Ride");
            engine->Destroy(o);
            assemblyFailed = true;
        }
        if (RideInstance && PhysicalPlayer) PhysicalPlayer->SetRide(RideInstance.Get());
        // A ride that failed to build also switches the bobbing off.
        if (RideBounce) RideBounce->SetEnabled(RideInstance && RideInstance->IsBouncing);
        LevelManager* level = LevelManager::Exists() ? LevelManager::Instance() : nullptr;
        // A preview rider leaves the race camera alone. A menu rider takes the fixed menu camera,
        // and a racing one the ride's own, if it has one.
        if (!PreviewCameraBehaviour && level && level->MainCamera) {
            if (IsMenuPlayer_) {
                level->MainCamera->SetCamera(MenuCamera.Get(), 0.0f, MainCamera::FadeCurve::Smooth);
            } else if (RideInstance && RideInstance->FollowingCamera) {
                RideInstance->FollowingCamera->gameObject()->SetActive(true);
                level->MainCamera->SetCamera(RideInstance->FollowingCamera.Get(), 0.0f, MainCamera::FadeCurve::Smooth);
            }
        }
    }
    // If the character lands first, its run finds no ride and skips this block; the ride's later
    // run then finds both and enters it.
    if (CharInstance && RideInstance) {
        // Without the ride's IK data the character is never placed on its seat.
        CharInstance->RideIK = RideInstance->GetComponent<RideIKController>();
        CharInstance->Player = this;
        if (IsMenuPlayer_) {
            if (RideInstance->FollowingCamera) RideInstance->FollowingCamera->gameObject()->SetActive(false);
            if (CharInstance->FollowingCamera) CharInstance->FollowingCamera->gameObject()->SetActive(false);
        }
        // Comes last, once the character has its IK data and its rider.
        CharInstance->InitIK();
    }
    SetCollisionBetweenCharacterAndRide(false);
}

// The flag and the visuals sit on the character and the collider on the physics object, so each
// half is guarded separately and works without the other.
void Player::SetShieldEnabled(bool enabled) {
    if (CharInstance) {
        CharInstance->IsInvincible = enabled;
        if (CharInstance->ShieldObject) CharInstance->ShieldObject->SetActive(enabled);
    }
    if (PhysicalPlayer && PhysicalPlayer->ShieldCollider) PhysicalPlayer->ShieldCollider->gameObject()->SetActive(enabled);
}

void Player::SetCollisionBetweenCharacterAndRide(bool enabled) {
    // The engine call takes "ignore", hence the negation: enabled = false passes true. It acts on
    // whole layers, so the setting covers every rider's objects on them, not just this one's.
    eng::Physics::IgnoreLayerCollision(VeloraHash::LAYER_RIDE, VeloraHash::LAYER_CHARACTER, !enabled);
}

void Player::Cleanup() {
    SetCollisionBetweenCharacterAndRide(false);
    eng::Engine* engine = eng::Engine::Get();
    if (RideInstance) engine->Destroy(RideInstance->gameObject());
    if (CharInstance) engine->Destroy(CharInstance->gameObject());
    // The rider's own object goes last, because the lines above still read this component's
    // members.
    engine->Destroy(gameObject());
}

// The containers and the spring are registered without the member's trailing underscore. The
// instances and flags are left out, being state built up at run time.
ENG_REFLECT {
    eng::Reflect<Player>("Player")
        .Field("characterContainer", &Player::characterContainer_)
        .Field("rideContainer", &Player::rideContainer)
        .Field("PhysicalPlayer", &Player::PhysicalPlayer)
        .Field("SpringDynamics", &Player::SpringDynamics_)
        .Field("RideBounce", &Player::RideBounce)
        .Field("MenuCamera", &Player::MenuCamera)
        .Field("PreviewCameraBehaviour", &Player::PreviewCameraBehaviour);
}
