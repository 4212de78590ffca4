#include "engine/render/GLRenderer.h"

#include <epoxy/gl.h>

#include "engine/core/Log.h"

namespace eng {

GLRenderer::GLRenderer() = default;
GLRenderer::~GLRenderer() = default;

bool GLRenderer::Init() {
    if (epoxy_gl_version() < 33) {
        Log::Errorf("GLRenderer", "OpenGL 3.3 needed, have {}.{}", epoxy_gl_version() / 10, epoxy_gl_version() % 10);
        return false;
    }
    return true;
}

void GLRenderer::BeginFrame(int width, int height) {
    width_ = width;
    height_ = height;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
}

void GLRenderer::ClearScreen() {
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GLRenderer::Release() {}

}  // namespace eng
