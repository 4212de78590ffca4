#pragma once
// One engine per test with the data sheet's and the shell's static state back at their start, a
// private data folder, and helpers to put a sheet made from JSON text in force.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <chrono>
#include <functional>

#include "app/AppServices.h"
#include "app/Singleton.h"
#include "data/DataLinks.h"
#include "data/DataManager.h"
#include "data/DataRandom.h"
#include "data/MGLocalization.h"
#include "data/ParsedDataSheet.h"
#include "data/RawDataSheet.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "support/TempDataFolder.h"

class DataFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ResetStatics();
        dataFolder = std::make_unique<test::TempDataFolder>("slidepark-data");
        dataDir = dataFolder->path();
        engine = std::make_unique<eng::Engine>();
    }
    void TearDown() override {
        engine.reset();
        ResetStatics();
        dataFolder.reset();
    }
    static void ResetStatics() {
        SingletonRegistry::ResetAll();
        AppServices::Reset();
        DataLinks::Reset();
        DataRandom::SetSource({});
        DataManager::SetDataSheet(nullptr);
        MGLocalization::currentLocalizationIdentifier.clear();
        eng::Time::Reset();
    }

    // Frames with a little real time between them, so work hopped to a worker can finish.
    bool RunRealUntil(const std::function<bool()>& done, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            engine->RunFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }

    // Builds a sheet from document text; fails the test when it does not build.
    static std::shared_ptr<ParsedDataSheet> Parse(const std::string& json) {
        RawDataSheet raw;
        std::string error;
        EXPECT_TRUE(RawDataSheet::FromJson(json, raw, &error)) << error;
        auto sheet = ParsedDataSheet::FromRaw(raw, &error);
        EXPECT_TRUE(sheet) << error;
        return sheet;
    }
    static std::shared_ptr<ParsedDataSheet> Use(const std::string& json) {
        auto sheet = Parse(json);
        DataManager::SetDataSheet(sheet);
        return sheet;
    }
    static std::string ShippedSheetText() {
        std::ifstream in(std::string(SP_SOURCE_DIR) + "/resources/IPSpecific/datasheet_initial.json");
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // The version the shipped sheet carries (its version record).
    static int ShippedVersion() {
        std::ifstream in(std::string(SP_SOURCE_DIR) + "/resources/IPSpecific/raw_SavedDataSheetVersion.json");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        auto at = text.find("\"SavedVersion\"");
        EXPECT_NE(at, std::string::npos);
        return std::atoi(text.c_str() + text.find(':', at) + 1);
    }
    // Answers the draws in order from a list (then 0), for probability-free tests of the walks.
    static void FixDraws(std::vector<int> draws) {
        auto queue = std::make_shared<std::vector<int>>(std::move(draws));
        DataRandom::SetSource([queue](int min, int) {
            if (queue->empty()) return min;
            int v = queue->front();
            queue->erase(queue->begin());
            return v;
        });
    }

    std::unique_ptr<test::TempDataFolder> dataFolder;
    std::filesystem::path dataDir;
    std::unique_ptr<eng::Engine> engine;
};
