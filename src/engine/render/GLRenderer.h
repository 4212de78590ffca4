#pragma once
// The OpenGL 3.3 core renderer: meshes, light, fog, sky, particles as billboards and UI overlays.

#include "engine/render/RenderBackend.h"

namespace eng {

class GLRenderer : public RenderBackend {
public:
    GLRenderer();
    ~GLRenderer() override;
    // Compiles shaders; false (logged) when the context lacks what they need.
    bool Init();
    bool isOpenGL() const override { return true; }
    void BeginFrame(int width, int height) override;
    void ClearScreen() override;
    void Release() override;

private:
    int width_ = 0;
    int height_ = 0;
};

}  // namespace eng
