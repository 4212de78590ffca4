#pragma once
// Screen points on world-space canvases: the event camera's ray through the point, met with the
// plane of a rectangle. The render library supplies the ray (cameras live above the UI toolkit).

#include "engine/core/Math.h"
#include "engine/core/Ray.h"

namespace eng {

class Canvas;
class Component;
class Transform;

namespace WorldCanvas {
// Builds the ray through a screen point of `camera` (null: the main camera); false without a camera.
using RayProvider = bool (*)(Component* camera, Vector2 screen, Ray& out);
void SetRayProvider(RayProvider provider);

// The enabled root canvas above (or on) t when it renders in world space; null otherwise.
Canvas* Of(const Transform* t);
// The ray of the canvas's event camera through `screen`.
bool ScreenRay(const Canvas& canvas, Vector2 screen, Ray& out);
// Where the ray meets the z = 0 plane of `localToWorld`, in that space's x and y; false when it runs
// parallel to the plane or the plane lies behind the origin. `distance` is along the ray.
bool RayToLocal(const Matrix4x4& localToWorld, const Ray& ray, Vector2& local, float* distance = nullptr);
}  // namespace WorldCanvas

}  // namespace eng
