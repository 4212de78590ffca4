#pragma once
// Shared fixture for the screen library's tests: one engine on the virtual clock, debug log at All.

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "ui_framework/MGGUIDebug.h"

class UIFrameworkTest : public ::testing::Test {
protected:
    UIFrameworkTest() {
        eng::Time::SetMaximumDeltaTime(10.0f);
        eng::Time::SetTimeScale(1.0f);
        MGGUI::MGGUIDebug::DebugLevel = MGGUI::DebugLogLevels::All;
    }
    ~UIFrameworkTest() override { MGGUI::MGGUIDebug::DebugLevel = static_cast<MGGUI::DebugLogLevels>(0); }

    eng::SceneObject* Make(const std::string& name, eng::SceneObject* parent = nullptr) {
        return engine.CreateObject(name, parent ? parent->transform() : nullptr);
    }

    eng::Engine engine;
    eng::LogCapture log;
};
