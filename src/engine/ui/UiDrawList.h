#pragma once
// What a canvas hands the renderer each frame: triangles in draw order, batched into commands.
//
// Coordinates: screen-space canvases (overlay and camera) give positions in screen pixels, origin at
// the bottom-left corner of the window, x right, y up, z = 0. World-space canvases give world units.
// Colours are straight (not premultiplied) RGBA floats with every opacity (graphic colour,
// canvas renderer, canvas groups) already multiplied in. Draw with alpha blending
// (src alpha, one minus src alpha), no depth test, in command order, lists in UiSystem order.
//
// Each command draws indices [firstIndex, firstIndex + indexCount) of the list's index buffer,
// textured with `texture` (never null: solid graphics use Texture2D::White()), clipped to
// `clip` (a scissor rectangle in the same coordinates) when `clip.enabled`. `material` is the
// graphic's material override (null: the default UI shader: texture × vertex colour). Text
// commands use a glyph atlas whose texels are white with the glyph coverage in alpha.
// Textures are CPU images: upload on first sight of texture->id(), re-upload when version() changes.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/Texture2D.h"
#include "engine/ui/UiTypes.h"

namespace eng {

class Component;

// A UI material override: the renderer picks a shader by name ("UI/Default", "UI/Neon", ...).
struct UiMaterial {
    std::string name;
    std::string shader = "UI/Default";
    Color color{1.0f};
    std::shared_ptr<Texture2D> texture;  // replaces the graphic's texture when set
    std::unordered_map<std::string, float> floats;
};

struct UiDrawVertex {
    Vector3 position{0.0f};
    Vector2 uv{0.0f};
    Color color{1.0f};
};

struct UiClipRect {
    bool enabled = false;
    float xMin = 0.0f, yMin = 0.0f, xMax = 0.0f, yMax = 0.0f;
    bool Contains(Vector2 p) const { return !enabled || (p.x >= xMin && p.x <= xMax && p.y >= yMin && p.y <= yMax); }
    bool operator==(const UiClipRect& o) const = default;
};

struct UiDrawCommand {
    const Texture2D* texture = nullptr;
    const UiMaterial* material = nullptr;
    UiClipRect clip;
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

struct UiDrawList {
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;
    // Camera canvases: the camera component (the renderer's Camera) and distance from it.
    Ref<Component> worldCamera;
    float planeDistance = 100.0f;
    std::vector<UiDrawVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<UiDrawCommand> commands;
    // Keeps the textures of this frame's commands alive while the renderer uses them.
    std::vector<std::shared_ptr<Texture2D>> textures;

    void Clear() {
        vertices.clear();
        indices.clear();
        commands.clear();
        textures.clear();
    }
};

}  // namespace eng
