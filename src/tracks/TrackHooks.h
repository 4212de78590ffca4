#pragma once
// What the tracks ask of the race director, the device and the level editor, as hooks those fill in
// at start-up. Until one registers, each hook answers as a race scene without an editor would;
// TrackHooks::Reset() brings every hook back to that stand-in.

#include <functional>

#include "engine/ui/UiTypes.h"

namespace eng {
class Transform;
}

struct TrackHooks {
    // The scene's race director (LevelManager): whether there is one, and its editor flags.
    std::function<bool()> levelManagerExists;    // stand-in: false
    std::function<bool()> isLevelEditor;         // stand-in: false
    std::function<bool()> isLevelEditorTesting;  // stand-in: false
    // GameController.IsLowEndDevice; stand-in: false.
    std::function<bool()> isLowEndDevice;
    // The level editor: its build area (stand-in: the editor constants' bounds), its camera's transform
    // (stand-in: none) and the handle group shown for the selected piece (stand-in: nothing).
    std::function<eng::Rect()> levelEditorBounds;
    std::function<eng::Transform*()> levelEditorCamera;
    std::function<void(bool show)> showManipulator;

    static TrackHooks& Get();
    static void Reset();
};
