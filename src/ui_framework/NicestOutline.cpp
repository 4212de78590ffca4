/*
 * Builds an outline by repeating the graphic's triangles in shifted, recoloured copies and
 * appending the untouched original. Awake resolves the colours and counts the copies; ModifyMesh
 * then uses that count to size its buffer and keeps its vectors as members, so their memory can be
 * reused between rebuilds.
 */
#include "ui_framework/NicestOutline.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/Reflection.h"

namespace MGGUI {

namespace {
// The fraction is cut off, not rounded: 0.5 gives 127.
uint8_t ToByte(float v) { return static_cast<uint8_t>(eng::Mathf::Clamp01(v) * 255.0f); }
}  // namespace

// Settings come from the scene file before Awake, so the copy count is worked out here once.
void NicestOutline::Awake() {
    cachedOffsets.clear();
    int copies = 1;
    for (Outline& o : Outlines) {
        const eng::Color32& n = o.ColorNew;
        if (n.r == 0 && n.g == 0 && n.b == 0 && n.a == 0)
            o.ColorNew = eng::Color32{ToByte(o.Color.r), ToByte(o.Color.g), ToByte(o.Color.b), ToByte(o.Color.a)};
        // A negative resolution adds nothing. Rings of 8 and 4 give 1 + 8 + 4 = 13 copies, the 1
        // being the graphic itself.
        copies += std::max(0, o.Resolution);
    }
    cachedCopyCount = copies;
    cachedOutlineCount = static_cast<int>(Outlines.size());
}

void NicestOutline::ModifyMesh(eng::VertexHelper& vh) {
    if (!enabled() || !gameObject()->activeInHierarchy()) return;
    vh.GetUIVertexStream(source);
    const size_t n = source.size();
    result.clear();
    if (cachedCopyCount > 0) result.reserve(n * static_cast<size_t>(cachedCopyCount));
    if (storage.size() != n) storage.resize(n);

    // Outlines removed after Awake are skipped rather than read past the end.
    const int count = std::min(cachedOutlineCount, static_cast<int>(Outlines.size()));
    // Runs backwards so that the first outline in the list is drawn over the later ones.
    for (int k = count - 1; k >= 0; --k) {
        const Outline& o = Outlines[static_cast<size_t>(k)];
        for (int i = 0; i < o.Resolution; ++i) {
            // The half step centres each copy in its slice: a resolution of 4 gives 45, 135, 225
            // and 315 degrees. A resolution of 0 never reaches this division.
            const float angle = (static_cast<float>(i) + 0.5f) / static_cast<float>(o.Resolution) * PiMul2;
            const eng::Vector3 offset = eng::Vector3(-std::sin(angle), -std::cos(angle), 0.0f) * o.Thickness + o.Offset;
            for (size_t v = 0; v < n; ++v) {
                // Each copy starts from the source again, so offsets do not add up.
                storage[v] = source[v];
                storage[v].position += offset;
                storage[v].color = o.ColorNew;
            }
            result.insert(result.end(), storage.begin(), storage.end());
        }
    }
    // The graphic itself last, so it is drawn over its outline.
    result.insert(result.end(), source.begin(), source.end());
    vh.Clear();
    vh.AddUIVertexTriangleStream(result);
}

ENG_REFLECT {
    eng::Reflect<Outline>("MGGUI.Outline")
        .Field("Color", &Outline::Color)
        .Field("Resolution", &Outline::Resolution)
        .Field("Thickness", &Outline::Thickness)
        .Field("Offset", &Outline::Offset);
    eng::Reflect<NicestOutline>("NicestOutline").Field("Outlines", &NicestOutline::Outlines);
}

}  // namespace MGGUI
