/*
 * Plain values that UI code copies and compares member by member, with no shared state. A
 * rectangle stores one corner and a size and works out its far edges when asked, so changing x or
 * y moves the whole of it. Anchors are split into a column and a row by arithmetic on their
 * values, and colours pass between float and byte channels.
 */
#pragma once
// Small value types of the UI toolkit: rectangles, paddings, anchors and byte colours.

#include <cstdint>

#include "engine/core/Math.h"

namespace eng {

// An axis-aligned rectangle: x, y is the minimum corner (bottom-left, y up).
struct Rect {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
    Rect() = default;
    Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
    // Edges (10, 20, 30, 50) give width 20 and height 30. Swapped edges give a negative size, and
    // Contains is then false for every point.
    static Rect MinMax(float xMin, float yMin, float xMax, float yMax) { return {xMin, yMin, xMax - xMin, yMax - yMin}; }
    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vector2 position() const { return {x, y}; }
    Vector2 size() const { return {width, height}; }
    Vector2 min() const { return {x, y}; }
    Vector2 max() const { return {x + width, y + height}; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // The minimum edges count as inside and the maximum edges as outside, so a point on the shared
    // edge of two adjoining rectangles belongs to just one. A rectangle with zero width or height
    // contains nothing.
    bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    bool Overlaps(const Rect& o) const { return o.xMax() > x && o.x < xMax() && o.yMax() > y && o.y < yMax(); }
    bool operator==(const Rect& o) const = default;
};

struct RectOffset {
    int left = 0, right = 0, top = 0, bottom = 0;
    int horizontal() const { return left + right; }
    int vertical() const { return top + bottom; }
    bool operator==(const RectOffset& o) const = default;
};

// The values run row by row, three to a row; AnchorColumn and AnchorRow depend on that.
// MiddleRight is 5, so column 5 % 3 = 2 and row 5 / 3 = 1.
enum class TextAnchor {
    UpperLeft = 0, UpperCenter = 1, UpperRight = 2,
    MiddleLeft = 3, MiddleCenter = 4, MiddleRight = 5,
    LowerLeft = 6, LowerCenter = 7, LowerRight = 8,
};

// 0 left/top .. 1 center .. 2 right/bottom
inline int AnchorColumn(TextAnchor a) { return static_cast<int>(a) % 3; }
inline int AnchorRow(TextAnchor a) { return static_cast<int>(a) / 3; }

struct Color32 {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    static Color32 From(const Color& c) {
        // Adding 0.5 before the cast rounds to the nearest byte: 0.5 becomes 128, and 1.0 gives
        // 255.5, cut to 255. The clamp keeps the result within a byte.
        auto b8 = [](float v) { return static_cast<uint8_t>(Mathf::Clamp01(v) * 255.0f + 0.5f); };
        return {b8(c.r), b8(c.g), b8(c.b), b8(c.a)};
    }
    Color ToColor() const { return Color(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f); }
    bool operator==(const Color32& o) const = default;
};

namespace Colors {
inline Color White() { return Color(1.0f); }
inline Color Black() { return Color(0.0f, 0.0f, 0.0f, 1.0f); }
inline Color Clear() { return Color(0.0f); }
}  // namespace Colors

}  // namespace eng
