#pragma once
// A trigger action that throws a splash object out of the spawner: along its local X axis, as fast as
// Force times that axis's length.

#include <memory>

#include "race/props/Triggerable.h"

namespace eng {
struct TemplateAsset;
}

class TriggerableSplashSpawner : public Triggerable {
public:
    std::shared_ptr<eng::TemplateAsset> Splash;
    float Force = 0.0f;

    void OnStart() override;
};
