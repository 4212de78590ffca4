#pragma once
// A track manager with the three worlds' segment sets in a fresh engine, and the checks that every
// shipped track assembles into a continuous slide.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/AppServices.h"
#include "data/DataManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "profile/PlayerData.h"
#include "tracks/RaycastHitExtension.h"
#include "tracks/TrackManager.h"

class TrackContentFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine = std::make_unique<eng::Engine>();
        profile = std::make_shared<PlayerData>();
        DataManager::SetPlayerData(profile);
        eng::SceneObject* o = engine->CreateObject("Track Manager");
        manager = o->AddComponent<TrackManager>();
        for (int w = 1; w <= 3; ++w)
            manager->segmentSets.push_back(
                eng::Resources::Load<TrackSegmentSet>("IPSpecific/Track Data/SegmentSets/World" + std::to_string(w)));
        ExtensionMethods::RaycastHitExtension::ClearMeshCache();
    }
    void TearDown() override {
        manager = nullptr;
        engine.reset();
        DataManager::SetPlayerData(nullptr);
        ExtensionMethods::RaycastHitExtension::ClearMeshCache();
    }

    // Builds the named internal track at once into a new container; null when its file is unreadable.
    TrackContainer* Build(const std::string& name, TrackLoadData& load) {
        auto text = Track::LoadJson(name, TrackFileLocation::InternalFolder);
        if (!text) return nullptr;
        auto track = Track::InternalLoadTrack(*text);
        if (!track) return nullptr;
        profile->selectedWorldIndex = track->WorldIndex;
        load = TrackLoadData(name, TrackFileLocation::InternalFolder);
        auto* c = engine->CreateObject("Track Container")->AddComponent<TrackContainer>();
        manager->BuildTrackNow(load, *c, *track);
        return c;
    }

    std::unique_ptr<eng::Engine> engine;
    std::shared_ptr<PlayerData> profile;
    TrackManager* manager = nullptr;
};
