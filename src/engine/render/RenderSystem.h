#pragma once
// Draws every enabled camera each frame in depth order, then the UI canvases over them, with the
// OpenGL backend; with the null one (headless) nothing is gathered, drawn or called back around a draw.

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/RenderBackend.h"

namespace eng {

class SkinnedMeshRenderer;

class RenderSystem : public EngineSystem {
public:
    RenderSystem();
    ~RenderSystem() override;

    static RenderSystem* Get() { return current_; }
    // The running engine's render system, made (null backend) on first call.
    static RenderSystem& Ensure();

    // Render after every other system has finished its late work and the UI has built its lists.
    int Order() const override { return 1000; }
    void OnRender() override;
    void OnShutdown() override;

    // Switches to the OpenGL backend; the caller made a GL 3.3 context current.
    bool UseOpenGL();
    // Frees GL objects while the context still exists; falls back to the null backend.
    void ReleaseGraphics();
    bool usesOpenGL() const;
    RenderBackend* backend() const { return backend_.get(); }

    // Shows a drawn frame (a window's swap). While one is set, each frame drawn is handed to the
    // rasterizer and shown by Present(), at the latest just before the next frame draws: a loop running
    // behind its schedule shows it then, and the game's next update runs while the rasterizer finishes.
    void SetPresenter(std::function<void()> present);
    // Shows the frame drawn last, unless it is shown already.
    void Present();
    bool presentPending() const { return presentPending_; }

    // Also sets Screen's size, which cameras and canvases read.
    void SetScreenSize(int width, int height);
    int screenWidth() const { return width_; }
    int screenHeight() const { return height_; }
    long framesRendered() const { return framesRendered_; }
    // What the cameras drew last frame (tests, benchmarks).
    int lastCameraCount() const { return lastCameras_; }
    int lastDrawnItems() const { return lastItems_; }
    int lastCulledItems() const { return lastCulled_; }

    // Draws a texture over this frame's 3D view in screen pixels (origin bottom-left), under the UI.
    // Queued for the next render only.
    void DrawTexture(float x, float y, float width, float height, std::shared_ptr<Texture2D> texture,
                     Color color = Color(1.0f));
    // The same with what a camera drew into a render texture (copying it to the screen).
    void DrawTexture(float x, float y, float width, float height, std::shared_ptr<RenderTexture> texture,
                     Color color = Color(1.0f));
    // Writes the next rendered frame (UI included) to a PNG file. Headless runs write nothing and
    // log it; `onCaptured` gets whether the file was written.
    void CaptureScreenshot(std::string path, std::function<void(bool)> onCaptured = {});

    // The skinned meshes made this frame, so that several cameras skin a renderer once.
    using SkinnedThisFrame = std::unordered_map<const SkinnedMeshRenderer*, std::shared_ptr<Mesh>>;
    // Builds a camera's list: renderers on its layers, inside its view (or casting a shadow into it);
    // `meshesOnly` leaves out sprites, billboards and world canvases.
    static CameraDrawList Collect(Engine& engine, const Camera& camera, SkinnedThisFrame* skinned = nullptr,
                                  bool meshesOnly = false);

private:
    static inline RenderSystem* current_ = nullptr;
    std::unique_ptr<RenderBackend> backend_;
    int width_ = 1280;
    int height_ = 720;
    long framesRendered_ = 0;
    std::vector<ScreenTextureDraw> screenDraws_;
    struct Capture {
        std::string path;
        std::function<void(bool)> done;
    };
    std::vector<Capture> captures_;
    void FinishCaptures();
    int lastCameras_ = 0, lastItems_ = 0, lastCulled_ = 0;
    SkinnedThisFrame skinnedThisFrame_;
    std::function<void()> presenter_;
    bool presentPending_ = false;
};

}  // namespace eng
