// A shipped obstacle on a real race of Level_2_25 (the Swim Tube against an inflatable boy): a ride
// too weak for it meets a solid obstacle, stops there, and the in-race display fades in the
// better-ride hint, then fades it out 4 s later; a ride as strong as the obstacle smashes it with
// no hint.
#include "app/MGSceneManager.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/CanvasGroup.h"
#include "race/LevelManager.h"
#include "race/RaceFixture.h"
#include "race/props/Destructible.h"
#include "race/rider/PhysicalPlayer.h"
#include "race/rider/Ride.h"
#include "race/screens/GameHUDViewController.h"

namespace {

class BetterRideHint : public RaceFixture {
protected:
    // Starts Level_2_25 with no input; answers its first obstacle that the tube cannot break.
    Destructible* RaceIntoObstacle() {
        ::PlayerData* p = DataManager::PlayerData().get();
        p->selectedWorldIndex = 2;
        p->selectedLevelIndex = 25;
        MGSceneManager::Init();
        EXPECT_TRUE(engine->sceneManager().LoadSceneNow("Scenes/GameEndless", eng::LoadSceneMode::Single));
        EXPECT_TRUE(engine->sceneManager().LoadSceneNow("Scenes/PopupScene", eng::LoadSceneMode::Additive));
        level = LevelManager::Instance();
        level->TrackNames = {"Level_2_25"};  // a scene opened on its own races the tracks it names
        if (!RunRealUntil([&] { return level->GameState == GameState::Playing; }, 90.0)) {
            ADD_FAILURE() << "the race never plays";
            return nullptr;
        }
        hud = level->gameHUDViewController.Get();
        rider = level->PhysicalPlayer.Get();
        if (!hud || !rider || !rider->Ride()) {
            ADD_FAILURE() << "no display, rider or ride in the race";
            return nullptr;
        }
        Destructible* obstacle = nullptr;
        for (Destructible* d : engine->FindObjectsOfType<Destructible>())
            if (d->Strength > rider->Ride()->Strength && (!obstacle || d->transform()->position().x < obstacle->transform()->position().x))
                obstacle = d;
        if (!obstacle) {
            std::string seen;
            for (Destructible* d : engine->FindObjectsOfType<Destructible>(true))
                seen += " " + d->Identifier + ":" + std::to_string(d->Strength);
            ADD_FAILURE() << "ride strength " << rider->Ride()->Strength << ", obstacles" << seen;
            return nullptr;
        }
        return obstacle;
    }
    float HintAlpha() const {
        eng::SceneObject* panel = engine->Find("IngameCanvas/GameHUD/BetterRide");
        auto* group = panel ? panel->GetComponent<eng::CanvasGroup>() : nullptr;
        return group ? group->alpha : -1.0f;
    }

    LevelManager* level = nullptr;
    GameHUDViewController* hud = nullptr;
    PhysicalPlayer* rider = nullptr;
};

TEST_F(BetterRideHint, ATooWeakRideStopsAtTheObstacleAndSeesTheHintForFourSeconds) {
    Destructible* obstacle = RaceIntoObstacle();
    ASSERT_NE(obstacle, nullptr) << "Level_2_25 has an obstacle the starting tube cannot break";
    EXPECT_FLOAT_EQ(HintAlpha(), 0.0f) << "no hint before the obstacle";
    ASSERT_TRUE(RunRealUntil([&] { return hud->currentBetterIndex == 1; }, 60.0)) << "the hint is asked for";
    EXPECT_TRUE(RunRealUntil([&] { return HintAlpha() > 0.99f; }, 2.0)) << "and fades in, alpha " << HintAlpha();
    EXPECT_FALSE(obstacle->isDestroyed);
    EXPECT_FALSE(obstacle->ownCollider->isTrigger()) << "the obstacle turned solid";
    float before = obstacle->transform()->position().x;
    EXPECT_LT(rider->Rigidbody->position().x, before) << "the rider is held in front of it";
    EXPECT_TRUE(RunRealUntil([&] { return hud->currentBetterIndex == -1; }, 6.0)) << "hidden after 4 s";
    EXPECT_TRUE(RunRealUntil([&] { return HintAlpha() < 0.01f; }, 2.0)) << "and faded out, alpha " << HintAlpha();
}

TEST_F(BetterRideHint, ARideAsStrongAsTheObstacleSmashesItWithoutAHint) {
    Destructible* obstacle = RaceIntoObstacle();
    ASSERT_NE(obstacle, nullptr);
    rider->Ride()->Strength = obstacle->Strength;
    float at = obstacle->transform()->position().x;
    ASSERT_TRUE(RunRealUntil([&] { return obstacle->isDestroyed; }, 60.0));
    EXPECT_TRUE(RunRealUntil([&] { return rider->Rigidbody->position().x > at + 5.0f; }, 20.0))
        << "the rider slides on";
    EXPECT_EQ(hud->currentBetterIndex, -1);
    EXPECT_FLOAT_EQ(HintAlpha(), 0.0f);
}

}  // namespace
