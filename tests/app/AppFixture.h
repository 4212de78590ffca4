#pragma once
// One engine per test with the shell's static state back at its start: singletons, switch and
// splash flags, service hooks, and a private data folder.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>
#include <memory>
#include <string>

#include "app/AppServices.h"
#include "app/LoadSceneLoader.h"
#include "app/SceneLoading.h"
#include "app/Singleton.h"
#include "app/SplashScreenShower.h"
#include "app/UIExtensions.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/data/PreferenceStore.h"
#include "support/TempDataFolder.h"

class AppFixture : public ::testing::Test {
protected:
    void SetUp() override {
        SingletonRegistry::ResetAll();
        LoadSceneLoader::ResetStatics();
        SplashScreenShower::ResetStatics();
        AppServices::Reset();
        eng::Time::Reset();
        dataFolder = std::make_unique<test::TempDataFolder>("slidepark-app");
        dataDir = dataFolder->path();
        eng::PreferenceStore::ResetShared();  // the shared store follows the new data folder
        engine = std::make_unique<eng::Engine>();
    }
    void TearDown() override {
        engine.reset();
        for (const auto& n : builtScenes) SceneLoading::UnregisterBuilder(n);
        SingletonRegistry::ResetAll();
        LoadSceneLoader::ResetStatics();
        SplashScreenShower::ResetStatics();
        AppServices::Reset();
        // A scene file's start-up holds the neon asset; the next test must not find it.
        UIExtensions::ResetStatics();
        eng::Resources::UnloadUnusedAssets();
        eng::PreferenceStore::ResetShared();
        dataFolder.reset();
    }
    // A scene made in code, loadable by name.
    void BuildScene(const std::string& name, SceneLoading::SceneBuilder builder = nullptr) {
        SceneLoading::RegisterBuilder(name, builder ? std::move(builder) : [](eng::Scene*) {});
        builtScenes.push_back(name);
    }
    // Frames with a little real time between them, so work hopped to a worker can finish.
    bool RunRealUntil(const std::function<bool()>& done, double seconds = 20.0) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            engine->RunFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    eng::SceneObject* Create(const std::string& name, eng::Scene* scene) {
        return engine->CreateObjectInScene(name, scene);
    }

    std::unique_ptr<test::TempDataFolder> dataFolder;
    std::filesystem::path dataDir;
    std::unique_ptr<eng::Engine> engine;
    std::vector<std::string> builtScenes;
};
