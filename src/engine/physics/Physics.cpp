/*
 * Forwards scene-wide physics calls to the current PhysicsWorld, which W() looks up afresh for
 * each one. Without a world an error is logged and the caller gets a harmless answer: false, an
 * empty list or a default gravity. The Raycast forms that take an origin and a direction build a
 * Ray and go through the Ray form, so the world is asked in one place.
 */
#include "engine/physics/Physics.h"

#include "engine/core/Log.h"

namespace eng::Physics {
namespace {
PhysicsWorld* W() {
    PhysicsWorld* w = PhysicsWorld::Instance();
    if (!w) Log::Error("Physics", "No engine is running");
    return w;
}
}  // namespace

Vector3 gravity() {
    PhysicsWorld* w = W();
    // The fallback is only an answer for the caller; it is not stored or applied to a world made
    // later.
    return w ? w->gravity() : Vector3(0.0f, -9.81f, 0.0f);
}
void SetGravity(const Vector3& g) {
    // With no world the value is dropped, so it has to be set again once one exists.
    if (auto* w = W()) w->SetGravity(g);
}
void IgnoreLayerCollision(int a, int b, bool ignore) {
    if (auto* w = W()) w->IgnoreLayerCollision(a, b, ignore);
}
bool GetIgnoreLayerCollision(int a, int b) {
    auto* w = W();
    // False can also mean that there is no world to ask.
    return w && w->GetIgnoreLayerCollision(a, b);
}

bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance, int layerMask,
             QueryTriggerInteraction q) {
    return Raycast(Ray(origin, direction), hit, maxDistance, layerMask, q);
}
bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask, QueryTriggerInteraction q) {
    auto* w = W();
    // Without a world `hit` is left untouched, so read it only after true.
    return w && w->Raycast(ray, hit, maxDistance, layerMask, q);
}
bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
             QueryTriggerInteraction q) {
    // The world's query needs somewhere to write its hit; this one is thrown away.
    RaycastHit hit;
    return Raycast(Ray(origin, direction), hit, maxDistance, layerMask, q);
}
std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance, int layerMask, QueryTriggerInteraction q) {
    auto* w = W();
    return w ? w->RaycastAll(ray, maxDistance, layerMask, q) : std::vector<RaycastHit>{};
}
bool SphereCast(const Ray& ray, float radius, RaycastHit& hit, float maxDistance, int layerMask,
                QueryTriggerInteraction q) {
    auto* w = W();
    return w && w->SphereCast(ray.origin, radius, ray.direction, hit, maxDistance, layerMask, q);
}
bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit, float maxDistance,
                int layerMask, QueryTriggerInteraction q) {
    auto* w = W();
    return w && w->SphereCast(origin, radius, direction, hit, maxDistance, layerMask, q);
}
std::vector<Collider*> OverlapSphere(const Vector3& position, float radius, int layerMask, QueryTriggerInteraction q) {
    auto* w = W();
    return w ? w->OverlapSphere(position, radius, layerMask, q) : std::vector<Collider*>{};
}

}  // namespace eng::Physics
