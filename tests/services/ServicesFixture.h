#pragma once
// A fresh engine, desktop SDK and data folder per test, with the SDK component in the scene.

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/AppServices.h"
#include "app/Singleton.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/data/PreferenceStore.h"
#include "platform/DesktopServicesSdk.h"
#include "services/Nubra.h"
#include "services/NubraPrivacyPolicy.h"
#include "support/TempDataFolder.h"

class ServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        dataFolder_ = std::make_unique<test::TempDataFolder>("sp-services");
        folder_ = dataFolder_->path();
        AppServices::Reset();
        SingletonRegistry::ResetAll();
        eng::PreferenceStore::ResetShared();
        Nubra::ResetForTests();
        NubraPrivacyPolicy::ResetForTests();
        ClearSdkEvents();
        platform::DesktopServicesSdk::Install();
        eng::Time::SetTimeScale(1.0f);
    }
    void TearDown() override {
        ClearSdkEvents();
        dataFolder_.reset();
    }
    static void ClearSdkEvents() {
        auto& s = Nubra::Instance();
        // Handlers of an earlier test may point at its finished locals.
        s.ClearHandlers();
        s.OnAdAvailable.Clear();
        s.OnAdNotAvailable.Clear();
        s.OnAdStarted.Clear();
        s.OnAdFinished.Clear();
        s.OnPrivacyPolicyStatus.Clear();
    }

    // The SDK component as the launch scene has it: settings applied before it wakes.
    Nubra* MakeNubra(bool checkPrivacy, bool tesselScreen, bool initOnAwake = false) {
        engine.BeginConstruction();
        auto* obj = engine.CreateObject("Nubra");
        auto* n = obj->AddComponent<Nubra>();
        n->initializeOnAwake = initOnAwake;
        n->checkPrivacyPolicyAndroid = checkPrivacy;
        n->useTesselConsentScreen = tesselScreen;
        n->ProjectId = std::string("proj-1");
        engine.EndConstruction();
        return n;
    }

    std::vector<nlohmann::ordered_json> TrackingLines() const {
        std::vector<nlohmann::ordered_json> out;
        std::ifstream in(folder_ / platform::DesktopServicesSdk::kTrackingFile);
        std::string line;
        while (std::getline(in, line)) out.push_back(nlohmann::ordered_json::parse(line));
        return out;
    }

    // Runs frames until the desktop SDK has delivered everything queued (bounded).
    void Deliver(int maxFrames = 600) {
        for (int i = 0; i < maxFrames && platform::DesktopServicesSdk::PendingCount() > 0; ++i) engine.Frame(1.0f / 60);
    }

    eng::Engine engine;
    std::unique_ptr<test::TempDataFolder> dataFolder_;
    std::filesystem::path folder_;
};
