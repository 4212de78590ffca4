#pragma once
// Shrinks the UI's textured quads to the part of their texture that can show. A blended pixel whose
// texels are all fully transparent leaves the screen as it was, yet a software rasterizer shades and
// blends it all the same: glyph boxes, icons and round buttons are mostly such pixels.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/ui/UiDrawList.h"

namespace eng {

// Which texels of a texture are not fully transparent, as counts summed from the bottom-left corner:
// any box's count in four look-ups.
class AlphaCoverage {
public:
    void Build(const Texture2D& t);
    bool Matches(const Texture2D& t) const { return id_ == t.id() && version_ == t.version(); }
    int width() const { return width_; }
    int height() const { return height_; }
    // Texels with some alpha in columns x0..x1 and rows y0..y1 (inclusive, inside the texture).
    std::uint32_t Count(int x0, int y0, int x1, int y1) const;
    // Narrows the box x0..x1, y0..y1 to the smallest one holding the same texels with some alpha;
    // false when it holds none.
    bool Tighten(int& x0, int& y0, int& x1, int& y1) const;

private:
    std::uint64_t id_ = 0, version_ = 0;
    int width_ = 0, height_ = 0;
    std::vector<std::uint32_t> sum_;  // (width + 1) x (height + 1)
};

struct UiTrimStats {
    int quads = 0;    // quads looked at
    int trimmed = 0;  // quads made smaller (or empty)
    double areaBefore = 0.0, areaAfter = 0.0;  // in square units of the list's coordinates
};

class UiQuadTrimmer {
public:
    // The list's vertices with every plain quad cut down to where its texture is not fully
    // transparent; other triangles are left as they are. A plain quad: two triangles over four
    // corners of an axis-aligned rectangle, one colour, texture coordinates that follow x and y
    // within the texture, a texture sampled without mipmaps.
    const std::vector<UiDrawVertex>& Trim(const UiDrawList& list, UiTrimStats* stats = nullptr);
    // Forgets the coverage of textures no list has used for a while.
    void EndFrame();

private:
    const AlphaCoverage* CoverageOf(const Texture2D* t);
    bool TrimQuad(const Texture2D& tex, const std::uint32_t idx[6], UiTrimStats* stats);

    struct Entry {
        AlphaCoverage coverage;
        std::uint64_t lastFrame = 0;
    };
    std::unordered_map<std::uint64_t, Entry> coverage_;
    std::uint64_t frame_ = 0;
    std::vector<UiDrawVertex> out_;
    std::vector<std::uint8_t> uses_;
};

}  // namespace eng
