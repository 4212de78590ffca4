/*
 * Start gives the rectangle pivotOne, centres its x offset at 0, copies the child's size and then
 * switches to pivotTwo.
 */
#include "app/FitToChild.h"

#include "engine/core/Reflection.h"
#include "engine/ui/RectTransform.h"

void FitToChild::SetPivotKeepingPlace(eng::RectTransform* rect, eng::Vector2 pivot) {
    if (!rect) return;
    eng::Vector2 size = rect->rect().size();
    // Going from pivot 0 to 0.5 on a width of 200 gives a delta of -0.5, so the anchored x rises
    // by 100.
    eng::Vector2 delta = rect->pivot() - pivot;
    eng::Vector2 position = rect->anchoredPosition();
    rect->SetPivot(pivot);
    // The anchored position is the pivot's place, so it moves by the pivot's shift over the size.
    rect->SetAnchoredPosition(position - size * delta);
}

void FitToChild::Start() {
    auto* own = dynamic_cast<eng::RectTransform*>(transform());
    if (!own) return;
    own->SetPivot(pivotOne);
    own->SetAnchoredPosition(eng::Vector2(0.0f, own->anchoredPosition().y));
    if (eng::RectTransform* c = child.Get()) {
        eng::Vector2 size = c->rect().size();
        own->SetSizeWithCurrentAnchors(eng::RectTransform::Axis::Horizontal, size.x);
        own->SetSizeWithCurrentAnchors(eng::RectTransform::Axis::Vertical, size.y);
    }
    // Comes last because the shift is computed from the rectangle's size, which must already be
    // the child's.
    SetPivotKeepingPlace(own, pivotTwo);
}

ENG_REFLECT {
    eng::Reflect<FitToChild>("FitToChild")
        .Field("child", &FitToChild::child)
        .Field("pivotOne", &FitToChild::pivotOne)
        .Field("pivotTwo", &FitToChild::pivotTwo);
}
