/*
 * Photographs the rides one after another, framing each by its size. The routine creates a ride,
 * measures its renderers, moves the pivot to the centre of their bounds and sets the camera's
 * distance from their radius, then takes the picture and destroys the ride. Null assets, failed
 * creations and templates without a Ride component are passed over without a picture.
 */
#include "menus/tools/RenderRides.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneFile.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/mesh/MeshRenderer.h"
#include "engine/mesh/SkinnedMeshRenderer.h"
#include "engine/render/Camera.h"
#include "menus/tools/SnapShot.h"
#include "race/rider/Ride.h"

namespace {
constexpr float kPi = 3.14159265358979323846f;
}

void RenderRides::MakeSnapShot(const std::string& name) { SnapShot::Make("RenderRides", name); }

void RenderRides::Start() { StartRoutine(RenderRoutine()); }

// Cuts the folders and the 14-character ending off the path: rides/bike.template.json becomes
// bike. A name made of the ending alone is kept whole.
std::string RenderRides::NameOf(const eng::TemplateAsset& asset) {
    std::string name = asset.path;
    size_t slash = name.find_last_of('/');
    if (slash != std::string::npos) name = name.substr(slash + 1);
    if (name.size() > 14 && name.compare(name.size() - 14, 14, ".template.json") == 0) name.resize(name.size() - 14);
    return name;
}

eng::Bounds RenderRides::BoundsOf(eng::SceneObject& instance) {
    auto unite = [](const auto& renderers, eng::Bounds& out) {
        bool any = false;
        for (const auto* r : renderers) {
            if (!r) continue;
            // The first bounds replace the default ones and the rest extend them; encapsulating
            // from the start would mix the default box into the result.
            if (!any) out = r->bounds();
            else out.Encapsulate(r->bounds());
            any = true;
        }
        return any;
    };
    eng::Bounds b;
    if (unite(instance.GetComponentsInChildren<eng::MeshRenderer>(true), b)) return b;
    // Skinned renderers count only when no plain mesh renderer was found; the two kinds are not
    // united.
    if (unite(instance.GetComponentsInChildren<eng::SkinnedMeshRenderer>(true), b)) return b;
    return eng::Bounds(eng::Vector3(0.0f), eng::Vector3(0.0f));
}

// Divides the radius by half the field of view in radians: radius 2 at 60 degrees gives 2 / 0.524,
// an offset of about 3.82 along negative z.
eng::Vector3 RenderRides::CameraOffset(float radius, float fieldOfViewDegrees) {
    float phi = fieldOfViewDegrees * kPi / 180.0f;
    return eng::Vector3(0.0f, 0.0f, -1.0f) * (radius / (phi / 2.0f));
}

eng::Routine RenderRides::RenderRoutine() {
    for (size_t i = 0; i < Rides.size(); ++i) {
        const std::shared_ptr<eng::TemplateAsset> asset = Rides[i];
        if (!asset) continue;
        eng::SceneObject* instance = eng::Templates::Instantiate(*asset);
        if (!instance) continue;
        Ride* ride = instance->GetComponent<Ride>();
        if (!ride) {
            eng::Log::Error("RenderRides", "Ńo ride component was foound in this ride! ");
            // Gone before the next ride, so it stays out of the later pictures.
            eng::Engine::Get()->Destroy(instance);
            continue;
        }
        ride->FollowingCamera = nullptr;
        eng::Bounds bounds = BoundsOf(*instance);
        // The length of the extents vector: extents of (1, 2, 2) give a radius of 3.
        float radius = glm::length(bounds.extents);
        if (eng::SceneObject* pivot = Pivot.Get()) pivot->transform()->SetPosition(bounds.center);
        if (eng::Camera* camera = Camera.Get())
            camera->transform()->SetLocalPosition(CameraOffset(radius, camera->fieldOfView()));
        co_await eng::WaitSeconds{0.5f};
        MakeSnapShot(NameOf(*asset));
        co_await eng::WaitSeconds{0.1f};
        eng::Engine::Get()->Destroy(instance);
    }
}

ENG_REFLECT {
    eng::Reflect<RenderRides>("RenderRides")
        .Field("Rides", &RenderRides::Rides)
        .Field("Pivot", &RenderRides::Pivot)
        .Field("Camera", &RenderRides::Camera);
}
