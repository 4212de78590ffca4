/*
 * Decodes images through SDL_image into packed RGBA8 rows, bottom row first, and reads, writes and
 * samples those texels. Both loading paths go through Decode() into local buffers, and a texture
 * takes these over only on success. Width and height stay at least 1, so sampling has a texel to
 * read. Writing texels does not bump the version: call Apply() after a batch of SetPixel() calls.
 */
#include "engine/ui/Texture2D.h"

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace eng {

namespace {
// Atomic, so textures created on different threads still get distinct ids.
std::atomic<uint64_t> nextTextureId{1};
// Decoded images larger than this are refused: outside data must not exhaust memory.
constexpr int kMaxTextureSide = 8192;

// Takes ownership of src and frees it on success and failure alike. Null is accepted, so a
// loader's result can be passed straight in; the outputs are written only on success.
bool Decode(SDL_Surface* src, int& w, int& h, std::vector<uint8_t>& out) {
    if (!src) return false;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_ABGR8888, 0);  // bytes r,g,b,a
    SDL_FreeSurface(src);
    if (!s) return false;
    // At the limit the pixels take 8192 × 8192 × 4 bytes, or 256 MiB.
    if (s->w <= 0 || s->h <= 0 || s->w > kMaxTextureSide || s->h > kMaxTextureSide) {
        SDL_FreeSurface(s);
        return false;
    }
    w = s->w;
    h = s->h;
    out.assign(static_cast<size_t>(w) * h * 4, 0);
    SDL_LockSurface(s);
    // Images are stored top row first; ours bottom row first (texture coordinates have v up).
    for (int y = 0; y < h; ++y) {
        // Surface rows may be padded, so the step is pitch rather than w * 4, and rows are copied
        // one at a time.
        const auto* row = static_cast<const uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch;
        std::copy(row, row + w * 4, out.begin() + static_cast<ptrdiff_t>(h - 1 - y) * w * 4);
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    return true;
}
}  // namespace

// A new texture is opaque white, which White() relies on.
Texture2D::Texture2D(int width, int height, std::string name)
    : name_(std::move(name)), width_(std::max(1, width)), height_(std::max(1, height)), id_(nextTextureId++) {
    pixels_.assign(static_cast<size_t>(width_) * height_ * 4, 255);
}

std::shared_ptr<Texture2D> Texture2D::FromImageBytes(const void* data, size_t size, std::string name) {
    auto t = std::make_shared<Texture2D>(1, 1, std::move(name));
    if (!t->LoadImage(data, size)) return nullptr;
    return t;
}

bool Texture2D::LoadImage(const void* data, size_t size) {
    // The upper bound also keeps the size within int for the cast below.
    if (!data || size == 0 || size > (1u << 30)) {
        Log::Warnf("Texture2D", "'{}': no image data", name_);
        return false;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    // The 1 hands rw to SDL_image, which closes it even when loading fails.
    if (!rw || !Decode(IMG_Load_RW(rw, 1), w, h, px)) {
        Log::Warnf("Texture2D", "'{}': image bytes do not decode ({})", name_, IMG_GetError());
        return false;
    }
    // Nothing was touched until here, so a failed load keeps the old image. The id stays the same;
    // Apply() is what signals the new content.
    width_ = w;
    height_ = h;
    pixels_ = std::move(px);
    Apply();
    return true;
}

std::shared_ptr<Texture2D> Texture2D::LoadFile(const std::string& path) {
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    if (!Decode(IMG_Load(path.c_str()), w, h, px)) {
        Log::Warnf("Texture2D", "cannot load image '{}' ({})", path, IMG_GetError());
        return nullptr;
    }
    auto t = std::make_shared<Texture2D>(1, 1, std::filesystem::path(path).stem().string());
    t->width_ = w;
    t->height_ = h;
    t->pixels_ = std::move(px);
    return t;
}

std::shared_ptr<Texture2D> Texture2D::LoadResource(const std::string& path) { return Resources::Load<Texture2D>(path); }

const std::shared_ptr<Texture2D>& Texture2D::White() {
    static const std::shared_ptr<Texture2D> white = std::make_shared<Texture2D>(1, 1, "White");
    return white;
}

void Texture2D::Resize(int width, int height) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    // Old content is dropped, not scaled, and the new texels are transparent black, unlike the
    // constructor's white.
    pixels_.assign(static_cast<size_t>(width_) * height_ * 4, 0);
    Apply();
}

int Texture2D::WrapCoord(int v, int size) const {
    switch (wrapMode) {
        // In C++ the remainder keeps the sign of v, hence the second step: -1 with size 4 gives 3.
        case TextureWrapMode::Repeat: return ((v % size) + size) % size;
        case TextureWrapMode::Mirror: {
            int period = 2 * size;
            int m = ((v % period) + period) % period;
            // The second half of the period runs backwards, repeating the edge texel: with size 4,
            // 4 maps to 3 and -1 maps to 0.
            return m < size ? m : period - 1 - m;
        }
        case TextureWrapMode::Clamp: break;
    }
    return std::clamp(v, 0, size - 1);
}

Color Texture2D::GetPixel(int x, int y) const {
    x = WrapCoord(x, width_);
    y = WrapCoord(y, height_);
    const uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
    return Color(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f);
}

void Texture2D::SetPixel(int x, int y, const Color& c) {
    // Coordinates outside are ignored here, whereas GetPixel() maps them by wrapMode.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
    // Adding 0.5 rounds to nearest: 0.5 is stored as 128.
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(std::clamp(c[i], 0.0f, 1.0f) * 255.0f + 0.5f);
}

Color Texture2D::GetPixelBilinear(float u, float v) const {
    // Texel centres sit at (i + 0.5) / size.
    float fx = u * width_ - 0.5f, fy = v * height_ - 0.5f;
    // floor, not truncation, because the value can be negative: u = 0 at width 4 gives fx = -0.5,
    // so x0 = -1 and tx = 0.5. GetPixel() then wraps or clamps the outside neighbour.
    int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    float tx = fx - x0, ty = fy - y0;
    Color a = GetPixel(x0, y0), b = GetPixel(x0 + 1, y0), c = GetPixel(x0, y0 + 1), d = GetPixel(x0 + 1, y0 + 1);
    return (a * (1 - tx) + b * tx) * (1 - ty) + (c * (1 - tx) + d * tx) * ty;
}

}  // namespace eng
