#pragma once
// A row of tab buttons shared by tabbed screens: keeps the selected index, marks the tabs and tells
// its subscribers which index was chosen. The owning screen maps the index to its content.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"

namespace MGGUI {
class MGEffectsGroup;
}

class TabBarMenuHandler : public eng::Component {
public:
    struct TabBarObject {
        eng::Ref<eng::SceneObject> selectedImage;
    };

    bool disableSelected = true;
    bool alwaysRaiseEvent = false;
    std::vector<TabBarObject> selectionList;
    std::vector<eng::Ref<MGGUI::MGEffectsGroup>> effectsOnEnable;
    std::vector<eng::Ref<MGGUI::MGEffectsGroup>> effectsOnDisable;
    eng::Event<int> onTabBarSelectionChanged;
    int currentSelectedIndex = -1;

    void Select(int index);

    void OnEnable() override;
    void OnDisable() override;

private:
    eng::Routine PlayEnableEffects();
};

// A tab's button: selects its index on the bar.
class TabBarButton : public eng::Component {
public:
    int index = 0;
    eng::Ref<TabBarMenuHandler> tabBar;
    void OnClick() {
        if (TabBarMenuHandler* bar = tabBar.Get()) bar->Select(index);
    }
};
