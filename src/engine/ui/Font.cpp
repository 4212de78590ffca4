/*
 * Turns TrueType files into glyph textures through SDL_ttf, and decodes UTF-8 text into the code
 * points those glyphs are looked up by. Font::Load resolves a name to a file and caches the font;
 * Font::Atlas then opens one TTF handle per size and style. FontAtlas::Glyph renders a code point
 * on first use and packs it with Place, which may enlarge the texture and raise the generation.
 * The Font owns handles and atlases, so atlas and glyph pointers die with it.
 */
#include "engine/ui/Font.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Resources.h"

namespace eng {

namespace {
const char* kDejaVuDir = "/usr/share/fonts/truetype/dejavu/";
constexpr int kAtlasWidth = 512;
constexpr int kMaxAtlasHeight = 4096;
constexpr int kMaxPixelSize = 512;

// The static is initialised once, so a failed start is logged once and every later call returns
// false without trying again.
bool EnsureTtf() {
    static bool ok = [] {
        if (TTF_WasInit() || TTF_Init() == 0) return true;
        Log::Errorf("Font", "SDL_ttf failed to start: {}", TTF_GetError());
        return false;
    }();
    return ok;
}

// Looks for a styled sibling file: "DejaVuSans.ttf" in bold gives "DejaVuSans-Bold.ttf". Without
// one the plain path comes back, which Font::Atlas recognises as the cue to synthesise the style.
std::string StyledPath(const std::string& path, FontStyle style) {
    if (style == FontStyle::Normal) return path;
    namespace fs = std::filesystem;
    fs::path p(path);
    std::string stem = p.stem().string();
    const char* suffix = style == FontStyle::Bold ? "-Bold" : style == FontStyle::Italic ? "-Oblique" : "-BoldOblique";
    fs::path candidate = p.parent_path() / (stem + suffix + p.extension().string());
    std::error_code ec;
    return fs::exists(candidate, ec) ? candidate.string() : path;
}
}  // namespace

std::u32string DecodeUtf8(const std::string& s) {
    std::u32string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits give the sequence length: 0xE2 >> 4 is 14, so three bytes. A
        // stray continuation byte such as 0x82 matches nothing and gives 0.
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        // A bad lead byte or a sequence cut off by the end of the string costs one byte, so
        // decoding picks up again at the very next one.
        if (len == 0 || i + static_cast<size_t>(len) > s.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // Keeps the payload bits of the lead byte; each continuation byte then adds six. E2 82 AC
        // goes 0x2, 0x82, 0x20AC.
        char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        bool bad = false;
        for (int k = 1; k < len; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((cc >> 6) != 2) bad = true;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (bad || cp > 0x10FFFF) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(len);
    }
    return out;
}

FontAtlas::FontAtlas(TTF_Font* font, int pixelSize) : font_(font), size_(pixelSize) {
    ascent_ = float(TTF_FontAscent(font));
    descent_ = float(TTF_FontDescent(font));
    lineSkip_ = float(TTF_FontLineSkip(font));
    texture_ = std::make_shared<Texture2D>(kAtlasWidth, 64, "FontAtlas");
    std::fill(texture_->mutablePixels().begin(), texture_->mutablePixels().end(), 0);
    // Texel (0,0) stays opaque white so untextured quads could share the atlas.
    texture_->SetPixel(0, 0, Color(1.0f));
}

FontAtlas::~FontAtlas() = default;

// Packs cells left to right on shelves, each as tall as its tallest cell, with a one-texel gap
// between neighbours. Starting at 1, a cell 20 wide puts the next at x = 22. Returns false when
// the cell is too wide or the atlas may not grow further.
bool FontAtlas::Place(int w, int h, int& x, int& y) {
    if (w + 2 > kAtlasWidth) return false;
    if (shelfX_ + w + 1 > kAtlasWidth) {
        shelfY_ += shelfH_ + 1;
        shelfX_ = 1;
        shelfH_ = 0;
    }
    // Doubles the height until the cell fits: at y = 1 a cell 80 high needs 82 rows, so 64 becomes
    // 128.
    while (shelfY_ + h + 1 > texture_->height()) {
        int nh = texture_->height() * 2;
        if (nh > kMaxAtlasHeight) return false;
        // Grow upward keeping rows: texel rows are stored bottom first, so old glyphs keep their place.
        std::vector<uint8_t> px = texture_->pixels();
        int oldH = texture_->height();
        texture_->Resize(kAtlasWidth, nh);
        // A flat copy is enough because the width never changes, so each texel keeps its index.
        std::copy(px.begin(), px.end(), texture_->mutablePixels().begin());
        (void)oldH;
        // Glyph rectangles are in texels and stay right; only coordinates divided by the old
        // height go stale.
        ++generation_;
    }
    x = shelfX_;
    y = shelfY_;
    shelfX_ += w + 1;
    shelfH_ = std::max(shelfH_, h);
    return true;
}

// Returned pointers stay valid while more glyphs are added, because std::map does not move its
// elements.
const GlyphInfo* FontAtlas::Glyph(char32_t cp) {
    if (auto it = glyphs_.find(cp); it != glyphs_.end()) return &it->second;
    // The recursion ends at U+FFFD itself, which gives null when the font lacks it too.
    if (missing_.count(cp)) return cp == 0xFFFD ? nullptr : Glyph(0xFFFD);
    if (!TTF_GlyphIsProvided32(font_, static_cast<Uint32>(cp))) {
        missing_[cp] = true;
        return cp == 0xFFFD ? nullptr : Glyph(0xFFFD);
    }
    int minx = 0, maxx = 0, miny = 0, maxy = 0, adv = 0;
    TTF_GlyphMetrics32(font_, static_cast<Uint32>(cp), &minx, &maxx, &miny, &maxy, &adv);
    GlyphInfo g;
    g.advance = float(adv);
    SDL_Surface* s = nullptr;
    // Blanks are not rendered; they keep an empty rectangle and only move the pen by their
    // advance.
    if (cp != U' ' && cp != U'\t' && cp != 0xA0) s = TTF_RenderGlyph32_Blended(font_, static_cast<Uint32>(cp), SDL_Color{255, 255, 255, 255});
    if (s) {
        SDL_Surface* conv = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
        SDL_FreeSurface(s);
        int x = 0, y = 0;
        if (conv && Place(conv->w, conv->h, x, y)) {
            SDL_LockSurface(conv);
            auto& px = texture_->mutablePixels();
            for (int row = 0; row < conv->h; ++row) {
                const auto* src = static_cast<const uint8_t*>(conv->pixels) + static_cast<ptrdiff_t>(row) * conv->pitch;
                // SDL rows run top first and atlas rows bottom first, so the cell is flipped: with
                // y = 1 and a height of 10, row 0 lands in row 10.
                int ty = y + (conv->h - 1 - row);
                for (int col = 0; col < conv->w; ++col) {
                    uint8_t* d = &px[(static_cast<size_t>(ty) * kAtlasWidth + static_cast<size_t>(x + col)) * 4];
                    // Colour is solid white and the glyph's coverage goes into alpha alone.
                    d[0] = d[1] = d[2] = 255;
                    d[3] = src[col * 4 + 3];
                }
            }
            SDL_UnlockSurface(conv);
            g.x = x;
            g.y = y;
            g.w = conv->w;
            g.h = conv->h;
            // The rendered cell spans the font's full height with the baseline at the ascent,
            // and starts at the pen unless the glyph reaches left of it.
            g.offset = Vector2(float(std::min(0, minx)), -float(conv->h) + ascent_);
            texture_->Apply();
        }
        if (conv) SDL_FreeSurface(conv);
    }
    // A glyph that failed to render or found no room is cached as well, with an empty rectangle
    // and its advance, so it is not tried again.
    return &glyphs_.emplace(cp, g).first->second;
}

float FontAtlas::Kerning(char32_t prev, char32_t cp) const {
    // A zero prev means there is no preceding character, hence nothing to kern against.
    if (!prev) return 0.0f;
    return float(TTF_GetFontKerningSizeGlyphs32(font_, static_cast<Uint32>(prev), static_cast<Uint32>(cp)));
}

std::shared_ptr<Font> Font::FromFile(const std::string& path, std::string name) {
    if (!EnsureTtf()) return nullptr;
    // Opened only to prove the file is usable; Atlas opens its own handles at the sizes asked for.
    TTF_Font* probe = TTF_OpenFont(path.c_str(), 12);
    if (!probe) {
        Log::Warnf("Font", "cannot open font '{}': {}", path, TTF_GetError());
        return nullptr;
    }
    TTF_CloseFont(probe);
    auto f = std::make_shared<Font>();
    f->path_ = path;
    f->name_ = name.empty() ? std::filesystem::path(path).stem().string() : std::move(name);
    return f;
}

Font::~Font() {
    for (auto& [key, entry] : atlases_) {
        // The atlas borrows the handle, so it goes first. The handle is null for sizes that failed
        // to open.
        entry.second.reset();
        if (entry.first) TTF_CloseFont(entry.first);
    }
}

FontAtlas* Font::Atlas(int pixelSize, FontStyle style) {
    // Clamping before the key is built makes sizes 0 and 1 share one atlas.
    pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
    auto key = std::make_pair(pixelSize, static_cast<int>(style));
    if (auto it = atlases_.find(key); it != atlases_.end()) return it->second.second.get();
    std::string file = StyledPath(path_, style);
    TTF_Font* f = TTF_OpenFont(file.c_str(), pixelSize);
    if (!f) {
        Log::Warnf("Font", "cannot open '{}' at {}: {}", file, pixelSize, TTF_GetError());
        // Remembers the failure, so later calls return null without reopening the file or logging
        // again.
        atlases_[key] = {nullptr, nullptr};
        return nullptr;
    }
    // No styled file was found, so SDL_ttf fakes the style. It is set before the atlas exists, so
    // every glyph gets it.
    if (file == path_ && style != FontStyle::Normal)
        TTF_SetFontStyle(f, (style == FontStyle::Bold || style == FontStyle::BoldAndItalic ? TTF_STYLE_BOLD : 0) |
                                (style == FontStyle::Italic || style == FontStyle::BoldAndItalic ? TTF_STYLE_ITALIC : 0));
    auto atlas = std::make_unique<FontAtlas>(f, pixelSize);
    FontAtlas* raw = atlas.get();
    atlases_[key] = {f, std::move(atlas)};
    return raw;
}

// Tries the resources, then the DejaVu directory, then DejaVu Sans. A fallback font still carries
// the requested name while its path points to the substitute. Null results are not cached, so a
// later call searches again.
std::shared_ptr<Font> Font::Load(const std::string& name) {
    static std::map<std::string, std::shared_ptr<Font>> cache;
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    std::shared_ptr<Font> f;
    std::string res = Resources::Locate("Fonts/" + name, {".ttf", ".otf"});
    if (res.empty()) res = Resources::Locate(name, {".ttf", ".otf"});
    if (!res.empty()) f = FromFile(res, name);
    if (!f) {
        std::string dv = std::string(kDejaVuDir) + name + ".ttf";
        std::error_code ec;
        if (std::filesystem::exists(dv, ec)) f = FromFile(dv, name);
    }
    if (!f) f = FromFile(std::string(kDejaVuDir) + "DejaVuSans.ttf", name);
    if (f) cache[name] = f;
    return f;
}

std::shared_ptr<Font> Font::Default() { return Load("DejaVuSans"); }

std::vector<std::string> Font::GetOSInstalledFontNames() {
    std::vector<std::string> names;
    // With the error code a missing directory yields an empty list instead of an exception.
    std::error_code ec;
    for (auto& e : std::filesystem::directory_iterator(kDejaVuDir, ec))
        if (e.path().extension() == ".ttf") names.push_back(e.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::shared_ptr<Font> Font::CreateDynamicFontFromOSFont(const std::string& name, int) { return Load(name); }

// Loading as an asset goes straight to FromFile, so such fonts are named after the file and bypass
// the cache in Load.
ENG_REFLECT {
    Resources::RegisterLoader<Font>("Font", {".ttf", ".otf"}, [](const AssetSource& s) { return Font::FromFile(s.filePath); });
}

}  // namespace eng
