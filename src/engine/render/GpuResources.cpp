/*
 * Deletes render targets and textures and reads pixels back only while the shared alive flag is
 * set; otherwise handles are just zeroed and a read returns an empty vector.
 */
#include "engine/render/GpuResources.h"

#include <epoxy/gl.h>

#include <cstring>

namespace eng::GpuResources {

namespace {
bool alive = false;
}

void SetContextAlive(bool a) { alive = a; }
bool contextAlive() { return alive; }

void ReleaseRenderTarget(RenderTexture::Gpu& gpu) {
    if (alive) {
        if (gpu.fbo) glDeleteFramebuffers(1, &gpu.fbo);
        if (gpu.color) glDeleteTextures(1, &gpu.color);
        if (gpu.depth) glDeleteRenderbuffers(1, &gpu.depth);
    }
    // Zeroed with or without a context, so a repeated release finds no names to delete.
    gpu = RenderTexture::Gpu{};
}

std::vector<std::uint8_t> ReadRenderTarget(const RenderTexture::Gpu& gpu) {
    if (!alive || !gpu.fbo) return {};
    std::vector<std::uint8_t> px(static_cast<size_t>(gpu.width) * gpu.height * 4);
    GLint prev = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &prev);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, gpu.fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, gpu.width, gpu.height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(prev));
    std::vector<std::uint8_t> row(static_cast<size_t>(gpu.width) * 4);
    // GL returns the bottom row first, so rows are swapped about the middle to put the top first:
    // with height 5, rows 0 and 4 swap, then 1 and 3, and row 2 stays.
    for (int y = 0; y < gpu.height / 2; ++y) {
        auto* a = px.data() + static_cast<size_t>(y) * gpu.width * 4;
        auto* b = px.data() + static_cast<size_t>(gpu.height - 1 - y) * gpu.width * 4;
        std::memcpy(row.data(), a, row.size());
        std::memcpy(a, b, row.size());
        std::memcpy(b, row.data(), row.size());
    }
    return px;
}

void ReleaseTexture(unsigned& texture) {
    if (alive && texture) glDeleteTextures(1, &texture);
    texture = 0;
}

}  // namespace eng::GpuResources
