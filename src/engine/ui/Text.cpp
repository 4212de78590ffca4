/*
 * Turns a UTF-8 string into positioned glyph quads and measures it for layout. Layout() does the
 * work for each caller: OnPopulateMesh() runs it with emission on, while best fit and the
 * preferred sizes run it only to measure. The settings are plain public fields, so changes are
 * noticed by comparing snapshots: OnPopulateMesh() stores one in built_, and NeedsRebuild() checks
 * it against the present state. The preferred sizes keep caches of their own, keyed by snapshot
 * and text.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Reflection.h"
#include "engine/ui/Canvas.h"

namespace eng {

Text::Text() : font(Font::Default()) {}

void Text::SetText(const std::string& t) {
    if (t == text_) return;
    text_ = t;
    // The string is not part of Snapshot, so NeedsRebuild() cannot see it change; the mesh has to
    // be marked here.
    SetVerticesDirty();
}

float Text::pixelsPerUnit() const {
    Canvas* c = canvas();
    return c ? c->rootCanvas()->scaleFactor() : 1.0f;
}

// Picks the atlas by size in whole screen pixels: size 14 on a canvas scaled by 1.5 asks for 21.
// The lower bound of 1 covers zero and negative sizes.
FontAtlas* Text::AtlasFor(int size) {
    if (!font) return nullptr;
    int px = std::max(1, static_cast<int>(std::lround(float(size) * pixelsPerUnit())));
    return font->Atlas(px, fontStyle);
}

// Before the first emitting layout with a font there is no atlas, and the white texture stands in.
std::shared_ptr<Texture2D> Text::mainTexture() const {
    return atlas_ ? atlas_->texture() : Texture2D::White();
}

Text::Snapshot Text::Take() {
    Snapshot s;
    s.font = font.get();
    s.size = fontSize;
    s.style = static_cast<int>(fontStyle);
    s.align = static_cast<int>(alignment);
    s.hwrap = static_cast<int>(horizontalOverflow);
    s.vwrap = static_cast<int>(verticalOverflow);
    s.minS = resizeTextMinSize;
    s.maxS = resizeTextMaxSize;
    s.spacing = lineSpacing;
    s.scale = pixelsPerUnit();
    s.bestFit = resizeTextForBestFit;
    // The generation belongs to the atlas of the last emitted mesh, so a change in it makes
    // NeedsRebuild() true although no setting moved.
    s.atlasGen = atlas_ ? atlas_->generation() : 0;
    return s;
}

bool Text::NeedsRebuild() { return !(Take() == built_); }

const TextLayoutResult& Text::cachedTextGenerator() {
    // result_ is filled only in OnPopulateMesh(), hence the call to mesh() before it is handed
    // out.
    mesh();
    return result_;
}

// Works in four passes: advances per code point, line breaking, vertical placement, then character
// positions and quads. Without a font the result has no lines and size zero.
TextLayoutResult Text::Layout(const std::string& s, Rect box, int size, bool emit, VertexHelper* vh) {
    TextLayoutResult out;
    out.fontSizeUsedForBestFit = size;
    FontAtlas* a = AtlasFor(size);
    if (!a) return out;
    // Measuring at trial sizes must leave atlas_ alone, because mainTexture() has to match the
    // texture coordinates already in the mesh.
    if (emit) atlas_ = a;
    // Atlas metrics are in pixels, the layout in canvas units: at scale 2 an advance of 20 pixels
    // counts as 10.
    const float unit = 1.0f / pixelsPerUnit();
    const std::u32string cps = DecodeUtf8(s);
    const size_t n = cps.size();
    std::vector<float> adv(n, 0.0f);
    for (size_t i = 0; i < n; ++i) {
        // Break characters keep advance 0, so a '\r' before '\n' adds no width.
        if (cps[i] == U'\n' || cps[i] == U'\r') continue;
        const GlyphInfo* g = a->Glyph(cps[i]);
        float k = (i > 0 && cps[i - 1] != U'\n') ? a->Kerning(cps[i - 1], cps[i]) : 0.0f;
        adv[i] = ((g ? g->advance : 0.0f) + k) * unit;
    }
    // The small tolerance stops rounding from wrapping a line that fits exactly; infinity switches
    // the wrap test off.
    const float wrapWidth = (horizontalOverflow == HorizontalWrapMode::Wrap && box.width > 0.0f)
                                ? box.width + 0.001f
                                : std::numeric_limits<float>::infinity();
    struct Line {
        size_t start, end;
        float width;
    };
    std::vector<Line> lines;
    size_t start = 0;
    float pen = 0.0f;
    size_t lastSpace = SIZE_MAX;
    float penAtSpace = 0.0f;
    for (size_t i = 0; i < n; ++i) {
        char32_t cp = cps[i];
        if (cp == U'\n') {
            lines.push_back({start, i, pen});
            start = i + 1;
            pen = 0.0f;
            lastSpace = SIZE_MAX;
            continue;
        }
        // Spaces never cause a wrap, and i > start leaves a glyph wider than the box on a line of
        // its own. With advances of 10 and width 50, "abc defg" overflows at 'e': the first line
        // becomes "abc" with width 30, and the second restarts at 'd'.
        if (pen + adv[i] > wrapWidth && i > start && cp != U' ') {
            if (lastSpace != SIZE_MAX && lastSpace >= start) {
                // The space at the break belongs to neither line, and penAtSpace leaves it out of
                // the width used for alignment.
                lines.push_back({start, lastSpace, penAtSpace});
                start = lastSpace + 1;
                pen = 0.0f;
                // The characters since the space were already passed, so their advances are summed
                // again for the new line.
                for (size_t k = start; k < i; ++k) pen += adv[k];
            } else {
                // No space on this line: the word itself is split before the current character.
                lines.push_back({start, i, pen});
                start = i;
                pen = 0.0f;
            }
            lastSpace = SIZE_MAX;
        }
        if (cp == U' ') {
            lastSpace = i;
            penAtSpace = pen;
        }
        pen += adv[i];
    }
    // Runs for empty text too, which therefore measures one line high; a trailing '\n' likewise
    // gives an empty last line.
    lines.push_back({start, n, pen});

    const float lineH = a->lineHeight() * unit * lineSpacing;
    size_t shown = lines.size();
    // Only whole lines are kept: height 50 with lines of 16 shows 3. The lineH test prevents a
    // division by zero.
    if (verticalOverflow == VerticalWrapMode::Truncate && lineH > 0.0f)
        shown = std::min(shown, static_cast<size_t>(std::floor((box.height + 0.001f) / lineH)));
    float totalH = float(shown) * lineH;
    float maxW = 0.0f;
    for (size_t l = 0; l < shown; ++l) maxW = std::max(maxW, lines[l].width);
    // The height counts the lines cut off as well, the width only those shown.
    out.size = Vector2(maxW, float(lines.size()) * lineH);
    int row = AnchorRow(alignment), col = AnchorColumn(alignment);
    // The y axis points up, and the block of shown lines is what gets aligned. Three lines of 16
    // in a box from 0 to 100 start at 100, 74 or 48.
    float top = row == 0 ? box.yMax() : row == 1 ? box.center().y + totalH * 0.5f : box.yMin() + totalH;
    out.characters.assign(n, UICharInfo{});
    Color32 color = vertexColor();
    const Texture2D& tex = *a->texture();
    const float tw = float(tex.width()), th = float(tex.height());
    for (size_t l = 0; l < lines.size(); ++l) {
        const Line& ln = lines[l];
        float lineTop = top - float(l) * lineH;
        out.lines.push_back({static_cast<int>(ln.start), lineH, lineTop});
        // Truncated lines are still reported in out.lines, but their characters keep default
        // entries.
        if (l >= shown) continue;
        float baseline = lineTop - a->ascent() * unit;
        float x = col == 0 ? box.xMin() : col == 1 ? box.center().x - ln.width * 0.5f : box.xMax() - ln.width;
        for (size_t i = ln.start; i < ln.end; ++i) {
            out.characters[i] = {Vector2(x, baseline), adv[i]};
            ++out.characterCountVisible;
            if (emit && vh) {
                const GlyphInfo* g = a->Glyph(cps[i]);
                // Glyphs with no bitmap width draw nothing, yet still move the pen and count as
                // visible.
                if (g && g->w > 0) {
                    float x0 = x + g->offset.x * unit, y0 = baseline + g->offset.y * unit;
                    float x1 = x0 + float(g->w) * unit, y1 = y0 + float(g->h) * unit;
                    Vector2 uv0(float(g->x) / tw, float(g->y) / th), uv1(float(g->x + g->w) / tw, float(g->y + g->h) / th);
                    // Indices are relative to the vertices already in the helper. Corners run
                    // bottom left, top left, top right, bottom right, and the two triangles share
                    // the diagonal from b to b + 2.
                    int b = vh->currentVertCount();
                    vh->AddVert(Vector3(x0, y0, 0), color, uv0);
                    vh->AddVert(Vector3(x0, y1, 0), color, {uv0.x, uv1.y});
                    vh->AddVert(Vector3(x1, y1, 0), color, uv1);
                    vh->AddVert(Vector3(x1, y0, 0), color, {uv1.x, uv0.y});
                    vh->AddTriangle(b, b + 1, b + 2);
                    vh->AddTriangle(b + 2, b + 3, b);
                }
            }
            x += adv[i];
        }
    }
    return out;
}

void Text::OnPopulateMesh(VertexHelper& vh) {
    Rect box = rectTransform() ? rectTransform()->rect() : Rect();
    int size = fontSize;
    if (resizeTextForBestFit) {
        // The largest size in range whose text fits the box without truncation.
        int lo = std::min(resizeTextMinSize, resizeTextMaxSize), hi = std::max(resizeTextMinSize, resizeTextMaxSize);
        // If no size fits, the smallest in the range is used.
        int best = lo;
        // Binary search, which relies on larger text never fitting where smaller text does not.
        // For 10 to 40 it tries 25 first, then 33 if that fits or 17 if not.
        while (lo <= hi) {
            int mid = (lo + hi) / 2;
            // The huge height disables truncation, so r.size.y can be compared with the real box.
            TextLayoutResult r = Layout(text_, Rect(box.x, box.y, box.width, 1e9f), mid, false, nullptr);
            bool fits = r.size.y <= box.height + 0.001f &&
                        (horizontalOverflow == HorizontalWrapMode::Wrap || r.size.x <= box.width + 0.001f);
            if (fits) {
                best = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
        size = best;
    }
    result_ = Layout(text_, box, size, true, &vh);
    // Must follow Layout(), which may switch atlas_; a snapshot taken earlier could hold the old
    // atlas's generation and ask for another rebuild.
    built_ = Take();
}

// Measures at fontSize with wrapping off, whatever best fit would choose. The snapshot is taken
// before the mode is swapped, so the cache key holds the real setting, which has to be restored
// before returning.
float Text::preferredWidth() {
    Snapshot snap = Take();
    if (prefW_.valid && prefW_.snap == snap && prefW_.text == text_) return prefW_.value;
    HorizontalWrapMode saved = horizontalOverflow;
    horizontalOverflow = HorizontalWrapMode::Overflow;
    TextLayoutResult r = Layout(text_, Rect(0, 0, 0, 1e9f), fontSize, false, nullptr);
    horizontalOverflow = saved;
    prefW_ = {snap, text_, 0.0f, r.size.x, true};
    return r.size.x;
}

float Text::preferredHeight() {
    Rect box = rectTransform() ? rectTransform()->rect() : Rect();
    Snapshot snap = Take();
    // Wrapping makes the height depend on the current width, so the width is part of the key; it
    // needs to be settled before this is asked.
    if (prefH_.valid && prefH_.snap == snap && prefH_.text == text_ && prefH_.width == box.width) return prefH_.value;
    TextLayoutResult r = Layout(text_, Rect(0, 0, box.width, 1e9f), fontSize, false, nullptr);
    prefH_ = {snap, text_, box.width, r.size.y, true};
    return r.size.y;
}

// Text is loaded through SetText(), which marks the mesh dirty; fields such as fontSize are
// written directly and picked up through Take().
ENG_REFLECT {
    Reflection::Enum<FontStyle>("FontStyle", rttr::value("Normal", FontStyle::Normal), rttr::value("Bold", FontStyle::Bold),
                                rttr::value("Italic", FontStyle::Italic),
                                rttr::value("BoldAndItalic", FontStyle::BoldAndItalic));
    Reflection::Enum<HorizontalWrapMode>("HorizontalWrapMode", rttr::value("Wrap", HorizontalWrapMode::Wrap),
                                         rttr::value("Overflow", HorizontalWrapMode::Overflow));
    Reflection::Enum<VerticalWrapMode>("VerticalWrapMode", rttr::value("Truncate", VerticalWrapMode::Truncate),
                                       rttr::value("Overflow", VerticalWrapMode::Overflow));
    Reflect<Text>("Text")
        .Base<Graphic>()
        .Property("text", &Text::text, &Text::SetText)
        .Field("font", &Text::font)
        .Property("fontName", &Text::fontName, &Text::SetFontName)
        .Field("fontSize", &Text::fontSize)
        .Field("fontStyle", &Text::fontStyle)
        .Field("lineSpacing", &Text::lineSpacing)
        .Field("alignment", &Text::alignment)
        .Field("horizontalOverflow", &Text::horizontalOverflow)
        .Field("verticalOverflow", &Text::verticalOverflow)
        .Field("resizeTextForBestFit", &Text::resizeTextForBestFit)
        .Field("resizeTextMinSize", &Text::resizeTextMinSize)
        .Field("resizeTextMaxSize", &Text::resizeTextMaxSize)
        .Field("supportRichText", &Text::supportRichText);
}

}  // namespace eng
