#pragma once
// The cut-out overlay of a tutorial step: covers its canvas except for a hole over the control the
// step points at; its sprite is drawn into the hole, its edge pixels stretched out to the canvas, and
// a touch passes through wherever the sprite is transparent.

#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"

class TutorialMask : public eng::Image {
public:
    // The hole; the mask's parent rectangle when not set.
    eng::Ref<eng::RectTransform> parentRectTransform;

    TutorialMask() { SetFrameCallbacks(eng::kUpdate); }

    void SetDirty();
    bool Raycast(eng::Vector2 screenPoint) override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

protected:
    void OnPopulateMesh(eng::VertexHelper& vh) override;

private:
    eng::Canvas* OwnCanvas() const;
    eng::Routine UpdateRect();
};
