#pragma once
// The highlight decoration of a pack button, and the app-wide switch that full-screen overlays turn
// off while they show.

#include "engine/core/Component.h"

namespace eng {
class SceneObject;
}

class PackHighlightEffect : public eng::Component {
public:
    static inline bool shouldHighlight = false;
    eng::SceneObject* objectHighlightEffect = nullptr;
    // The switch value this button last applied.
    bool prevHighlighEffect = false;

    PackHighlightEffect();
    static void SetHighlightEffect(bool enabled) { shouldHighlight = enabled; }

    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

private:
    void Apply();
};
