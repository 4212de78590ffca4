#pragma once
// What the tracks ask of the race director, the device and the level editor, as hooks those fill in
// at start-up. Until one registers, each hook answers as a race scene without an editor would;
// TrackHooks::Reset() brings every hook back to that stand-in.

#include <functional>

#include "engine/ui/UiTypes.h"

namespace eng {
class Camera;
class Transform;
}
namespace MGGUI {
class MGViewController;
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
    // What the editor screen asks of the race director (stand-ins: nothing): the camera director's
    // switch to the editor camera, the start of a test run and the way back to the menu scene.
    std::function<void(eng::Camera* target, float fade)> setEditorCamera;
    std::function<void()> startEditorTest;
    std::function<void(bool fromMainMenu, bool showLoadingPopup, bool shouldShowAd)> loadMainMenuScene;
    // Gives the world chooser its level-editor type before it is pushed; false when it cannot take it
    // (stand-in: false, so no chooser opens).
    std::function<bool(MGGUI::MGViewController* chooser)> prepareEditorWorldChooser;

    static TrackHooks& Get();
    static void Reset();
};
