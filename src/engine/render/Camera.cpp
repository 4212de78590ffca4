/*
 * Tracks the enabled cameras and converts points between world, viewport and screen space.
 * OnEnable and OnDisable maintain the registry that main() searches, and the destructor removes
 * the camera as well, so no dangling pointer stays there. The conversions chain: screen points
 * pass through pixelRect to the viewport, then through the inverse projection and the camera pose
 * to the world. Matrices and rectangles are worked out anew on each call, so changes to the
 * transform, target or lens show at once.
 */
#include "engine/render/Camera.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Screen.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/WorldCanvas.h"

namespace eng {

namespace {
std::vector<Camera*>& Registry() {
    static std::vector<Camera*> cameras;
    return cameras;
}
// World-space canvases take their event camera's ray; the main camera when they name none.
bool WorldCanvasRay(Component* camera, Vector2 screen, Ray& out) {
    // A component that isn't a Camera counts as none and falls back to the main camera; without
    // one, `out` is left untouched.
    Camera* c = camera ? dynamic_cast<Camera*>(camera) : nullptr;
    if (!c) c = Camera::main();
    if (!c) return false;
    out = c->ScreenPointToRay(Vector3(screen, 0.0f));
    return true;
}
}  // namespace

// Each camera installs the same function, so repeating this changes nothing.
Camera::Camera() { WorldCanvas::SetRayProvider(&WorldCanvasRay); }

Camera::~Camera() {
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

Camera* Camera::main() {
    for (Camera* c : Registry())
        if (c->gameObject() && c->gameObject()->CompareTag("MainCamera")) return c;
    return nullptr;
}

const std::vector<Camera*>& Camera::allCameras() { return Registry(); }

Event<Camera*>& Camera::onPreRenderAny() {
    static Event<Camera*> e;
    return e;
}

Event<Camera*>& Camera::onPostRenderAny() {
    static Event<Camera*> e;
    return e;
}

void Camera::OnEnable() {
    auto& r = Registry();
    // A camera enabled again joins at the end, which can change which of several tagged cameras
    // main() finds first.
    if (std::find(r.begin(), r.end(), this) == r.end()) r.push_back(this);
}

void Camera::OnDisable() {
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

Vector2 Camera::targetSize() const {
    if (targetTexture_) return {static_cast<float>(targetTexture_->width()), static_cast<float>(targetTexture_->height())};
    return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

Rect Camera::pixelRect() const {
    Vector2 t = targetSize();
    // A viewport rect is clipped to the target, as drawing would clip it.
    float x0 = Mathf::Clamp01(rect_.x), y0 = Mathf::Clamp01(rect_.y);
    // The far edge comes from the unclamped origin, so clipping cuts the rect instead of shifting
    // it: x = -0.25 with width 1 gives 0..0.75, or 750 of 1000 pixels.
    float x1 = Mathf::Clamp01(rect_.x + rect_.width), y1 = Mathf::Clamp01(rect_.y + rect_.height);
    return {x0 * t.x, y0 * t.y, (x1 - x0) * t.x, (y1 - y0) * t.y};
}

void Camera::SetPixelRect(const Rect& r) {
    Vector2 t = targetSize();
    // Stored as fractions of the current target, whose size must not be zero. Set the target
    // texture first: 640 pixels of 1280 are kept as 0.5 and become 960 on a target of 1920.
    rect_ = {r.x / t.x, r.y / t.y, r.width / t.x, r.height / t.y};
}

int Camera::pixelWidth() const { return static_cast<int>(pixelRect().width); }
int Camera::pixelHeight() const { return static_cast<int>(pixelRect().height); }

float Camera::aspect() const {
    if (aspectOverride_ > 0.0f) return aspectOverride_;
    Rect p = pixelRect();
    return p.height > 0.0f ? p.width / p.height : 1.0f;
}

Matrix4x4 Camera::projectionMatrix() const {
    // A set matrix overrides the lens, clip plane and aspect settings, which are kept but have no
    // effect on it.
    if (customProjection_) return projection_;
    if (orthographic_) {
        float h = orthographicSize_, w = h * aspect();
        return glm::ortho(-w, w, -h, h, near_, far_);
    }
    return glm::perspective(fieldOfView_ * Mathf::Deg2Rad, aspect(), near_, far_);
}

void Camera::SetProjectionMatrix(const Matrix4x4& m) {
    projection_ = m;
    customProjection_ = true;
}

Matrix4x4 Camera::cameraToWorldMatrix() const {
    Transform* t = transform();
    Matrix4x4 pose = t ? Mat::TRS(t->position(), t->rotation(), Vector3(1.0f)) : Matrix4x4(1.0f);
    // The flip acts on the point before the pose does: camera-space (0, 0, -5) becomes local (0,
    // 0, 5), five units ahead. The pose uses scale 1, so the object's own scale doesn't distort
    // the view.
    return pose * glm::scale(Matrix4x4(1.0f), Vector3(1.0f, 1.0f, -1.0f));
}

Matrix4x4 Camera::worldToCameraMatrix() const { return glm::inverse(cameraToWorldMatrix()); }

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    Vector4 view = worldToCameraMatrix() * Vector4(world, 1.0f);
    Vector4 clip = projectionMatrix() * view;
    // A point in the eye's plane has w = 0 in perspective; the tiny divisor avoids dividing by
    // zero. Behind the eye w is negative and x and y come out mirrored, so check that the returned
    // z is positive.
    float w = clip.w != 0.0f ? clip.w : 1e-20f;
    return {(clip.x / w + 1.0f) * 0.5f, (clip.y / w + 1.0f) * 0.5f, -view.z};
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& v) const {
    Rect p = pixelRect();
    return {p.x + v.x * p.width, p.y + v.y * p.height, v.z};
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& s) const {
    Rect p = pixelRect();
    return {p.width > 0.0f ? (s.x - p.x) / p.width : 0.0f, p.height > 0.0f ? (s.y - p.y) / p.height : 0.0f, s.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& v) const {
    Matrix4x4 proj = projectionMatrix();
    // The depth in clip space of a point `v.z` in front of the camera.
    Vector4 depthClip = proj * Vector4(0.0f, 0.0f, -v.z, 1.0f);
    // With the default near plane in perspective, v.z = 0.3 gives -1. At v.z = 0 w is 0, and the
    // depth falls back to 0.
    float ndcZ = depthClip.w != 0.0f ? depthClip.z / depthClip.w : 0.0f;
    Vector4 ndc(v.x * 2.0f - 1.0f, v.y * 2.0f - 1.0f, ndcZ, 1.0f);
    Vector4 view = glm::inverse(proj) * ndc;
    // Undoes the perspective divide; without it the point would be off by the factor w.
    if (view.w != 0.0f) view /= view.w;
    return Vector3(cameraToWorldMatrix() * Vector4(Vector3(view), 1.0f));
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& s) const { return ViewportToWorldPoint(ScreenToViewportPoint(s)); }

CameraRay Camera::ViewportPointToRay(const Vector3& v) const {
    Vector3 a = ViewportToWorldPoint({v.x, v.y, near_});
    // A second point one unit deeper gives the direction for both projections: perspective rays
    // spread out from the eye, orthographic ones run parallel.
    Vector3 b = ViewportToWorldPoint({v.x, v.y, near_ + 1.0f});
    return Ray(a, b - a);
}

CameraRay Camera::ScreenPointToRay(const Vector3& s) const { return ViewportPointToRay(ScreenToViewportPoint(s)); }

}  // namespace eng
