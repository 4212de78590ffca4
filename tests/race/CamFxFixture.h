#pragma once
// A bare headless engine on a virtual clock of 0.1 s frames, for the camera, effect and flight
// components that need no data sheet or profile; the clock, the pause and the splash counter are back
// at their start after each test.

#include <gtest/gtest.h>

#include <memory>

#include "app/LoadSceneLoader.h"
#include "app/Singleton.h"
#include "app/SplashScreenShower.h"
#include "data/DataManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/input/Screen.h"
#include "engine/render/Camera.h"
#include "race/GameController.h"
#include "race/rider/MenuCharacterRideInitialization.h"
#include "race/PreviewModeHandler.h"
#include "race/effects/SplashBehaviour.h"

class CamFxFixture : public ::testing::Test {
protected:
    static constexpr float kFrame = 0.1f;

    void SetUp() override {
        ResetStatics();
        eng::EngineConfig config;
        config.virtualDelta = kFrame;
        engine = std::make_unique<eng::Engine>(config);
        eng::Screen::SetSize(1280, 720);
    }
    void TearDown() override {
        engine.reset();
        ResetStatics();
    }
    static void ResetStatics() {
        SingletonRegistry::ResetAll();
        eng::Time::Reset();
        GameController::SetIsPaused(false);
        DataManager::SetPlayerData(nullptr);
        DataManager::SetDataSheet(nullptr);
        SplashScreenShower::ResetStatics();
        LoadSceneLoader::ResetStatics();
        SplashBehaviour::count = 0;
        PreviewModeHandler::IsShowingPreviewScreen = false;
        MenuCharacterRideInitialization::IsWaitingForCompletion = false;
    }

    // A camera at a pose, disabled so that it only serves as a target.
    eng::Camera* TargetCamera(const char* name, eng::Vector3 position, float fov = 60.0f) {
        auto* c = engine->CreateObject(name)->AddComponent<eng::Camera>();
        c->transform()->SetPosition(position);
        c->SetFieldOfView(fov);
        c->SetEnabled(false);
        return c;
    }

    std::unique_ptr<eng::Engine> engine;
};
