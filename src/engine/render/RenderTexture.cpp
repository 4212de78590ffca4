/*
 * Keeps a camera target's size and handles to its GPU objects, releasing them on resize and
 * destruction so that the next use builds them at the current size.
 */
#include "engine/render/RenderTexture.h"

#include "engine/render/GpuResources.h"

namespace eng {

RenderTexture::RenderTexture(int width, int height, int depthBits)
    : width_(width > 0 ? width : 1), height_(height > 0 ? height : 1), depthBits_(depthBits) {}

RenderTexture::~RenderTexture() { ReleaseGpu(); }

void RenderTexture::SetSize(int width, int height) {
    width_ = width > 0 ? width : 1;
    height_ = height > 0 ? height : 1;
    ReleaseGpu();
}

void RenderTexture::ReleaseGpu() const {
    if (gpu_.fbo || gpu_.color || gpu_.depth) GpuResources::ReleaseRenderTarget(gpu_);
    // Zeroed handles make a repeated release a no-op and leave ReadPixels empty.
    gpu_ = Gpu{};
}

std::vector<std::uint8_t> RenderTexture::ReadPixels() const {
    if (!gpu_.fbo) return {};
    return GpuResources::ReadRenderTarget(gpu_);
}

}  // namespace eng
