#pragma once
// What a renderer implementation does with a frame; the null one draws nothing.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/mesh/Bounds.h"
#include "engine/render/Billboards.h"
#include "engine/ui/UiDrawList.h"

namespace eng {

class Camera;
class RenderTexture;
class Texture2D;
class Mesh;
class Material;
class Renderer;

// One mesh renderer as a camera sees it: sub-mesh i is drawn with materials[i].
struct MeshDrawItem {
    std::shared_ptr<Mesh> mesh;
    std::vector<std::shared_ptr<Material>> materials;
    Matrix4x4 model{1.0f};
    float viewDepth = 0.0f;  // distance along the view axis, for sorting
    Bounds bounds;           // world box
    bool castShadows = true;
    bool receiveShadows = true;
    const Renderer* renderer = nullptr;
};

// One sprite renderer's quad in world space, ready to draw.
struct SpriteDrawItem {
    UiDrawVertex corners[4];  // bottom-left, top-left, top-right, bottom-right; colour = tint
    std::shared_ptr<Texture2D> texture;
    std::shared_ptr<Material> material;
    int sortingOrder = 0;
    float viewDepth = 0.0f;
    const Renderer* renderer = nullptr;
};

// The main directional light's shadow for one camera: what casts, where it may fall.
struct ShadowPass {
    bool enabled = false;
    bool soft = false;
    Vector3 direction{0.0f, -1.0f, 0.0f};  // the light's travel direction
    float strength = 1.0f;
    float bias = 0.05f;
    Bounds receivers;                   // box of the shadow-receiving items in range
    std::vector<MeshDrawItem> casters;  // in range, visible or not
};

struct BillboardBatch {
    std::vector<Billboard> quads;
    bool additive = false;
};

// What one camera draws this frame, after culling by layer and view.
struct CameraDrawList {
    std::vector<MeshDrawItem> items;
    // Drawn after the transparent meshes: by sorting order, then far to near.
    std::vector<SpriteDrawItem> sprites;
    std::vector<BillboardBatch> billboards;
    // World-space canvases on the camera's layers, drawn last with depth test: by sorting order,
    // then far to near.
    std::vector<const UiDrawList*> worldCanvases;
    ShadowPass shadow;
    int culled = 0;  // renderers left out by the view test
};

// A texture drawn over the screen in pixel coordinates (origin bottom-left) before the UI.
struct ScreenTextureDraw {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
    std::shared_ptr<Texture2D> texture;
    std::shared_ptr<RenderTexture> renderTexture;
    Color color{1.0f};
};

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual bool isOpenGL() const { return false; }
    virtual void BeginFrame(int width, int height) {}
    // Draws one camera's visible renderers into its target (the screen or its render texture).
    virtual void RenderCamera(Camera& camera, const CameraDrawList& list) {}
    // Keeps a screen camera's draw (its state as it is now) to be drawn behind the opaque meshes of the
    // next camera, which clears depth only over the same pixels: what they cover is then never shaded.
    // False when the backend does not keep it (draw it with RenderCamera).
    virtual bool HoldUnder(Camera& camera, CameraDrawList&& list) { return false; }
    // Draws a kept camera now, as it would have been drawn alone (its front camera did not draw).
    virtual void DrawHeld() {}
    // Hands what was drawn so far to the rasterizer, so that it works while the next draws are prepared.
    virtual void Flush() {}
    // Clears the screen when no camera draws into it.
    virtual void ClearScreen() {}
    virtual void DrawScreenTextures(int width, int height, const std::vector<ScreenTextureDraw>& draws) {}
    // Writes the screen as drawn so far to a PNG; false when there are no pixels (null backend).
    virtual bool CaptureScreen(const std::string& path) { return false; }
    // Draws the UI canvases over the screen, in order.
    virtual void RenderOverlay(int width, int height, const std::vector<const UiDrawList*>& lists) {}
    virtual void EndFrame() {}
    // Frees graphics objects while the context is still current.
    virtual void Release() {}
};

}  // namespace eng
