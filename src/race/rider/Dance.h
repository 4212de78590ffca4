#pragma once
// Moves a mesh's blend shapes without animation data: travelling sine waves or noise, optionally
// shared out so that the weights sum to 100.

#include <vector>

#include "engine/core/Component.h"

namespace eng {
class SkinnedMeshRenderer;
}

class Dance : public eng::Component {
public:
    Dance() { SetFrameCallbacks(eng::kUpdate); }

    eng::Ref<eng::SkinnedMeshRenderer> skinnedMeshRenderer;
    float offset = 0.0f;
    // One more than the mesh's blend shapes: slot 0 only takes part in the sum.
    std::vector<float> weights;
    float Speed = 1.0f;
    float Power = 1.0f;
    bool Random = false;
    bool Normalized = false;

    void Awake() override;
    void Update() override;
};
