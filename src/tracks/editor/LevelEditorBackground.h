#pragma once
// The editor shows the scenery of the world its level is built for: the scene's background loader
// is pointed at the profile's chosen world before it starts, so the world chooser's swap finds it.

#include "engine/core/Component.h"

class IngameBackgroundLoader;

class LevelEditorBackground : public eng::Component {
public:
    static constexpr int kWorlds = 3;

    eng::Ref<IngameBackgroundLoader> loader;

    void Awake() override;
};
