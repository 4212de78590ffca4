// What the in-race interface scenes carry for their effects: a loader that sets up the groups the
// race plays first behind the loading screen, and (daily challenge) the coin flights' entry point and
// their landing spot on the gold counter.

#include "race/CamFxFixture.h"
#include "app/EffectsLoaders.h"
#include "app/SceneInitializer.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneFile.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "race/effects/ParticleToTarget.h"
#include "race/effects/ParticleToTargetEmitter.h"
#include "race/effects/UIParticleMoveToPlayer.h"
#include "ui_framework/MGEffectsGroup.h"

namespace {

// Loads the in-race interface scenes one by one and checks how their effects get ready and, for
// the daily challenge, how a coin flight runs from start to landing. Readiness is a chain spread
// over frames: the loader first sets up its effect groups, and only later does the scene's
// initializer report ready. Objects are found by path through On, so the tests depend on the names
// and nesting inside the scenes.
class HudSceneEffects : public CamFxFixture {
protected:
    // Gives null both when nothing is at the path and when the object lacks the component, so a
    // single check by the caller covers either case.
    template <typename T>
    T* On(const std::string& path) {
        eng::SceneObject* o = engine->Find(path);
        return o ? o->GetComponent<T>() : nullptr;
    }
};

TEST_F(HudSceneEffects, EveryInterfaceSceneIsReadyOnlyOnceItsFirstPlayedGroupsAreSetUp) {
    for (const char* scene : {"IngameGUI_Normal", "IngameGUI_UserCreated", "IngameGUI_DailyChallenge",
                              "IngameGUI_Observer"}) {
        SCOPED_TRACE(scene);
        ASSERT_TRUE(engine->sceneManager().LoadSceneNow(std::string("Scenes/") + scene, eng::LoadSceneMode::Single));
        auto* loader = On<EffectsgroupLoader>("EffectsgroupLoader");
        auto* init = On<SceneInitializer>("SceneInitializer");
        ASSERT_NE(loader, nullptr);
        ASSERT_NE(init, nullptr);
        EXPECT_EQ(loader->sceneInitializer.Get(), init);
        ASSERT_EQ(loader->effectGroups.size(), 7u);
        for (auto& g : loader->effectGroups) {
            ASSERT_TRUE(g);
            // No frame has run since the load, so this shows that loading alone does not set the
            // groups up.
            EXPECT_FALSE(g->isInitialized()) << g->gameObject()->name();
        }
        EXPECT_FALSE(init->IsInitialized());
        engine->RunFrames(1);
        for (auto& g : loader->effectGroups) EXPECT_TRUE(g->isInitialized()) << g->gameObject()->name();
        EXPECT_FALSE(init->IsInitialized()) << "ready no earlier than a frame after the set-up";
        // Three frames after the load in total. Together with the check above, this bounds
        // readiness to the second or third frame without fixing which.
        engine->RunFrames(2);
        EXPECT_TRUE(init->IsInitialized());
        // Setting up early leaves the banners resting where their own start leaves them: hidden.
        for (const char* banner : {"IngameCanvas/GameHUD/Bonus", "IngameCanvas/GameHUD/BetterRide"}) {
            auto* group = On<eng::CanvasGroup>(banner);
            ASSERT_NE(group, nullptr) << banner;
            EXPECT_EQ(group->alpha, 0.0f) << banner;
        }
    }
}

TEST_F(HudSceneEffects, TheDailyChallengeFliesCoinsOntoTheGoldCounter) {
    ASSERT_TRUE(engine->sceneManager().LoadSceneNow("Scenes/IngameGUI_DailyChallenge", eng::LoadSceneMode::Single));
    engine->RunFrames(3);
    ASSERT_TRUE(UIParticleMoveToPlayer::Exists());
    UIParticleMoveToPlayer* flights = UIParticleMoveToPlayer::Instance();
    // Ties the global instance to the object this scene carries, so an instance from somewhere
    // else would fail.
    EXPECT_EQ(flights, On<UIParticleMoveToPlayer>("IngameCanvas/ParticleFlights"));
    auto* counter = On<ParticleToTarget>("IngameCanvas/GameHUD/GoldPanel/GoldIcon");
    ASSERT_NE(counter, nullptr);
    ASSERT_TRUE(counter->effect);
    EXPECT_EQ(counter->effect->gameObject()->name(), "GoldBounce");
    auto flight = eng::Resources::Load<eng::TemplateAsset>("Templates/Effects/GoldFlight");
    ASSERT_TRUE(flight);
    eng::Transform* from = engine->Find("IngameCanvas/GameHUD/ScorePanel")->transform();
    ParticleToTargetEmitter* e = flights->PlayParticleFromTo(*flight, from, counter);
    ASSERT_NE(e, nullptr);
    // The reference turns false once the emitter is destroyed, which the raw pointer cannot show;
    // the last loop relies on it.
    eng::Ref<ParticleToTargetEmitter> emitter(e);
    bool landed = false;
    // Looks after every frame because the sign of a landing is brief: an arrival starts a cooldown
    // of 0.075 s, shorter than a 0.1 s frame, so a single check at the end could miss it.
    for (int frame = 0; frame < 40 && !landed; ++frame) {
        engine->RunFrames(1);
        landed = counter->activeEffectCooldown > 0.0f;
    }
    EXPECT_TRUE(landed) << "no coin reached the counter";
    // The finished flight removes itself.
    for (int frame = 0; frame < 60 && emitter; ++frame) engine->RunFrames(1);
    // The loop above stops as soon as the reference empties, so 60 frames is a limit and not a
    // fixed wait.
    EXPECT_FALSE(emitter);
}

// Only the daily challenge's results fly coins.
TEST_F(HudSceneEffects, OtherModesHaveNoFlights) {
    ASSERT_TRUE(engine->sceneManager().LoadSceneNow("Scenes/IngameGUI_Normal", eng::LoadSceneMode::Single));
    engine->RunFrames(1);
    // Checked after a frame, so an entry point that only registered once the scene was running
    // would be caught too.
    EXPECT_FALSE(UIParticleMoveToPlayer::Exists());
}

}  // namespace
