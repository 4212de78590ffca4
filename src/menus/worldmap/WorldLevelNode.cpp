#include "menus/worldmap/WorldLevelNode.h"

#include <limits>
#include <string>

#include "app/AppServices.h"
#include "app/PopupUtil.h"
#include "data/DataLevelModel.h"
#include "data/ParsedDataSheet.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "menus/worldmap/GlowRingAnimation.h"
#include "menus/worldmap/WorldController.h"
#include "menus/worldmap/WorldLevelNodeParts.h"
#include "profile/PlayerData.h"
#include "profile/VLQuestManager.h"
#include "race/GameController.h"

void WorldLevelNode::SetIdentifier(int value) {
    if (identifier == value) return;
    identifier = value;
    if (eng::Text* t = IndexText.Get()) t->SetText(std::to_string(value));
}

void WorldLevelNode::SetLocked(bool value) {
    if (locked == value) return;
    locked = value;
    if (WorldLevelNodeGeometry* g = GeometryObject.Get()) {
        g->Locked = value;
        g->Refresh();
    }
}

void WorldLevelNode::SetSelected(bool value) {
    if (selected == value) return;
    selected = value;
    float s = value ? SelectedScale : 1.0f;
    transform()->SetLocalScale(eng::Vector3(s, s, s));
}

void WorldLevelNode::SetNew(bool value) {
    if (isNew == value) return;
    isNew = value;
    if (GlowRingAnimation* ring = NewLevelEffect.Get()) ring->SetVisible(value);
}

WorldLevelNode* WorldLevelNode::Neighbor(int direction) const {
    if (direction < 0 || direction >= static_cast<int>(Neighbors.size())) return nullptr;
    return Neighbors[direction].Get();
}

void WorldLevelNode::SetNeighbor(int direction, WorldLevelNode* node) {
    if (direction < 0 || direction > 3) return;
    if (Neighbors.size() < 4) Neighbors.resize(4);
    Neighbors[direction] = node;
}

void WorldLevelNode::CheckIfNodeNeedsToBeLockedAndDoVisuals() {
    auto sheet = GameController::DataSheet();
    ::PlayerData* p = GameController::PlayerData();
    if (!sheet || !sheet->Levels || !p) return;
    SetLocked(sheet->Levels->LevelShouldBeLocked(identifier));
    if (!p->WorldmapUnlocks.GetIsUnlocked(identifier) && !locked) Unlock();

    float t = p->LevelScores.GetLevelFastestTimeById(identifier);
    int s = sheet->Levels->GetLevelStarCountByTime(identifier, t);
    GlowRingAnimation* ring = NewLevelEffect.Get();
    int stars;
    if (t == DataLevelModel::C_MAX_FASTESTTIME_FOR_UNLOCK) {
        if (ring) ring->SetVisible(true);
        stars = -1;
    } else {
        if (ring) ring->SetVisible(false);
        stars = (t > 0 && t != std::numeric_limits<float>::max()) ? s : -1;
    }
    WorldLevelNodeStars* row = StarsObject.Get();
    if (row && row->Stars() != stars) row->SetStars(stars);
    int shown = row ? row->Stars() : stars;
    if (shown == -1 && !locked && ring) ring->SetVisible(true);
}

void WorldLevelNode::Unlock() {
    if (AppServices::Get().playEffect) AppServices::Get().playEffect("sfx_gui_levelunlock");
    if (::PlayerData* p = GameController::PlayerData()) p->WorldmapUnlocks.UnlockLevel(identifier);
    if (VLQuestManager* q = GameController::QuestManager()) q->AddProgressForType(QuestType::RELATIVE_LOCKED_LEVEL);
}

void WorldLevelNode::Reset() {
    SetLocked(true);
    SetSelected(false);
    SetNew(false);
}

void WorldLevelNode::OnPointerClick(eng::PointerEventData& e) {
    // The end of a drag over the map is no tap.
    if (e.dragging) return;
    OnNodeClick();
}

void WorldLevelNode::OnNodeClick() {
    if (locked) {
        PopupUtil::Show(kLockedPopup, true, PopupUtil::Action());
        return;
    }
    if (WorldController::Exists()) WorldController::Instance()->OnLevelNodeClicked(this);
}

ENG_REFLECT {
    using N = WorldLevelNode;
    eng::Reflect<N>("WorldLevelNode")
        .Field("Neighbors", &N::Neighbors)
        .Field("IndexText", &N::IndexText)
        .Field("StarsObject", &N::StarsObject)
        .Field("GeometryObject", &N::GeometryObject)
        .Field("NewLevelEffect", &N::NewLevelEffect)
        .Field("SelectedScale", &N::SelectedScale)
        .Method("OnNodeClick", &N::OnNodeClick);
}
