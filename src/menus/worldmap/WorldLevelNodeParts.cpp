/*
 * Turns the state of a level node's parts into enabled renderers, images and opacity. SetStars
 * stores the count and its Refresh passes on or off to each star, which redraws itself only when
 * its own value changes.
 */
#include "menus/worldmap/WorldLevelNodeParts.h"

#include "engine/core/Reflection.h"
#include "engine/mesh/MeshRenderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"

// Locked is a plain public field, so writing it shows nothing until this is called.
void WorldLevelNodeGeometry::Refresh() {
    if (eng::MeshRenderer* m = LockedMesh.Get()) m->SetEnabled(Locked);
    if (eng::MeshRenderer* m = UnlockedMesh.Get()) m->SetEnabled(!Locked);
}

void WorldLevelNodeStar::SetOn(bool value) {
    if (on == value) return;
    on = value;
    Refresh();
}

void WorldLevelNodeStar::Refresh() {
    if (eng::Image* i = ImageOn.Get()) i->SetEnabled(on);
    if (eng::Image* i = ImageOff.Get()) i->SetEnabled(!on);
}

void WorldLevelNodeStars::SetStars(int value) {
    if (stars == value) return;
    stars = value;
    Refresh();
}

void WorldLevelNodeStars::Refresh() {
    // With a value of 2 and three star objects, indices 0 and 1 light up and 2 goes dark. With -1
    // no index is lit.
    for (size_t i = 0; i < StarObjects.size(); ++i)
        if (WorldLevelNodeStar* s = StarObjects[i].Get()) s->SetOn(static_cast<int>(i) < stars);
    // Only -1 hides the row; 0 keeps it visible with all its stars dark.
    if (eng::CanvasGroup* g = groupAlpha.Get()) g->SetAlpha(stars == -1 ? 0.0f : 1.0f);
}

ENG_REFLECT {
    eng::Reflect<WorldLevelNodeGeometry>("WorldLevelNodeGeometry")
        .Field("Locked", &WorldLevelNodeGeometry::Locked)
        .Field("LockedMesh", &WorldLevelNodeGeometry::LockedMesh)
        .Field("UnlockedMesh", &WorldLevelNodeGeometry::UnlockedMesh);
    eng::Reflect<WorldLevelNodeStar>("WorldLevelNodeStar")
        .Field("ImageOn", &WorldLevelNodeStar::ImageOn)
        .Field("ImageOff", &WorldLevelNodeStar::ImageOff);
    eng::Reflect<WorldLevelNodeStars>("WorldLevelNodeStars")
        .Field("StarObjects", &WorldLevelNodeStars::StarObjects)
        .Field("groupAlpha", &WorldLevelNodeStars::groupAlpha);
}
