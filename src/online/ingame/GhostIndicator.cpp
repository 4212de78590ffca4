/*
 * Keeps a marker for the opponent's ghost up to date during a race. Enabling it chooses the name
 * and picture from the day's opponent, or switches the object off where a normal race or a
 * challenge without an opponent has no ghost. SetGhostTarget then supplies the ghost, and until
 * that and the follower are set, Update does nothing. Each frame Update turns the ghost's lead
 * into text and the follower's clamp direction into arrow objects, remembering the last value of
 * both so the UI is touched only on a change.
 */
#include "online/ingame/GhostIndicator.h"

#include "data/MGLocalization.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Texture2D.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "online/ingame/IngameDailyChallengeData.h"
#include "race/GameController.h"
#include "race/LevelManager.h"
#include "race/ghosts/GhostInterfaces.h"
#include "race/rider/PhysicalPlayer.h"
#include "ui_framework/MGEffectsGroup.h"

void GhostIndicator::ShowIndicator() {
    if (MGGUI::MGEffectsGroup* e = fadeInEffect.Get()) e->PlayForward();
}

void GhostIndicator::HideIndicator() {
    if (MGGUI::MGEffectsGroup* e = fadeOutEffect.Get()) e->PlayForward();
}

// A null target clears the ghost, which stops Update at its cast, while the follower keeps the
// Target it had.
void GhostIndicator::SetGhostTarget(eng::Component* ghostPlayer) {
    ghost = ghostPlayer;
    if (ghostPlayer && objectFollowerScript) objectFollowerScript->Target = ghostPlayer->transform();
}

void GhostIndicator::SetPlayerNameAndImage(const std::string& playerName, std::shared_ptr<eng::Texture2D> playerImage) {
    if (!playernameText) return;
    // The placeholder is active exactly when there is no picture.
    if (noPictureObject) noPictureObject->SetActive(!playerImage);
    if (playerImage && avatarImage) {
        float w = static_cast<float>(playerImage->width()), h = static_cast<float>(playerImage->height());
        // The rectangle spans the whole texture: a 128 by 64 picture gives Rect(0, 0, 128, 64).
        avatarImage->SetSprite(eng::Sprite::Create(playerImage, eng::Rect(0.0f, 0.0f, w, h), eng::Vector2(0.0f, 0.0f)));
    }
    playernameText->SetText(playerName.empty() ? MGLocalization::GetTranslation("generic_ghost_name_txt") : playerName);
}

void GhostIndicator::OnEnable() {
    std::string name;
    std::shared_ptr<eng::Texture2D> picture;
    // Without a GameController the mode counts as Normal, so the indicator switches itself off
    // below.
    GameMode mode = GameController::Exists() ? GameController::Instance()->GameMode : GameMode::Normal;
    std::optional<DailyChallengeRacer> opponent =
        mode == GameMode::DailyChallenge ? IngameDailyChallengeData::CurrentOtherPlayer() : std::nullopt;
    if (opponent) {
        if (!opponent->FacebookId.empty() && opponent->ProfilePicture) picture = opponent->ProfilePicture;
        name = opponent->PlayerName;
        ShowIndicator();
    } else if (mode == GameMode::Normal || mode == GameMode::DailyChallenge) {
        // Modes other than these two skip this branch and stay active with the generic ghost name.
        SetGhostTarget(nullptr);
        gameObject()->SetActive(false);
    }
    SetPlayerNameAndImage(name, picture);
}

void GhostIndicator::Update() {
    auto* g = dynamic_cast<IGhostPlayer*>(ghost.Get());
    GUIObjectFollower* follower = objectFollowerScript.Get();
    if (!g || !follower) return;
    LevelManager* level = LevelManager::Exists() ? LevelManager::Instance() : nullptr;
    PhysicalPlayer* rider = level ? level->PhysicalPlayer.Get() : nullptr;
    float riderX = rider ? rider->transform()->position().x : transform()->position().x;
    // Signed whole metres: a ghost at 120.4 and a rider at 100 show "20m", a ghost behind the
    // rider gives a negative number.
    int distance = eng::Mathf::RoundToInt(g->FurthestDistance() - riderX);
    if (distance != previousDistance) {
        if (distanceText) distanceText->SetText(std::to_string(distance) + "m");
        previousDistance = distance;
    }
    if (follower->ClampDirection != lastSetDirection) {
        lastSetDirection = follower->ClampDirection;
        if (distanceText) distanceText->gameObject()->SetActive(lastSetDirection != GUIObjectFollower::Direction::None);
        // Everything goes off before the matching arrow goes on, so an object listed under two
        // directions still ends up active.
        for (Arrow& a : arrows)
            for (auto& o : a.objects)
                if (o) o->SetActive(false);
        for (Arrow& a : arrows) {
            if (a.direction != lastSetDirection) continue;
            for (auto& o : a.objects)
                if (o) o->SetActive(true);
            // The first entry for a direction wins; a direction without an entry leaves the arrows
            // hidden.
            break;
        }
    }
}

ENG_REFLECT {
    eng::Reflect<GhostIndicator::Arrow>("GhostIndicator.Arrow")
        .Field("direction", &GhostIndicator::Arrow::direction)
        .Field("objects", &GhostIndicator::Arrow::objects);
    eng::Reflect<GhostIndicator>("GhostIndicator")
        .Field("fadeInEffect", &GhostIndicator::fadeInEffect)
        .Field("fadeOutEffect", &GhostIndicator::fadeOutEffect)
        .Field("distanceText", &GhostIndicator::distanceText)
        .Field("playernameText", &GhostIndicator::playernameText)
        .Field("avatarImage", &GhostIndicator::avatarImage)
        .Field("noPictureObject", &GhostIndicator::noPictureObject)
        .Field("objectFollowerScript", &GhostIndicator::objectFollowerScript)
        .Field("arrows", &GhostIndicator::arrows);
}
