#pragma once
// A race director without tracks: its score keeper, a rider body with a seated character on it and,
// when a test wants one, the display scene. The director is past its start (no track names), so a
// test drives the countdown's end, the race events and the end of the race itself.

#include "RaceFixture.h"
#include "engine/physics/Rigidbody.h"
#include "race/rider/Character.h"
#include "race/rider/CharacterHead.h"
#include "race/LevelManager.h"
#include "race/rider/PhysicalPlayer.h"
#include "race/rider/Player.h"
#include "race/ScoreManager.h"

class DirectorFixture : public RaceFixture {
protected:
    void SetUp() override {
        RaceFixture::SetUp();
        eng::SceneObject* race = engine->CreateObject("Race");
        score = race->AddComponent<ScoreManager>();
        level = race->AddComponent<LevelManager>();
        level->scoreManager = score;
        eng::SceneObject* riderObject = engine->CreateObject("Rider");
        riderObject->AddComponent<eng::Rigidbody>()->SetIsKinematic(true);
        physical = riderObject->AddComponent<PhysicalPlayer>();
        rider = riderObject->AddComponent<Player>();
        character = engine->CreateObject("Character")->AddComponent<Character>();
        // Its head brings it alive when the scene starts, as in a character template.
        eng::SceneObject* head = engine->CreateObject("Head");
        head->transform()->SetParent(character->transform(), false);
        head->AddComponent<CharacterHead>()->Character = character;
        physical->Character = character;
        rider->PhysicalPlayer = physical;
        rider->CharInstance = character;
        character->Player = rider;
        level->playerInstance = rider;
        engine->RunFrames(2);
        ASSERT_EQ(level->PhysicalPlayer.Get(), physical);
        ASSERT_TRUE(character->IsAlive);
    }

    void Play() { level->OnCountdownFinished(); }

    ScoreManager* score = nullptr;
    LevelManager* level = nullptr;
    PhysicalPlayer* physical = nullptr;
    Player* rider = nullptr;
    Character* character = nullptr;
};
