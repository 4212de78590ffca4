#include "engine/ui/WorldCanvas.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"

namespace eng::WorldCanvas {

namespace {
RayProvider gProvider = nullptr;
}

void SetRayProvider(RayProvider provider) { gProvider = provider; }

Canvas* Of(const Transform* t) {
    // Most UI has no world canvas at all: skip the walk up the tree then.
    bool any = false;
    for (Canvas* c : Canvas::all()) any = any || c->renderMode == RenderMode::WorldSpace;
    if (!any || !t) return nullptr;
    Canvas* root = nullptr;
    for (; t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<Canvas>(); c && c->enabled()) root = c;
    return root && root->renderMode == RenderMode::WorldSpace ? root : nullptr;
}

bool ScreenRay(const Canvas& canvas, Vector2 screen, Ray& out) {
    if (!gProvider) return false;
    return gProvider(canvas.worldCamera.Get(), screen, out);
}

bool RayToLocal(const Matrix4x4& m, const Ray& ray, Vector2& local, float* distance) {
    Vector3 origin(m[3]), ax(m[0]), ay(m[1]);
    Vector3 normal = Vec::Cross(ax, ay);
    float denom = glm::dot(normal, ray.direction);
    if (std::abs(denom) < 1e-12f) return false;
    float t = glm::dot(normal, origin - ray.origin) / denom;
    if (!(t >= 0.0f)) return false;
    Vector3 d = ray.GetPoint(t) - origin;
    // Solve d = x * ax + y * ay through the 2x2 Gram system (axes may be scaled or skewed).
    float aa = glm::dot(ax, ax), ab = glm::dot(ax, ay), bb = glm::dot(ay, ay);
    float da = glm::dot(d, ax), db = glm::dot(d, ay);
    float det = aa * bb - ab * ab;
    if (std::abs(det) < 1e-20f) return false;
    local.x = (da * bb - db * ab) / det;
    local.y = (db * aa - da * ab) / det;
    if (distance) *distance = t;
    return true;
}

}  // namespace eng::WorldCanvas
