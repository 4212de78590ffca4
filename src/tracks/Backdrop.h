#pragma once
// A flat picture drawn over the whole screen behind everything its camera draws.

#include <memory>

#include "engine/core/Component.h"
#include "engine/render/Camera.h"
#include "engine/ui/Texture2D.h"

class Backdrop : public eng::Component {
public:
    std::shared_ptr<eng::Texture2D> Texture;

    void OnEnable() override;
    void OnDisable() override;
};
