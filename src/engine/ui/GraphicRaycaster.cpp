/*
 * Collects the graphics of one canvas that lie under a pointer and appends them as raycast
 * results. Cheap state checks come first, then facing, then the ray for world-space canvases, and
 * last the graphic's own Raycast with its clip and filters.
 */
#include "engine/ui/GraphicRaycaster.h"

#include "engine/core/Reflection.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/WorldCanvas.h"

namespace eng {

Canvas* GraphicRaycaster::canvas() const { return GetComponent<Canvas>(); }

void GraphicRaycaster::OnEnable() { UiSystem::Ensure(); }

void GraphicRaycaster::Raycast(const PointerEventData& data, std::vector<RaycastResult>& out) {
    Canvas* c = canvas();
    if (!c || !c->isActiveAndEnabled()) return;
    // A world-space canvas is hit through its event camera's ray; no camera, no hits.
    Canvas* root = c->rootCanvas();
    // The root canvas decides the render mode, so a nested canvas follows it.
    bool world = root->renderMode == RenderMode::WorldSpace;
    Ray ray;
    if (world && !WorldCanvas::ScreenRay(*root, data.position, ray)) return;
    const auto& gs = c->graphics();
    // Walks the list backwards to put the topmost hit first; with three graphics it visits 2, 1,
    // 0.
    for (size_t i = gs.size(); i-- > 0;) {
        Graphic* g = gs[i];
        if (!g->raycastTarget || g->raycastBlockedByGroups() || !g->isActiveAndEnabled() || g->depth() < 0) continue;
        if (g->canvasRenderer()->cull) continue;
        Vector3 fwd = g->transform()->rotation() * Vector3(0, 0, 1);
        // A graphic turned away from the viewer (flipped about x or y) cannot be hit.
        if (ignoreReversedGraphics && (world ? glm::dot(fwd, ray.direction) < 0.0f : fwd.z < 0.0f)) continue;
        // Stays zero for screen canvases; only a world-space hit has a distance along the ray.
        float distance = 0.0f;
        if (world) {
            Vector2 local;
            // The local point is not used further; the call supplies the distance and rejects rays
            // that miss.
            if (!WorldCanvas::RayToLocal(g->transform()->localToWorldMatrix(), ray, local, &distance)) continue;
        }
        if (!g->Raycast(data.position)) continue;
        RaycastResult r;
        r.gameObject = Ref<SceneObject>(g->gameObject());
        r.graphic = g;
        r.module = this;
        r.depth = g->depth();
        r.distance = distance;
        r.sortingOrder = c->sortingOrder;
        r.screenPosition = data.position;
        out.push_back(r);
    }
}

ENG_REFLECT {
    Reflect<GraphicRaycaster>("GraphicRaycaster").Field("ignoreReversedGraphics", &GraphicRaycaster::ignoreReversedGraphics);
}

}  // namespace eng
