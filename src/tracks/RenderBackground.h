#pragma once
// Saves a screenshot of a background when its scene starts ("Background.png" in the data folder).

#include <string>

#include "engine/core/Component.h"

class RenderBackground : public eng::Component {
public:
    void Start() override { MakeSnapShot("Background"); }
    void MakeSnapShot(const std::string& name);
};
