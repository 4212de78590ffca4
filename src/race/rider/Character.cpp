/*
 * Moves a rider's character between two states, seated and ragdoll, and loads the data it is
 * dressed with. InitIK starts the ride's pose, the next IK pass samples the anchors in it, and
 * later passes place body, hands and feet on the ride from those samples. OnHitHead switches to
 * the ragdoll through SetAlive and reports the game over. IsAlive ties these together: it gates
 * the IK placement, ignores repeated head hits and makes SetAlive act only on a change. Stats are
 * looked up from the data sheet by level.
 */
#include "race/rider/Character.h"

#include "app/VeloraHash.h"
#include "data/DataCharacterModel.h"
#include "data/DataStatUpgradeModel.h"
#include "data/ParsedDataSheet.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/data/Rounding.h"
#include "engine/mesh/Material.h"
#include "engine/mesh/SkinnedMeshRenderer.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "profile/PlayerData.h"
#include "race/rider/CharacterScriptable.h"
#include "race/GameController.h"
#include "race/LevelManager.h"
#include "race/camera/MainCamera.h"
#include "race/rider/Player.h"
#include "race/rider/RideIKController.h"
#include "race/rider/SkinnedMeshData.h"
#include "race/rider/SpringDynamics.h"

namespace {
constexpr const char* kSrc = "Character";

// The cast relies on IKAnchors being in the order of the goal values, 0 for the left foot to 3 for
// the right hand.
eng::AvatarIKGoal Goal(size_t g) { return static_cast<eng::AvatarIKGoal>(g); }

// An entry of a per-slot list, or zero past its end.
eng::Vector3 Slot(const std::vector<eng::Vector3>& list, size_t i) { return i < list.size() ? list[i] : eng::Vector3(0.0f); }
}  // namespace

void Character::Init(std::shared_ptr<CharacterScriptable> characterData) {
    CharData = std::move(characterData);
    // An empty material list leaves the skin's own materials in place.
    if (CharData && Skin && !CharData->Materials.empty()) Skin->SetSharedMaterials(CharData->Materials);
}

void Character::Awake() {
    if (!animator) animator = GetComponent<eng::Animator>();
    // Entry 0 is skipped and keeps its collision setting until SetAlive, which switches every
    // limb.
    for (size_t i = 1; i < Limbs.size(); ++i)
        if (eng::Rigidbody* limb = Limbs[i].Get()) limb->SetDetectCollisions(false);
    // Start overwrites these levels for a character with no Player above it, once its data row is
    // found.
    UpdateStats();
}

void Character::Start() {
    // A character that does not sit on the player's rider (a ghost's) takes its own identifier's
    // starting levels, never the player's upgrades of another character.
    if (gameObject()->GetComponentInParent<::Player>(true)) return;
    auto sheet = GameController::DataSheet();
    // The object's name serves as the identifier when none is set, so it then has to match a row
    // of the sheet.
    std::string id = Identifier.empty() ? gameObject()->name() : Identifier;
    const DataCharacter* row = sheet && sheet->Characters ? sheet->Characters->GetCharacterByIdentifier(id) : nullptr;
    if (row) ApplyStatLevels(row->startingStatOne, row->startingStatTwo);
}

void Character::UpdateStats() {
    ::PlayerData* p = GameController::PlayerData();
    auto sheet = GameController::DataSheet();
    if (!p || !sheet) {
        eng::Log::Warn(kSrc, "PlayerData == null || DataSheet == null");
        return;
    }
    const std::string& id = p->CharacterSkinSelections.GetSelectedIdentifier();
    ApplyStatLevels(p->CharacterUnlocks.RetrieveStatLevelForCharacter(id, 1),
                    p->CharacterUnlocks.RetrieveStatLevelForCharacter(id, 2));
}

void Character::ApplyStatLevels(int levelOne, int levelTwo) {
    auto sheet = GameController::DataSheet();
    if (!sheet || !sheet->StatUpgrades) return;
    const DataStatUpgrade* one = sheet->StatUpgrades->GetStatUpgradeForLevel(levelOne);
    const DataStatUpgrade* two = sheet->StatUpgrades->GetStatUpgradeForLevel(levelTwo);
    // Every lookup is checked before the first assignment, so a missing level or effect leaves all
    // three stats as they were rather than half updated.
    if (!one || !two) return;
    const DataStatUpgrade::StatEffect* balance = one->GetStatEffect(true, 1);
    const DataStatUpgrade::StatEffect* boost = two->GetStatEffect(true, 2);
    if (!balance || !boost) return;
    // Stat one supplies Balance; stat two supplies both Boost and the chain limit, from the two
    // values of one effect.
    Balance = eng::Num::RoundToInt(balance->value1);
    Boost = eng::Num::RoundToInt(boost->value1);
    MaxBoostChain = eng::Num::RoundToInt(boost->value2);
}

void Character::InitIK() {
    IsIKInitializing = true;
    IsReadyForIKSampling = false;
    eng::Animator* a = animator ? animator.Get() : GetComponent<eng::Animator>();
    // Sampling is allowed only once the pose is playing. Without a ride or an animator the flag
    // stays false and initialization remains open, so InitIK has to run again after RideIK is
    // assigned.
    if (RideIK && a) {
        a->Play(RideIKController::GetCharacterPoseFromEnum(RideIK->Pose), 0, 0.0f);
        IsReadyForIKSampling = true;
    }
}

void Character::SetIK(bool on) {
    eng::Animator* a = animator.Get();
    if (!a) return;
    for (size_t g = 0; g < 4 && g < IKAnchors.size(); ++g) {
        // Goals without an anchor keep whatever weight they have.
        if (!IKAnchors[g]) continue;
        a->SetIKPositionWeight(Goal(g), on ? 1.0f : 0.0f);
        a->SetIKRotationWeight(Goal(g), on ? 1.0f : 0.0f);
    }
}

void Character::OnAnimatorIK(int) {
    eng::Animator* a = animator.Get();
    if (!a) return;
    eng::Transform* self = transform();
    eng::Quaternion invSelf = eng::Quat::Inverse(self->rotation());
    if (IsIKInitializing) {
        // The body pose is stored relative to the character, so it can be replayed wherever the
        // ride goes.
        OriginalPosition = self->InverseTransformPoint(a->bodyPosition());
        OriginalRotation = invSelf * a->bodyRotation();
        SetIK(false);
        if (IsReadyForIKSampling) {
            for (size_t g = 0; g < 4 && g < IKAnchors.size(); ++g) {
                eng::Transform* anchor = IKAnchors[g].Get();
                if (!anchor) continue;
                // Stored in the character's space, while the placement below reads them as offsets
                // in the ride's space; the seat therefore has to line up with the ride's origin
                // for the pose to fit.
                IKPositions[g] = self->InverseTransformPoint(anchor->position());
                IKRotations[g] = invSelf * anchor->rotation();
            }
            IsIKInitializing = false;
        }
    }
    RideIKController* rideIK = RideIK.Get();
    // Sampling above still happens for a character that is not alive; only the placement is
    // skipped.
    if (!IsAlive || !rideIK) return;
    bool male = CharData && CharData->BodyType == BodyType::Male;
    // The ride's lists hold the male entries after the others. The left hand, goal 2, uses slot 6
    // for a male and slot 2 for any other body type, and the body entry is 1 or 0.
    size_t b = male ? 1 : 0, o = male ? 4 : 0;
    IPlayer* rider = Player.Get();
    eng::Transform* ride = rideIK->transform();
    eng::Matrix4x4 rideToWorld = ride->localToWorldMatrix();
    eng::Vector3 L(0.0f);
    eng::Quaternion Q = eng::Quat::Identity();
    if (rider && rider->SpringDynamics()) {
        L = rider->SpringDynamics()->LocalPosition;
        Q = rider->SpringDynamics()->LocalRotation;
    }
    if (rider) {
        // BodyDynamics scales the spring offset per axis: an offset of -0.1 on y with a factor of
        // 0.5 lowers the body by 0.05. A missing entry counts as zero and removes the sway, not
        // the pose.
        a->SetBodyPosition(eng::Vector3(rideToWorld * eng::Vector4(OriginalPosition + L * Slot(rideIK->BodyDynamics, b), 1.0f)));
        // Read from right to left: the sampled pose, then the spring's rotation, then the ride's.
        a->SetBodyRotation(ride->rotation() * Q * OriginalRotation);
    }
    SetIK(true);
    if (rider) {
        for (size_t g = 0; g < 4 && g < IKAnchors.size(); ++g) {
            if (!IKAnchors[g]) continue;
            size_t slot = o + g;
            // A live anchor on the ride wins over the sampled pose and is followed exactly,
            // without spring lag. The fallback adds the lag to the position only, not to the
            // rotation.
            eng::Transform* rideAnchor = slot < rideIK->DynamicIKAnchors.size() ? rideIK->DynamicIKAnchors[slot].Get() : nullptr;
            if (rideAnchor) {
                a->SetIKPosition(Goal(g), rideAnchor->position());
                a->SetIKRotation(Goal(g), rideAnchor->rotation());
            } else {
                a->SetIKPosition(Goal(g), eng::Vector3(rideToWorld * eng::Vector4(IKPositions[g] + L * Slot(rideIK->IKDynamics, slot), 1.0f)));
                a->SetIKRotation(Goal(g), ride->rotation() * IKRotations[g]);
            }
        }
        if (rider->IsMenuPlayer()) {
            a->SetLookAtWeight(1.0f, 0.0f, 0.4f, 0.8f);
            if (eng::Camera* cam = eng::Camera::main()) a->SetLookAtPosition(cam->transform()->position());
        } else {
            // The weight is cleared so that outside the menu the head follows the animation.
            a->SetLookAtWeight(0.0f);
        }
    }
}

void Character::OnHitHead() {
    if (IsInvincible || !Player || !IsAlive) return;
    LevelManager* level = LevelManager::Exists() ? LevelManager::Instance() : nullptr;
    if (level && level->GameState == GameState::Paused) return;
    // Done before the calls below, so another head hit arriving during them is turned away by the
    // IsAlive check.
    SetAlive(false);
    Player->SetCollisionBetweenCharacterAndRide(true);
    // The layers must collide again for the fallen character to hit the ride. With no level
    // manager the fall still happens, but there is no camera cut and no game over.
    eng::Physics::IgnoreLayerCollision(VeloraHash::LAYER_RIDE, VeloraHash::LAYER_CHARACTER, false);
    if (level && level->MainCamera) level->MainCamera->SetCamera(FollowingCamera.Get(), 0.5f, MainCamera::FadeCurve::EaseOut);
    if (level && level->GameState == GameState::Playing) level->OnGameOver(GameOverReason::HitHead);
}

void Character::SetAlive(bool alive) {
    // IsAlive starts false, so the first SetAlive(true) does the seating, while a first
    // SetAlive(false) changes nothing.
    if (alive == IsAlive) return;
    IPlayer* rider = Player.Get();
    if (alive) {
        if (rider && rider->characterContainer()) {
            transform()->SetParent(rider->characterContainer(), false);
            transform()->SetLocalPosition(eng::Vector3(0.0f));
            transform()->SetLocalRotation(eng::Quat::Identity());
        }
    } else {
        // Unparented before the limbs become dynamic, so the ride's transform no longer carries
        // them along.
        transform()->SetParent(nullptr, true);
    }
    eng::Rigidbody* riderBody = rider ? rider->Rigidbody() : nullptr;
    for (auto& ref : Limbs) {
        eng::Rigidbody* limb = ref.Get();
        if (!limb) continue;
        limb->SetIsKinematic(alive);
        limb->SetDetectCollisions(!alive);
        if (!alive && riderBody) {
            // Each limb takes over the motion of the rider's body at its own position, spin
            // included: 1 m from the axis of a body turning at 2 rad/s adds 2 m/s. Otherwise the
            // ragdoll would stop dead while the ride moved on.
            limb->SetVelocity(riderBody->GetPointVelocity(limb->position()));
            limb->SetAngularVelocity(riderBody->angularVelocity());
        }
    }
    // A running animator would compete with the physics for the limbs' poses.
    if (eng::Animator* a = animator.Get()) a->SetEnabled(alive);
    IsAlive = alive;
}

namespace {

// {"Name": "Mia", "BodyType": "Female", "Template": <template path>, "Materials": [<material paths>]}
std::shared_ptr<CharacterScriptable> ParseCharacterScriptable(const eng::AssetSource& s) {
    // Parsing without exceptions turns malformed text into a discarded value, which is not an
    // object and so ends in the same error as a wrong root type.
    nlohmann::json j = nlohmann::json::parse(s.bytes, nullptr, false);
    if (!j.is_object()) {
        eng::Log::Error("CharacterScriptable", "'" + s.path + "' is not a JSON object");
        return nullptr;
    }
    auto data = std::make_shared<CharacterScriptable>();
    if (auto n = j.find("Name"); n != j.end() && n->is_string()) data->Name = n->get<std::string>();
    if (auto b = j.find("BodyType"); b != j.end() && b->is_string()) {
        std::string body = b->get<std::string>();
        // Unrecognized text becomes Female; a missing key keeps the struct's default.
        data->BodyType = body == "Male" ? BodyType::Male : body == "Mermaid" ? BodyType::Mermaid : BodyType::Female;
    }
    if (auto t = j.find("Template"); t != j.end() && t->is_string()) {
        data->Template = eng::Templates::Load(t->get<std::string>());
        // A missing template is logged but does not fail the load, so users of the data must
        // expect a null Template.
        if (!data->Template) eng::Log::Error("CharacterScriptable", "'" + s.path + "' names a missing template");
    }
    // Entries that are not strings or do not load are left out and later ones move up: of three
    // paths with the second missing, the third ends at index 1.
    if (auto m = j.find("Materials"); m != j.end() && m->is_array())
        for (const auto& path : *m)
            if (path.is_string())
                if (auto mat = eng::Resources::Load<eng::Material>(path.get<std::string>())) data->Materials.push_back(mat);
    return data;
}

}  // namespace

// The loader is registered along with the fields, tying files ending in .character.json to the
// parser above.
ENG_REFLECT {
    eng::Resources::RegisterLoader<CharacterScriptable>("CharacterScriptable", {".character.json"},
                                                        ParseCharacterScriptable);
    eng::Reflect<Character>("Character")
        .Field("Skin", &Character::Skin)
        .Field("ShieldObject", &Character::ShieldObject)
        .Field("FollowingCamera", &Character::FollowingCamera)
        .Field("animator", &Character::animator)
        .Field("Limbs", &Character::Limbs)
        .Field("IKAnchors", &Character::IKAnchors)
        .Field("Identifier", &Character::Identifier);
    eng::Reflect<SkinnedMeshData>("SkinnedMeshData").Field("bones", &SkinnedMeshData::bones);
}
