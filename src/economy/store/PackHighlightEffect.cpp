/*
 * Makes a button's highlight object follow the shared static switch: Update compares the switch
 * with the last applied value each frame and calls Apply when they differ.
 */
#include "economy/store/PackHighlightEffect.h"

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"

PackHighlightEffect::PackHighlightEffect() { SetFrameCallbacks(eng::kUpdate); }

void PackHighlightEffect::Apply() {
    prevHighlighEffect = shouldHighlight;
    if (objectHighlightEffect) objectHighlightEffect->SetActive(shouldHighlight);
}

void PackHighlightEffect::OnEnable() { Apply(); }

void PackHighlightEffect::Update() {
    if (shouldHighlight != prevHighlighEffect) Apply();
}

// Hides the object but keeps prevHighlighEffect; OnEnable applies the switch again regardless.
void PackHighlightEffect::OnDisable() {
    if (objectHighlightEffect) objectHighlightEffect->SetActive(false);
}

ENG_REFLECT {
    eng::Reflect<PackHighlightEffect>("PackHighlightEffect")
        .Field("objectHighlightEffect", &PackHighlightEffect::objectHighlightEffect)
        .Field("prevHighlighEffect", &PackHighlightEffect::prevHighlighEffect);
}
