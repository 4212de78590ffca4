/*
 * Keeps one chosen tab index for a row of buttons and passes each accepted choice on. A button's
 * click reaches Select, which stores the index, switches the tabs' objects if asked to, and raises
 * the event last, so subscribers already find the new index in place. Enabling and disabling the
 * bar play two separate lists of effects.
 */
#include "menus/selection/TabBarMenuHandler.h"

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "ui_framework/MGEffectsGroup.h"

void TabBarMenuHandler::Select(int index) {
    // Choosing the current tab again is dropped unless alwaysRaiseEvent is set; the starting -1
    // lets a first choice of 0 through.
    if (index == currentSelectedIndex && !alwaysRaiseEvent) return;
    currentSelectedIndex = index;
    if (disableSelected) {
        // The chosen tab's object goes off and the others on: index 1 of three leaves 0 and 2
        // active.
        for (size_t i = 0; i < selectionList.size(); ++i)
            if (eng::SceneObject* o = selectionList[i].selectedImage.Get()) o->SetActive(static_cast<int>(i) != index);
    }
    onTabBarSelectionChanged.Invoke(index);
}

void TabBarMenuHandler::OnEnable() { StartRoutine(PlayEnableEffects()); }

eng::Routine TabBarMenuHandler::PlayEnableEffects() {
    co_await eng::NextFrame{};
    for (auto& g : effectsOnEnable)
        if (MGGUI::MGEffectsGroup* e = g.Get()) e->PlayForward();
}

void TabBarMenuHandler::OnDisable() {
    for (auto& g : effectsOnDisable)
        if (MGGUI::MGEffectsGroup* e = g.Get()) e->PlayForward();
}

ENG_REFLECT {
    using T = TabBarMenuHandler;
    eng::Reflect<T::TabBarObject>("TabBarObject").Field("selectedImage", &T::TabBarObject::selectedImage);
    eng::Reflect<T>("TabBarMenuHandler")
        .Field("disableSelected", &T::disableSelected)
        .Field("alwaysRaiseEvent", &T::alwaysRaiseEvent)
        .Field("selectionList", &T::selectionList)
        .Field("effectsOnEnable", &T::effectsOnEnable)
        .Field("effectsOnDisable", &T::effectsOnDisable)
        .Field("currentSelectedIndex", &T::currentSelectedIndex)
        .Method("Select", &T::Select);
}

ENG_REFLECT {
    eng::Reflect<TabBarButton>("TabBarButton")
        .Field("index", &TabBarButton::index)
        .Field("tabBar", &TabBarButton::tabBar)
        .Method("OnClick", &TabBarButton::OnClick);
}
