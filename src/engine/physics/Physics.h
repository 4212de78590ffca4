/*
 * Lets code query the scene and change its physics settings without holding a world. Left-out
 * arguments give an unlimited distance and leave the treatment of triggers to UseGlobal. Ray and
 * sphere casts pass over one layer by default, while OverlapSphere takes them all.
 */
#pragma once
// Scene-wide physics settings and queries of the running engine (forwards to its PhysicsWorld).

#include <limits>
#include <vector>

#include "engine/core/Ray.h"
#include "engine/core/Layers.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"

namespace eng {

namespace Physics {
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();
// A mask holds one bit per layer, and ~0 sets every bit.
inline constexpr int kAllLayers = ~0;
// 1 << 2 is 4, the bit of layer 2; inverted, every other bit is set.
inline constexpr int kDefaultRaycastLayers = ~(1 << 2);  // everything but "Ignore Raycast"

Vector3 gravity();
void SetGravity(const Vector3& g);
// Naming just the two layers passes true; an explicit false is needed to undo it.
void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
bool GetIgnoreLayerCollision(int layer1, int layer2);

bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance = kInfinity,
             int layerMask = kDefaultRaycastLayers,
             QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
             int layerMask = kDefaultRaycastLayers,
             QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
// An int given as the third argument converts to float and is taken as the distance, so a mask
// needs the distance written before it.
bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = kInfinity,
             int layerMask = kDefaultRaycastLayers,
             QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = kInfinity,
                                   int layerMask = kDefaultRaycastLayers,
                                   QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
bool SphereCast(const Ray& ray, float radius, RaycastHit& hit, float maxDistance = kInfinity,
                int layerMask = kDefaultRaycastLayers,
                QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                float maxDistance = kInfinity, int layerMask = kDefaultRaycastLayers,
                QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
// Unlike the casts, this includes layer 2 unless a mask is given; pass kDefaultRaycastLayers to
// leave it out.
std::vector<Collider*> OverlapSphere(const Vector3& position, float radius, int layerMask = kAllLayers,
                                     QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
}  // namespace Physics

}  // namespace eng
