#pragma once
// Development tool: photographs every ride template, the camera backed off until the ride fits.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/mesh/Bounds.h"

namespace eng {
class Camera;
class SceneObject;
struct TemplateAsset;
}  // namespace eng

class RenderRides : public eng::Component {
public:
    std::vector<std::shared_ptr<eng::TemplateAsset>> Rides;
    eng::Ref<eng::SceneObject> Pivot;
    eng::Ref<eng::Camera> Camera;

    void MakeSnapShot(const std::string& name);
    void Start() override;

    // The union of the mesh renderers' world bounds, else of the skinned ones, else empty at the origin.
    static eng::Bounds BoundsOf(eng::SceneObject& instance);
    // Where the camera sits under the pivot so that a ball of `radius` fills its vertical view.
    static eng::Vector3 CameraOffset(float radius, float fieldOfViewDegrees);
    // A template's name: the last part of its resource path.
    static std::string NameOf(const eng::TemplateAsset& asset);

private:
    eng::Routine RenderRoutine();
};
