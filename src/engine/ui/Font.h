#pragma once
// A TrueType font (SDL2_ttf) and its glyph atlases, one per pixel size. Works without a window.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Texture2D.h"
#include "engine/ui/UiTypes.h"

typedef struct _TTF_Font TTF_Font;

namespace eng {

enum class FontStyle { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };

struct GlyphInfo {
    // Texel rectangle in the atlas (bottom-left origin) and where it sits relative to the pen:
    // offset.x from the pen position, offset.y from the baseline (both in pixels, y up).
    int x = 0, y = 0, w = 0, h = 0;
    Vector2 offset{0.0f};
    float advance = 0.0f;
};

// The glyphs of one font at one pixel size, rendered on demand into a shared texture.
class FontAtlas {
public:
    FontAtlas(TTF_Font* font, int pixelSize);
    ~FontAtlas();
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    int pixelSize() const { return size_; }
    float ascent() const { return ascent_; }
    float descent() const { return descent_; }  // negative
    float lineHeight() const { return lineSkip_; }
    // Null for a code point the font cannot draw (after trying the replacement character).
    const GlyphInfo* Glyph(char32_t cp);
    float Kerning(char32_t prev, char32_t cp) const;
    const std::shared_ptr<Texture2D>& texture() const { return texture_; }
    // Bumped when the atlas grows (glyph UVs of older meshes are stale then).
    unsigned generation() const { return generation_; }

private:
    bool Place(int w, int h, int& x, int& y);
    TTF_Font* font_;
    int size_;
    float ascent_ = 0, descent_ = 0, lineSkip_ = 0;
    std::shared_ptr<Texture2D> texture_;
    std::map<char32_t, GlyphInfo> glyphs_;
    std::map<char32_t, bool> missing_;
    int shelfX_ = 1, shelfY_ = 1, shelfH_ = 0;
    unsigned generation_ = 1;
};

class Font {
public:
    // A font file; null (logged) when it cannot be opened.
    static std::shared_ptr<Font> FromFile(const std::string& path, std::string name = "");
    // By name: a resource "Fonts/<name>", a DejaVu face ("DejaVuSans-Bold"), or DejaVu Sans for any
    // other name (so a scene naming a platform font still shows text). Cached per name.
    static std::shared_ptr<Font> Load(const std::string& name);
    static std::shared_ptr<Font> Default();
    // Installed font faces usable by name, and a font made from one (size is a hint only).
    static std::vector<std::string> GetOSInstalledFontNames();
    static std::shared_ptr<Font> CreateDynamicFontFromOSFont(const std::string& name, int size);

    ~Font();
    const std::string& name() const { return name_; }
    const std::string& path() const { return path_; }
    // The atlas for a size and style (bold/italic use the DejaVu face when there is one).
    FontAtlas* Atlas(int pixelSize, FontStyle style = FontStyle::Normal);

private:
    std::string name_, path_;
    std::map<std::pair<int, int>, std::pair<TTF_Font*, std::unique_ptr<FontAtlas>>> atlases_;
};

// Decodes UTF-8; invalid bytes become U+FFFD.
std::u32string DecodeUtf8(const std::string& s);

}  // namespace eng
