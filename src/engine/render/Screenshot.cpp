/*
 * Turns RGBA pixels into PNG files through SDL_image, and the bound framebuffer into such pixels.
 * WriteFramebufferPng chains the two, since ReadFramebuffer returns the tightly packed, top-down
 * rows that WritePng expects. Reading needs a current OpenGL context; writing works from memory
 * alone.
 */
#include "engine/render/Screenshot.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <epoxy/gl.h>

#include <cstring>

#include "engine/core/Log.h"

namespace eng {

bool WritePng(const std::string& path, const std::uint8_t* rgba, int width, int height) {
    if (width <= 0 || height <= 0 || !rgba) {
        Log::Errorf("Screenshot", "nothing to write to {}", path);
        return false;
    }
    // The surface borrows the caller's pixels instead of copying them, so they must stay alive
    // until it is freed. The row pitch is width * 4 bytes, with no padding.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(rgba), width, height, 32,
                                                        width * 4, SDL_PIXELFORMAT_ABGR8888);
    if (!s) {
        Log::Errorf("Screenshot", "cannot wrap pixels: {}", SDL_GetError());
        return false;
    }
    bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    if (!ok) Log::Errorf("Screenshot", "cannot write {}: {}", path, IMG_GetError());
    return ok;
}

std::vector<std::uint8_t> ReadFramebuffer(int width, int height) {
    std::vector<std::uint8_t> px(static_cast<size_t>(width) * height * 4);
    if (px.empty()) return px;
    // With a pack alignment of 8, an odd width would pad each row beyond the width * 4 bytes
    // reserved for it.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    // GL rows run bottom to top; PNG rows top to bottom.
    std::vector<std::uint8_t> row(static_cast<size_t>(width) * 4);
    // Swaps mirrored rows in place: at height 5, rows 0 and 4 then 1 and 3 trade places, and row 2
    // stays.
    for (int y = 0; y < height / 2; ++y) {
        std::uint8_t* a = px.data() + static_cast<size_t>(y) * width * 4;
        std::uint8_t* b = px.data() + static_cast<size_t>(height - 1 - y) * width * 4;
        std::memcpy(row.data(), a, row.size());
        std::memcpy(a, b, row.size());
        std::memcpy(b, row.data(), row.size());
    }
    // The window's alpha is meaningless once shown; an image viewer should see it opaque.
    for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;
    return px;
}

bool WriteFramebufferPng(const std::string& path, int width, int height) {
    auto px = ReadFramebuffer(width, height);
    return WritePng(path, px.data(), width, height);
}

}  // namespace eng
