#pragma once
// What the store screen needs of the menus above it: their tab bar and the top bar's shared back
// button. The menus fill these at start-up; without them the store shows no tab bar and leaves the
// back button alone.

#include <functional>

namespace eng {
class SceneObject;
}

struct StoreScreenLinks {
    // Shows or hides the tab bar on that object.
    std::function<void(eng::SceneObject* tabBar, bool show)> showTabBar;
    // The tab bar's selection event; handlers are dropped by owner.
    std::function<void(eng::SceneObject* tabBar, std::function<void(int)> handler, const void* owner)> subscribeTabBar;
    std::function<void(eng::SceneObject* tabBar, const void* owner)> unsubscribeTabBar;
    // The top bar's back button acts through `action`; the clear leaves another screen's action alone.
    std::function<void(std::function<void()>* action)> setBackAction;
    std::function<void(std::function<void()>* action)> clearBackAction;

    static StoreScreenLinks& Get() {
        static StoreScreenLinks links;
        return links;
    }
};
