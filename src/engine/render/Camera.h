#pragma once
// A view into the scene: projection, viewport, clear, culling by layer, and screen/world conversions.

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Ray.h"
#include "engine/ui/UiTypes.h"

namespace eng {

class RenderTexture;
class Texture2D;

// Numbers as the platform gives them.
enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

using CameraRay = Ray;

class Camera : public Component {
public:
    Camera();
    ~Camera() override;

    // The first enabled camera tagged "MainCamera", or null.
    static Camera* main();
    // Enabled cameras on active objects, in creation order.
    static const std::vector<Camera*>& allCameras();
    static int allCamerasCount() { return static_cast<int>(allCameras().size()); }

    // Projection ---------------------------------------------------------------------
    bool orthographic() const { return orthographic_; }
    void SetOrthographic(bool o) { orthographic_ = o; }
    // Vertical, in degrees.
    float fieldOfView() const { return fieldOfView_; }
    void SetFieldOfView(float f) { fieldOfView_ = f; }
    // Half the vertical view height in world units.
    float orthographicSize() const { return orthographicSize_; }
    void SetOrthographicSize(float s) { orthographicSize_ = s; }
    float nearClipPlane() const { return near_; }
    float farClipPlane() const { return far_; }
    void SetNearClipPlane(float n) { near_ = n; }
    void SetFarClipPlane(float f) { far_ = f; }
    // Width over height of the pixel rect, unless set.
    float aspect() const;
    void SetAspect(float a) { aspectOverride_ = a; }
    void ResetAspect() { aspectOverride_ = 0.0f; }

    // OpenGL clip space from camera space (camera space looks down -z, as OpenGL's does).
    Matrix4x4 projectionMatrix() const;
    // A set matrix stays until ResetProjectionMatrix (lens shift, oblique planes).
    void SetProjectionMatrix(const Matrix4x4& m);
    void ResetProjectionMatrix() { customProjection_ = false; }
    bool hasCustomProjection() const { return customProjection_; }
    // World to camera space: the inverse camera pose with z flipped (left-handed world, GL view).
    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 cameraToWorldMatrix() const;

    // Viewport ------------------------------------------------------------------------
    // Normalized rect in the target (0..1), origin bottom-left.
    Rect rect() const { return rect_; }
    void SetRect(Rect r) { rect_ = r; }
    Rect pixelRect() const;
    void SetPixelRect(const Rect& r);
    int pixelWidth() const;
    int pixelHeight() const;
    // Size of what the camera draws into: its texture, or the screen.
    Vector2 targetSize() const;

    // Drawing -------------------------------------------------------------------------
    float depth() const { return depth_; }
    void SetDepth(float d) { depth_ = d; }
    CameraClearFlags clearFlags() const { return clearFlags_; }
    void SetClearFlags(CameraClearFlags f) { clearFlags_ = f; }
    Color backgroundColor() const { return backgroundColor_; }
    void SetBackgroundColor(Color c) { backgroundColor_ = c; }
    // Bit i set: layer i is drawn.
    int cullingMask() const { return cullingMask_; }
    void SetCullingMask(int m) { cullingMask_ = m; }
    bool DrawsLayer(int layer) const { return layer >= 0 && layer < 32 && ((cullingMask_ >> layer) & 1); }
    const std::shared_ptr<RenderTexture>& targetTexture() const { return targetTexture_; }
    void SetTargetTexture(std::shared_ptr<RenderTexture> t) { targetTexture_ = std::move(t); }

    // A texture drawn over the whole target right after the clear, behind everything the camera draws.
    const std::shared_ptr<Texture2D>& backdrop() const { return backdrop_; }
    void SetBackdrop(std::shared_ptr<Texture2D> t) { backdrop_ = std::move(t); }

    // Just before and just after this camera draws.
    Event<Camera*> onPreRender;
    Event<Camera*> onPostRender;
    // The same for every camera.
    static Event<Camera*>& onPreRenderAny();
    static Event<Camera*>& onPostRenderAny();

    // Conversions: screen points are pixels from the bottom-left, z is distance along the view axis.
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    Vector3 ScreenToViewportPoint(const Vector3& screen) const;
    Vector3 ViewportToScreenPoint(const Vector3& viewport) const;
    // From the near plane through the screen point.
    CameraRay ScreenPointToRay(const Vector3& screen) const;
    CameraRay ViewportPointToRay(const Vector3& viewport) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    bool orthographic_ = false;
    float fieldOfView_ = 60.0f;
    float orthographicSize_ = 5.0f;
    float near_ = 0.3f;
    float far_ = 1000.0f;
    float aspectOverride_ = 0.0f;
    bool customProjection_ = false;
    Matrix4x4 projection_{1.0f};
    Rect rect_{0.0f, 0.0f, 1.0f, 1.0f};
    float depth_ = 0.0f;
    CameraClearFlags clearFlags_ = CameraClearFlags::Skybox;
    Color backgroundColor_{0.19f, 0.30f, 0.47f, 1.0f};
    int cullingMask_ = -1;
    std::shared_ptr<RenderTexture> targetTexture_;
    std::shared_ptr<Texture2D> backdrop_;
};

}  // namespace eng
