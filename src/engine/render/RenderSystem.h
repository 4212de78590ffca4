#pragma once
// Draws every enabled camera each frame, then the UI canvases over them: null (headless) or OpenGL.

#include <memory>

#include "engine/core/Engine.h"

namespace eng {

class RenderBackend;

class RenderSystem : public EngineSystem {
public:
    RenderSystem();
    ~RenderSystem() override;

    static RenderSystem* Get() { return current_; }

    // Render after every other system has finished its late work.
    int Order() const override { return 1000; }
    void OnRender() override;
    void OnShutdown() override;

    // Switches to the OpenGL backend; the caller made a GL 3.3 context current.
    bool UseOpenGL();
    // Frees GL objects while the context still exists; falls back to the null backend.
    void ReleaseGraphics();
    bool usesOpenGL() const;
    RenderBackend* backend() const { return backend_.get(); }

    void SetScreenSize(int width, int height);
    int screenWidth() const { return width_; }
    int screenHeight() const { return height_; }
    long framesRendered() const { return framesRendered_; }

private:
    static inline RenderSystem* current_ = nullptr;
    std::unique_ptr<RenderBackend> backend_;
    int width_ = 1280;
    int height_ = 720;
    long framesRendered_ = 0;
};

}  // namespace eng
