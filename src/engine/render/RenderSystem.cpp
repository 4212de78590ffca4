#include "engine/render/RenderSystem.h"

#include "engine/core/Log.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/RenderBackend.h"

namespace eng {

RenderSystem::RenderSystem() : backend_(std::make_unique<RenderBackend>()) {
    if (!current_) current_ = this;
}

RenderSystem::~RenderSystem() {
    if (current_ == this) current_ = nullptr;
}

bool RenderSystem::UseOpenGL() {
    auto gl = std::make_unique<GLRenderer>();
    if (!gl->Init()) return false;
    backend_ = std::move(gl);
    return true;
}

void RenderSystem::ReleaseGraphics() {
    if (backend_) backend_->Release();
    backend_ = std::make_unique<RenderBackend>();
}

bool RenderSystem::usesOpenGL() const { return backend_ && backend_->isOpenGL(); }

void RenderSystem::SetScreenSize(int width, int height) {
    width_ = width > 0 ? width : 1;
    height_ = height > 0 ? height : 1;
}

void RenderSystem::OnRender() {
    backend_->BeginFrame(width_, height_);
    backend_->ClearScreen();
    backend_->RenderOverlay(width_, height_);
    backend_->EndFrame();
    ++framesRendered_;
}

void RenderSystem::OnShutdown() {}

}  // namespace eng
