/*
 * Projects a world target to a screen point each frame and writes it as this element's position.
 * Update fetches the camera through LevelManager and the element's size from its rectangle, then
 * leaves the geometry to Place. Place keeps no state: the edge that held the element comes back
 * through its reference parameter, which Update binds to ClampDirection.
 */
#include "race/camera/GUIObjectFollower.h"

#include <algorithm>

#include "engine/core/Reflection.h"
#include "engine/input/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "race/LevelManager.h"
#include "race/camera/MainCamera.h"

eng::Vector3 GUIObjectFollower::Place(const eng::Camera& camera, eng::Vector3 w, bool clamp, float elementWidth,
                                      float elementHeight, Direction& direction) {
    const eng::Transform* cam = camera.transform();
    const eng::Vector3 c = cam->position(), forward = cam->forward();
    // Signed depth along the view, negative behind the camera. For d = -5 the correction below
    // adds 5.05 along forward, leaving the point 0.05 in front.
    const float d = eng::Vec::Dot(forward, w - c);
    // Behind or beside the camera: brought just in front of it with its sideways offset kept, so
    // it lands beyond the edge on its own side instead of mirrored to the other.
    if (d <= 0.0f) w = c + (w - c) - forward * d * 1.01f;
    eng::Vector3 s = camera.WorldToScreenPoint(w);
    s.z = 0.0f;
    // Without clamping, direction keeps the value the caller passed in.
    if (!clamp) return s;
    // Limits for the element's centre: a width of 100 on a 1920 screen allows 50 to 1870.
    const float minX = elementWidth * 0.5f, maxX = static_cast<float>(eng::Screen::width()) - elementWidth * 0.5f;
    const float minY = elementHeight * 0.5f, maxY = static_cast<float>(eng::Screen::height()) - elementHeight * 0.5f;
    const float x = s.x, y = s.y;
    // Corners are tested before sides, because a point past a corner would also pass a single
    // side's test. The tests use the position before clamping.
    if (x < minX && y < minY) direction = Direction::BottomLeft;
    else if (x < minX && y > maxY) direction = Direction::UpperLeft;
    else if (x > maxX && y < minY) direction = Direction::BottomRight;
    else if (x > maxX && y > maxY) direction = Direction::UpperRight;
    else if (x < minX) direction = Direction::Left;
    else if (x > maxX) direction = Direction::Right;
    else if (y < minY) direction = Direction::Down;
    else if (y > maxY) direction = Direction::Up;
    else direction = Direction::None;
    // std::clamp needs its upper bound not to be below the lower one. An element 300 wide on a 200
    // wide screen has limits 150 and 50; the max raises the upper one to 150.
    s.x = std::clamp(x, minX, std::max(minX, maxX));
    s.y = std::clamp(y, minY, std::max(minY, maxY));
    return s;
}

void GUIObjectFollower::Start() {
    thisTransform = transform();
    if (!rect) rect = GetComponent<eng::RectTransform>();
}

void GUIObjectFollower::Update() {
    if (!LevelManager::Exists()) return;
    ::MainCamera* director = LevelManager::Instance()->MainCamera.Get();
    // Read again every frame, so a replaced race camera is picked up.
    CameraToUse = director ? director->Camera.Get() : nullptr;
    eng::Camera* camera = CameraToUse.Get();
    eng::Transform* target = Target.Get();
    eng::Transform* self = thisTransform.Get();
    if (!camera || !target || !self) return;
    // With no rectangle the size is zero, and the element's position itself may reach the screen
    // edge.
    eng::Vector2 size = rect ? eng::Vector2(rect->rect().width, rect->rect().height) : eng::Vector2(0.0f);
    self->SetPosition(Place(*camera, target->position() + Offset, clampToScreen, size.x, size.y, ClampDirection));
}

// CameraToUse is not listed, since Update overwrites it.
ENG_REFLECT {
    eng::Reflection::Enum<GUIObjectFollower::Direction>(
        "GUIObjectFollower.Direction", rttr::value("None", GUIObjectFollower::Direction::None),
        rttr::value("Up", GUIObjectFollower::Direction::Up), rttr::value("Down", GUIObjectFollower::Direction::Down),
        rttr::value("Left", GUIObjectFollower::Direction::Left), rttr::value("Right", GUIObjectFollower::Direction::Right),
        rttr::value("UpperLeft", GUIObjectFollower::Direction::UpperLeft),
        rttr::value("BottomLeft", GUIObjectFollower::Direction::BottomLeft),
        rttr::value("UpperRight", GUIObjectFollower::Direction::UpperRight),
        rttr::value("BottomRight", GUIObjectFollower::Direction::BottomRight));
    eng::Reflect<GUIObjectFollower>("GUIObjectFollower")
        .Field("Target", &GUIObjectFollower::Target)
        .Field("Offset", &GUIObjectFollower::Offset)
        .Field("clampToScreen", &GUIObjectFollower::clampToScreen)
        .Field("rect", &GUIObjectFollower::rect);
}
