// Scene-file registration of the camera and light components.
#include "engine/core/Reflection.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"

namespace eng {

// The strings are the names data uses and are separate from the C++ identifiers, so renaming a
// member leaves them as they are, while changing a string breaks data that uses the old one. A new
// enumerator or member needs its own entry here to be reachable by name. Camera values are
// registered as getter and setter pairs, so writing one runs the Set function; Light values are
// plain public fields, written directly with no code run and no range check. ResetProjectionMatrix
// is the one entry registered as a method, to be called instead of assigned.
ENG_REFLECT {
    Reflection::Enum<CameraClearFlags>("CameraClearFlags", rttr::value("Skybox", CameraClearFlags::Skybox),
                                       rttr::value("SolidColor", CameraClearFlags::SolidColor),
                                       rttr::value("Depth", CameraClearFlags::Depth),
                                       rttr::value("Nothing", CameraClearFlags::Nothing));
    Reflection::Enum<LightType>("LightType", rttr::value("Spot", LightType::Spot),
                                rttr::value("Directional", LightType::Directional),
                                rttr::value("Point", LightType::Point));
    Reflection::Enum<LightShadows>("LightShadows", rttr::value("None", LightShadows::None),
                                   rttr::value("Hard", LightShadows::Hard), rttr::value("Soft", LightShadows::Soft));
    Reflect<Camera>("Camera")
        .Property("orthographic", &Camera::orthographic, &Camera::SetOrthographic)
        .Property("fieldOfView", &Camera::fieldOfView, &Camera::SetFieldOfView)
        .Property("orthographicSize", &Camera::orthographicSize, &Camera::SetOrthographicSize)
        .Property("nearClipPlane", &Camera::nearClipPlane, &Camera::SetNearClipPlane)
        .Property("farClipPlane", &Camera::farClipPlane, &Camera::SetFarClipPlane)
        .Property("depth", &Camera::depth, &Camera::SetDepth)
        .Property("clearFlags", &Camera::clearFlags, &Camera::SetClearFlags)
        .Property("backgroundColor", &Camera::backgroundColor, &Camera::SetBackgroundColor)
        .Property("cullingMask", &Camera::cullingMask, &Camera::SetCullingMask)
        .Method("ResetProjectionMatrix", &Camera::ResetProjectionMatrix);
    Reflect<Light>("Light")
        .Field("type", &Light::type)
        .Field("color", &Light::color)
        .Field("intensity", &Light::intensity)
        .Field("range", &Light::range)
        .Field("cullingMask", &Light::cullingMask)
        .Field("shadows", &Light::shadows)
        .Field("shadowStrength", &Light::shadowStrength)
        .Field("shadowBias", &Light::shadowBias);
}

}  // namespace eng
