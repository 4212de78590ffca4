#pragma once
// A texture that cameras draw into; the GPU side is made by the renderer on first use.

#include <cstdint>
#include <memory>
#include <vector>

namespace eng {

class RenderTexture {
public:
    RenderTexture(int width, int height, int depthBits = 24);
    ~RenderTexture();
    RenderTexture(const RenderTexture&) = delete;
    RenderTexture& operator=(const RenderTexture&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    int depthBits() const { return depthBits_; }
    // Changing the size drops the GPU side; it is made again on next use.
    void SetSize(int width, int height);

    // RGBA8 pixels, rows top to bottom, from the last draw; empty headless.
    std::vector<std::uint8_t> ReadPixels() const;

    // Renderer-owned GPU objects (framebuffer, colour texture, depth buffer).
    struct Gpu {
        unsigned fbo = 0, color = 0, depth = 0;
        int width = 0, height = 0;
    };
    Gpu& gpu() const { return gpu_; }
    void ReleaseGpu() const;

private:
    int width_;
    int height_;
    int depthBits_;
    mutable Gpu gpu_;
};

}  // namespace eng
