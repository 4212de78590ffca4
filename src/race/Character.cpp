/*
 * Keeps the character's stats, its seated or fallen state and its reaction to a head hit, and
 * loads character definitions from JSON. UpdateStats reads the selected skin's levels through the
 * profile and the data sheet. OnHitHead goes through SetAlive, which moves the transform between
 * the rider's container and no parent, and then tells the camera and the race.
 */
#include "race/Character.h"

#include "data/DataStatUpgradeModel.h"
#include "data/ParsedDataSheet.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/data/Rounding.h"
#include "engine/mesh/Material.h"
#include "engine/mesh/SkinnedMeshRenderer.h"
#include "engine/render/Camera.h"
#include "profile/PlayerData.h"
#include "race/CharacterScriptable.h"
#include "race/GameController.h"
#include "race/IPlayer.h"
#include "race/LevelManager.h"
#include "race/MainCamera.h"

void Character::Init(std::shared_ptr<CharacterScriptable> characterData) {
    CharData = std::move(characterData);
    if (CharData && Skin && !CharData->Materials.empty()) Skin->SetSharedMaterials(CharData->Materials);
}

// Stat 1 supplies Balance; stat 2 supplies Boost from value1 and MaxBoostChain from value2. The
// fields are written only after every lookup has succeeded, so an early return leaves all three at
// their previous values, 1 at first, and never a mix of old and new.
void Character::UpdateStats() {
    ::PlayerData* p = GameController::PlayerData();
    auto sheet = GameController::DataSheet();
    if (!p || !sheet) {
        eng::Log::Warn("Character", "PlayerData == null || DataSheet == null");
        return;
    }
    if (!sheet->StatUpgrades) return;
    const std::string& id = p->CharacterSkinSelections.GetSelectedIdentifier();
    const DataStatUpgrade* one = sheet->StatUpgrades->GetStatUpgradeForLevel(p->CharacterUnlocks.RetrieveStatLevelForCharacter(id, 1));
    const DataStatUpgrade* two = sheet->StatUpgrades->GetStatUpgradeForLevel(p->CharacterUnlocks.RetrieveStatLevelForCharacter(id, 2));
    if (!one || !two) return;
    const DataStatUpgrade::StatEffect* balance = one->GetStatEffect(true, 1);
    const DataStatUpgrade::StatEffect* boost = two->GetStatEffect(true, 2);
    if (!balance || !boost) return;
    Balance = eng::Num::RoundToInt(balance->value1);
    Boost = eng::Num::RoundToInt(boost->value1);
    MaxBoostChain = eng::Num::RoundToInt(boost->value2);
}

void Character::OnHitHead() {
    if (IsInvincible || !Player || !IsAlive) return;
    LevelManager* level = LevelManager::Exists() ? LevelManager::Instance() : nullptr;
    if (level && level->GameState == GameState::Paused) return;
    // Done before the other steps: with IsAlive false, another head hit returns at the top and
    // cannot end the race twice.
    SetAlive(false);
    Player->SetCollisionBetweenCharacterAndRide(true);
    if (level && level->MainCamera) level->MainCamera->SetCamera(FollowingCamera.Get(), 0.5f, MainCamera::FadeCurve::EaseOut);
    // Outside Playing the character still falls off and the camera still cuts to it, but no game
    // over is reported.
    if (level && level->GameState == GameState::Playing) level->OnGameOver(GameOverReason::HitHead);
}

void Character::SetAlive(bool alive) {
    // Only a real change touches the parent, so repeated calls do not reset the pose of a seated
    // character.
    if (alive == IsAlive) return;
    if (alive) {
        if (Player && Player->characterContainer()) {
            transform()->SetParent(Player->characterContainer(), false);
            transform()->SetLocalPosition(eng::Vector3(0.0f));
            transform()->SetLocalRotation(eng::Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
        }
    } else {
        transform()->SetParent(nullptr, true);
    }
    IsAlive = alive;
}

namespace {

// {"Name": "Mia", "BodyType": "Female", "Template": <template path>, "Materials": [<material paths>]}
std::shared_ptr<CharacterScriptable> ParseCharacterScriptable(const eng::AssetSource& s) {
    // With exceptions turned off, malformed text yields a discarded value, which is no object, so
    // the next test catches broken JSON as well.
    nlohmann::json j = nlohmann::json::parse(s.bytes, nullptr, false);
    if (!j.is_object()) {
        eng::Log::Error("CharacterScriptable", "'" + s.path + "' is not a JSON object");
        return nullptr;
    }
    auto data = std::make_shared<CharacterScriptable>();
    if (auto n = j.find("Name"); n != j.end() && n->is_string()) data->Name = n->get<std::string>();
    if (auto b = j.find("BodyType"); b != j.end() && b->is_string()) {
        std::string body = b->get<std::string>();
        // Any text other than "Male" or "Mermaid" becomes Female; a missing or non-text entry
        // leaves the default of CharacterScriptable.
        data->BodyType = body == "Male" ? BodyType::Male : body == "Mermaid" ? BodyType::Mermaid : BodyType::Female;
    }
    if (auto t = j.find("Template"); t != j.end() && t->is_string()) {
        data->Template = eng::Templates::Load(t->get<std::string>());
        // A missing template is only logged; the definition is still returned, so users of
        // Template must expect it to be empty.
        if (!data->Template) eng::Log::Error("CharacterScriptable", "'" + s.path + "' names a missing template");
    }
    // Entries that are not text or fail to load are skipped without a gap: if the second of three
    // paths fails, the third material ends up at index 1.
    if (auto m = j.find("Materials"); m != j.end() && m->is_array())
        for (const auto& path : *m)
            if (path.is_string())
                if (auto mat = eng::Resources::Load<eng::Material>(path.get<std::string>())) data->Materials.push_back(mat);
    return data;
}

}  // namespace

ENG_REFLECT {
    eng::Resources::RegisterLoader<CharacterScriptable>("CharacterScriptable", {".character.json"},
                                                        ParseCharacterScriptable);
    eng::Reflect<Character>("Character")
        .Field("Skin", &Character::Skin)
        .Field("ShieldObject", &Character::ShieldObject)
        .Field("FollowingCamera", &Character::FollowingCamera);
}
