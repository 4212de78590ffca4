#pragma once
// A texture kept in CPU memory (RGBA8): the renderer uploads it, UI hit tests read its texels.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace eng {

enum class FilterMode { Point = 0, Bilinear = 1, Trilinear = 2 };
enum class TextureWrapMode { Repeat = 0, Clamp = 1, Mirror = 2 };

class Texture2D {
public:
    Texture2D(int width, int height, std::string name = "");
    // Decodes PNG/JPEG/... bytes; null (logged) when they are not an image.
    static std::shared_ptr<Texture2D> FromImageBytes(const void* data, size_t size, std::string name = "");
    // Loads a file from disk; null (logged) when missing or not an image.
    static std::shared_ptr<Texture2D> LoadFile(const std::string& path);
    // A resource path ("GUI/Icons/coin", extension optional) under the resources folder.
    static std::shared_ptr<Texture2D> LoadResource(const std::string& path);
    // One white texel: what an image without sprite draws with.
    static const std::shared_ptr<Texture2D>& White();

    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    int width() const { return width_; }
    int height() const { return height_; }
    // A process-unique id and a version bumped by Apply(): the renderer re-uploads on change.
    uint64_t id() const { return id_; }
    uint64_t version() const { return version_; }

    FilterMode filterMode = FilterMode::Bilinear;
    TextureWrapMode wrapMode = TextureWrapMode::Clamp;
    bool isReadable = true;

    // Replaces size and content from image bytes; false (content kept) when they do not decode.
    bool LoadImage(const void* data, size_t size);
    void Resize(int width, int height);

    Color GetPixel(int x, int y) const;  // wraps or clamps by wrapMode
    void SetPixel(int x, int y, const Color& c);
    // Bilinear sample at normalised coordinates (0,0 bottom-left texel corner .. 1,1).
    Color GetPixelBilinear(float u, float v) const;
    void Apply() { ++version_; }

    // Rows bottom to top, 4 bytes per texel (r, g, b, a).
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    std::vector<uint8_t>& mutablePixels() { return pixels_; }

private:
    int WrapCoord(int v, int size) const;
    std::string name_;
    int width_, height_;
    uint64_t id_;
    uint64_t version_ = 1;
    std::vector<uint8_t> pixels_;
};

}  // namespace eng
