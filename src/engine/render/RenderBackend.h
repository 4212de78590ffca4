#pragma once
// What a renderer implementation does with a frame; the null one draws nothing.

namespace eng {

class Camera;
struct CameraDrawList;

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual bool isOpenGL() const { return false; }
    virtual void BeginFrame(int width, int height) {}
    // Draws one camera's visible renderers into its target (the screen or its render texture).
    virtual void RenderCamera(Camera& camera, const CameraDrawList& list) {}
    // Clears the screen when no camera draws into it.
    virtual void ClearScreen() {}
    // Draws the UI canvases over the screen.
    virtual void RenderOverlay(int width, int height) {}
    virtual void EndFrame() {}
    // Frees graphics objects while the context is still current.
    virtual void Release() {}
};

}  // namespace eng
