#pragma once
// Outline effect of a graphic: draws coloured copies of its mesh around a circle, under the graphic.

#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/VertexHelper.h"

namespace MGGUI {

// One ring of outline copies.
struct Outline {
    eng::Color Color{0.0f, 0.0f, 0.0f, 1.0f};
    // Filled from Color when left all zero.
    eng::Color32 ColorNew{0, 0, 0, 0};
    int Resolution = 0;
    float Thickness = 0.0f;
    eng::Vector3 Offset{0.0f};
};

class NicestOutline : public eng::BaseMeshEffect {
public:
    static constexpr float PiMul2 = 6.2831854820251465f;

    std::vector<Outline> Outlines;

    void Awake() override;
    void ModifyMesh(eng::VertexHelper& vh) override;

    int copyCount() const { return cachedCopyCount; }

protected:
    std::vector<eng::UIVertex> source;
    std::vector<eng::UIVertex> result;
    bool cacheOutlineOffset = true;
    std::vector<eng::Vector3> cachedOffsets;
    std::vector<eng::UIVertex> storage;
    int cachedCopyCount = 1;
    int cachedOutlineCount = 0;
};

}  // namespace MGGUI
