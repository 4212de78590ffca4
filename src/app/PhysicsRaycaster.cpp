/*
 * Answers the event system's pointer queries with a ray from the camera on the same object, adding
 * at most one hit per call. It is registered only between OnEnable and OnDisable.
 */
#include "app/PhysicsRaycaster.h"

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"

void PhysicsRaycaster::OnEnable() { eng::EventSystem::AddWorldRaycaster(this); }

void PhysicsRaycaster::OnDisable() { eng::EventSystem::RemoveWorldRaycaster(this); }

void PhysicsRaycaster::RaycastWorld(const eng::PointerEventData& data, std::vector<eng::RaycastResult>& out) {
    eng::Camera* camera = GetComponent<eng::Camera>();
    if (!camera || !camera->isActiveAndEnabled()) return;
    eng::RaycastHit hit;
    // A layer must be set in both masks, so an object the camera does not draw cannot be hit even
    // if eventMask includes it.
    if (!eng::Physics::Raycast(camera->ScreenPointToRay(eng::Vector3(data.position, 0.0f)), hit,
                               eng::Physics::kInfinity, eventMask & camera->cullingMask()))
        return;
    if (!hit.collider) return;
    eng::RaycastResult r;
    r.gameObject = hit.collider->gameObject();
    r.distance = hit.distance;
    r.screenPosition = data.position;
    out.push_back(r);
}

ENG_REFLECT { eng::Reflect<PhysicsRaycaster>("PhysicsRaycaster").Field("eventMask", &PhysicsRaycaster::eventMask); }
