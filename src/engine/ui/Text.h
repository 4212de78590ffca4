#pragma once
// A text label: font, size, style, colour, alignment, wrapping, best fit; reports its lines and
// character positions for effects and layout.

#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"

namespace eng {

enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };
enum class VerticalWrapMode { Truncate = 0, Overflow = 1 };

struct UILineInfo {
    int startCharIdx = 0;
    float height = 0.0f;  // line height in canvas units
    float topY = 0.0f;    // top of the line in the label's local space
};

struct UICharInfo {
    Vector2 cursorPos{0.0f};  // pen position (x) on the baseline (y), local space
    float charWidth = 0.0f;   // advance
};

// The result of laying out a label's text.
struct TextLayoutResult {
    std::vector<UILineInfo> lines;
    std::vector<UICharInfo> characters;  // one per code point, shown or not
    int characterCountVisible = 0;
    int fontSizeUsedForBestFit = 0;
    Vector2 size{0.0f};  // extent of the laid-out text
};

class Text : public Graphic, public ILayoutElement {
public:
    Text();
    const std::string& text() const { return text_; }
    void SetText(const std::string& t);
    std::shared_ptr<Font> font;
    // Name of a font to use (resource "Fonts/<name>" or an installed face); sets `font`.
    std::string fontName() const { return font ? font->name() : std::string(); }
    void SetFontName(std::string n) { font = Font::Load(n); }
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    float lineSpacing = 1.0f;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;
    bool supportRichText = false;

    // Layout of the current text in the current rectangle (the last mesh build).
    const TextLayoutResult& cachedTextGenerator();
    // Canvas units per pixel of the font atlas (1 / canvas scale).
    float pixelsPerUnit() const;

    std::shared_ptr<Texture2D> mainTexture() const override;
    float minWidth() override { return 0.0f; }
    float preferredWidth() override;
    float flexibleWidth() override { return -1.0f; }
    float minHeight() override { return 0.0f; }
    float preferredHeight() override;
    float flexibleHeight() override { return -1.0f; }

    // Lays out text in a box; box width <= 0 (or Overflow) means no wrapping.
    TextLayoutResult Layout(const std::string& s, Rect box, int size, bool emit, VertexHelper* vh);

protected:
    void OnPopulateMesh(VertexHelper& vh) override;
    bool NeedsRebuild() override;

private:
    struct Snapshot {
        const Font* font = nullptr;
        int size = 0, style = 0, align = 0, hwrap = 0, vwrap = 0, minS = 0, maxS = 0;
        float spacing = 0, scale = 0;
        bool bestFit = false;
        unsigned atlasGen = 0;
        bool operator==(const Snapshot&) const = default;
    };
    Snapshot Take();
    FontAtlas* AtlasFor(int size);
    std::string text_;
    Snapshot built_;
    // Preferred sizes, kept while nothing that changes them does (layout asks every frame).
    struct PreferredCache {
        Snapshot snap;
        std::string text;
        float width = -1.0f;
        float value = 0.0f;
        bool valid = false;
    };
    PreferredCache prefW_, prefH_;
    TextLayoutResult result_;
    FontAtlas* atlas_ = nullptr;
};

}  // namespace eng
