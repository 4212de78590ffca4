#pragma once
// The started game seen from its main menu, as the road tests walk it: the menu navigation's top
// screen, whether it stands still, paths under "MenuCanvas", taps where a player taps, and what the
// analytics stand-ins wrote. Each road's fixture adds its own profile and screens.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "economy/BootTestEnv.h"
#include "economy/offers/RaceEconomyLinks.h"
#include "economy/store/TesselIAP.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "menus/MenusLinks.h"
#include "support/UiTestUtil.h"
#include "ui_framework/MGNavigationController.h"
#include "ui_framework/MGViewController.h"

namespace menuroad {

class MenuRoad : public econtest::GameBoot {
protected:
    void TearDown() override {
        econtest::GameBoot::TearDown();
        MenusLinks::ResetStatics();
    }
    // The game booted over the test's data folder with the links the menus and the race economy use.
    void BootMenus(bool window = false) {
        Boot(window);
        RaceEconomyLinks::Install();
        MenusLinks::Install();
    }
    MGGUI::MGNavigationController* Nav() {
        eng::SceneObject* o = engine->Find("MenuCanvas");
        eng::Transform* t = o ? o->transform()->Find("MenuNavigation") : nullptr;
        return t ? t->gameObject()->GetComponent<MGGUI::MGNavigationController>() : nullptr;
    }
    std::string Top() {
        auto* nav = Nav();
        auto* top = nav ? nav->TopViewController() : nullptr;
        return top ? top->gameObject()->name() : "";
    }
    bool Settled() {
        auto* nav = Nav();
        return nav && !nav->IsInTransition() && nav->transitionQueue.empty();
    }
    bool On(const std::string& screen, double seconds = 20) {
        return RunRealUntil([&] { return Top() == screen && Settled(); }, seconds);
    }
    // The main menu on top and still; with the store's products loaded when asked.
    bool MenuReady(bool storeToo = false) {
        return RunRealUntil(
            [&] { return InMenu() && Top() == "MainMenu" && Settled() && (!storeToo || TesselIAP::IsInitialized()); },
            60);
    }
    // Found whether active or not; the path starts with "MenuCanvas/".
    eng::SceneObject* Obj(const std::string& path) {
        eng::SceneObject* canvas = engine->Find("MenuCanvas");
        const std::string prefix = "MenuCanvas/";
        if (!canvas || path.compare(0, prefix.size(), prefix) != 0) return nullptr;
        eng::Transform* t = canvas->transform()->Find(path.substr(prefix.size()));
        return t ? t->gameObject() : nullptr;
    }
    template <typename T>
    T* At(const std::string& path) {
        eng::SceneObject* o = Obj(path);
        return o ? o->GetComponent<T>() : nullptr;
    }
    bool Shown(const std::string& path) {
        eng::SceneObject* o = Obj(path);
        return o && o->activeInHierarchy();
    }
    // Taps the object's centre once the navigation stands still and the object is on screen.
    bool Tap(const std::string& path) {
        eng::Vector2 at;
        if (!RunRealUntil([&] { return Settled() && test::ScreenCenterOf(path, at); }, 20)) {
            ADD_FAILURE() << path << " is not on screen (top " << Top() << ")";
            return false;
        }
        return test::TapObject(*engine, path);
    }
    // Taps and waits for the screen to come on top and stand still.
    bool TapTo(const std::string& path, const std::string& screen) {
        eng::Vector2 at;
        if (!RunRealUntil([&] { return Settled() && test::ScreenCenterOf(path, at); }, 20)) {
            ADD_FAILURE() << path << " is not on screen (top " << Top() << ")";
            return false;
        }
        test::TapAt(*engine, at);
        if (On(screen)) return true;
        ADD_FAILURE() << path << " reached " << test::HitsAt(at) << "; on top " << Top();
        return false;
    }
    // Whether any line the analytics and tracking stand-ins wrote in the data folder names it.
    bool Reported(const std::string& text) {
        for (auto& e : std::filesystem::recursive_directory_iterator(folder)) {
            if (!e.is_regular_file() || e.path().extension() != ".jsonl") continue;
            std::ifstream in(e.path());
            std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (all.find("\"" + text + "\"") != std::string::npos) return true;
        }
        return false;
    }
};

}  // namespace menuroad
