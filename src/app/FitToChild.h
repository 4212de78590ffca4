#pragma once
// Sizes its rectangle to a child's size once, when it first runs.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace eng {
class RectTransform;
}

class FitToChild : public eng::Component {
public:
    eng::Ref<eng::RectTransform> child;
    eng::Vector2 pivotOne{0.0f};
    eng::Vector2 pivotTwo{0.0f};

    void Start() override;
    // Moves the pivot while the rectangle stays where it is; nothing for a missing rectangle.
    static void SetPivotKeepingPlace(eng::RectTransform* rect, eng::Vector2 pivot);
};
