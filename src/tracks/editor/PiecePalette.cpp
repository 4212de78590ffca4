/*
 * Fills a palette with the pieces the editor may offer and turns each into a button that spawns
 * its piece. Awake collects the pieces into Palette and Start clones one button per entry, so
 * Awake has to run first. Each clone reaches its piece through Source, which its click handler
 * reads.
 */
#include "tracks/editor/PiecePalette.h"

#include "app/VLResources.h"
#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneFile.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "tracks/Piece.h"
#include "tracks/PieceData.h"
#include "tracks/TrackManager.h"

// Places the new piece at the camera's position, expressed in the first track container's local
// space with z set to 0. For an unrotated, unscaled container at (10, 0, 0) and a camera at (12,
// 3, -20), the local point is (2, 3, -20) and the piece goes to (2, 3, 0).
void PiecePaletteButton::OnPointerClick(eng::PointerEventData&) {
    if (!cachedMainCamera) cachedMainCamera = eng::Ref<eng::Camera>(eng::Camera::main());
    eng::Camera* cam = cachedMainCamera.Get();
    Piece* source = Source.Get();
    if (!cam || !source || !TrackManager::Exists()) return;
    TrackManager* manager = TrackManager::Instance();
    if (manager->trackContainers.empty() || !manager->trackContainers[0]) return;
    eng::Transform* container = manager->trackContainers[0]->transform();
    eng::Vector3 p = container->InverseTransformPoint(cam->transform()->position());
    PieceData bb(source->gameObject()->name(), eng::Vector3(p.x, p.y, 0.0f), eng::Quat::Identity(), eng::Vector3(1.0f));
    Piece::SetSelected(manager->SpawnBuildingBlockEditor(bb, container));
}

void PiecePalette::Awake() {
    if (!TrackManager::Exists()) return;
    TrackManager* manager = TrackManager::Instance();
    Palette.clear();
    for (const auto& asset : VLResources::LoadAll<eng::TemplateAsset>(ResourceType::IP_SPECIFIC, "Track Data/Pieces")) {
        if (!asset) continue;
        Piece* piece = manager->LoadPieceTemplateNow(asset->root.name);
        // The piece's object must bear the same name as its asset, because the click handler
        // passes on only that name to spawn a copy.
        if (piece && piece->AvailableInEditor && piece->gameObject()->name() == asset->root.name)
            Palette.emplace_back(piece);
    }
}

void PiecePalette::Start() {
    PiecePaletteButton* tpl = buttonTemplate.Get();
    if (!tpl) return;
    for (auto& piece : Palette) {
        if (!piece) continue;
        eng::SceneObject* o = eng::Templates::Clone(tpl->gameObject(), transform(), false);
        if (!o) continue;
        o->transform()->SetLocalScale(eng::Vector3(1.0f));
        o->SetName("Palette Button");
        // The copy gets its piece and label before it is activated below, so it never shows half
        // filled.
        if (auto* b = o->GetComponent<PiecePaletteButton>()) b->Source = piece;
        if (auto* label = o->GetComponentInChildren<eng::Text>(true)) label->SetText(piece->gameObject()->name());
        // The template may be a hidden object of the scene: its copies show.
        o->SetActive(true);
    }
}

ENG_REFLECT {
    eng::Reflect<PiecePaletteButton>("PiecePaletteButton").Field("Source", &PiecePaletteButton::Source);
    eng::Reflect<PiecePalette>("PiecePalette").Field("buttonTemplate", &PiecePalette::buttonTemplate);
}
