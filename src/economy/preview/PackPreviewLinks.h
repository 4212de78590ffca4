#pragma once
// What the pack preview screen needs of the menus above it: the top bar's transition switch and back
// button, and the menu background camera's fades. The menus fill these at start-up; without them
// the screen leaves the top bar's switch and the background alone.

#include <functional>

namespace eng {
class Component;
class SceneObject;
}  // namespace eng
namespace MGGUI {
class MGViewController;
}

struct PackPreviewLinks {
    std::function<void(bool canPlay)> setTopBarCanPlayTransition;
    std::function<void(MGGUI::MGViewController* topBar)> showTopBarBackButton;
    // The background camera of the menu stage's container, or null.
    std::function<eng::Component*(eng::SceneObject* container)> findBackgroundCamera;
    std::function<void(eng::Component* backgroundCamera, bool world2)> fadeBackground;

    static PackPreviewLinks& Get() {
        static PackPreviewLinks links;
        return links;
    }
};
