#pragma once
// The older piece palette: one button per editor piece; a tap places that piece where the camera
// looks and selects it.

#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/EventHandlers.h"

namespace eng {
class Camera;
}
class Piece;

class PiecePaletteButton : public eng::Component, public eng::IPointerClickHandler {
public:
    eng::Ref<Piece> Source;
    eng::Ref<eng::Camera> cachedMainCamera;

    void OnPointerClick(eng::PointerEventData& e) override;
};

class PiecePalette : public eng::Component {
public:
    eng::Ref<PiecePaletteButton> buttonTemplate;
    std::vector<eng::Ref<Piece>> Palette;

    void Awake() override;
    void Start() override;
};
