// World backgrounds: the background camera's field of view and soft floor, the scenery tiles, the
// band fader, the lighting sets and the loading of a world's background scene.
#include <cmath>

#include "TrackTestUtil.h"
#include "app/LoadSceneLoader.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "profile/PlayerData.h"
#include "tracks/BackgroundCamera.h"
#include "tracks/BackgroundController.h"
#include "tracks/BackgroundSegment.h"
#include "tracks/IngameBackgroundLoader.h"
#include "tracks/LightProbeFader.h"

using namespace eng;

namespace {

class BackgroundTest : public tracktest::TrackTest {
protected:
    // The render settings are static, so fog or a sky set by one test would carry over into the
    // next.
    void TearDown() override {
        RenderSettings::Reset();
        TrackTest::TearDown();
    }
    // Builds a segment running along x from 0 to `length`, with its marker points as children so
    // that they move along with the tile.
    BackgroundSegment* Tile(float length) {
        SceneObject* o = engine->CreateObject("Tile");
        auto point = [&](const char* name, Vector3 p) {
            SceneObject* c = engine->CreateObject(name, o->transform());
            c->transform()->SetLocalPosition(p);
            return Ref<Transform>(c->transform());
        };
        auto* s = o->AddComponent<BackgroundSegment>();
        s->Start = point("Start", {0, 0, 0});
        s->End = point("End", {length, 0, 0});
        s->TrackSpaceOrigin = point("Origin", {0, 0, 0});
        return s;
    }
};

TEST_F(BackgroundTest, TheFieldOfViewIsBiasedByTheModifier) {
    // A modifier of 0.5 changes nothing. The second value fits Schlick's bias on the angle as a
    // share of 180: 60 / 180 = 1/3, then (1/3) / ((1 / 0.25 - 2) * (2/3) + 1) = 1/7, and 180 / 7 =
    // 25.714.
    EXPECT_NEAR(BackgroundCamera::BiasedFieldOfView(60.0f, 0.5f), 60.0f, 1e-4f);
    EXPECT_NEAR(BackgroundCamera::BiasedFieldOfView(60.0f, 0.25f), 25.714f, 1e-2f);
}

TEST_F(BackgroundTest, TheHeightApproachesItsLimitSoftlyFromAbove) {
    // The values fit limit + log2(1 + 2^(height - limit)): at the limit that is log2(2) = 1, ten
    // above it log2(1025) = 10.0014, and ten below it log2(1 + 1/1024) = 0.0014.
    EXPECT_NEAR(BackgroundCamera::SoftFloor(0.0f, 0.0f, 2.0f), 1.0f, 1e-5f);
    EXPECT_NEAR(BackgroundCamera::SoftFloor(10.0f, 0.0f, 2.0f), 10.0014f, 1e-4f);
    EXPECT_NEAR(BackgroundCamera::SoftFloor(-10.0f, 0.0f, 2.0f), 0.0014f, 1e-4f);
    // 2 to the power of 497 does not fit in a float, so this fails if the formula is worked out
    // without care for overflow.
    EXPECT_NEAR(BackgroundCamera::SoftFloor(500.0f, 3.0f, 2.0f), 500.0f, 1e-3f);
}

TEST_F(BackgroundTest, ThreeTilesCoverTheTileUnderTheCameraAndItsNeighbours) {
    BackgroundSegment* s = Tile(100.0f);
    // With tiles of 100 units, x = 160 lies in tile 1, so the three instances share tiles 0, 1 and
    // 2 between them.
    EXPECT_EQ(s->TileFor({160, 0, 0}, 3, 0), 0);
    EXPECT_EQ(s->TileFor({160, 0, 0}, 3, 1), 2);
    EXPECT_EQ(s->TileFor({160, 0, 0}, 3, 2), 1);
    // At x = 50 the tiles needed are -1, 0 and 1. Instance 1 goes from tile 2 to tile -1, a jump
    // of three whole tiles, while the other two stay where they were.
    EXPECT_EQ(s->TileFor({50, 0, 0}, 3, 1), -1);
    // Instance 1 covers tile 2 here, and 2 * 100 gives the x of 200.
    s->SetPosition({160, 0, 0}, 3, 1);
    EXPECT_EQ(s->transform()->localPosition(), Vector3(200, 0, 0));
    EXPECT_EQ(s->GroundCoord(), 0.0f);
}

TEST_F(BackgroundTest, TheBackgroundCameraFollowsTheMainCameraScaled) {
    SceneObject* main = engine->CreateObject("Main Camera");
    main->SetTag("MainCamera");
    main->AddComponent<Camera>()->SetFieldOfView(60.0f);
    main->transform()->SetPosition({100, 40, -20});
    SceneObject* bgObj = engine->CreateObject("Background Camera");
    auto* cam = bgObj->AddComponent<Camera>();
    auto probes = [&](const char* n) { return Ref<LightProbes>(engine->CreateObject(n)->AddComponent<LightProbes>()); };
    // Holds back the component's start until its probe sets are assigned. Without them it logs an
    // error and switches itself off, as the test after this one shows.
    engine->BeginConstruction();
    auto* bg = bgObj->AddComponent<BackgroundCamera>();
    bg->BackgroundProbes = probes("B");
    bg->ForegroundProbes = probes("F");
    bg->EditorBGProbes = probes("E");
    bg->MovementRatio = {0.5f, 0.25f, 0.1f};
    bg->Offset = {0, 8, 0};
    engine->EndConstruction();
    engine->RunFrames(1);
    Vector3 p = bgObj->transform()->localPosition();
    // x is 100 * 0.5 and z is -20 * 0.1. The main camera's height of 40 does not enter the
    // expected y, which is the soft floor of the offset 8: log2(257), about 8.0056.
    EXPECT_NEAR(p.x, 50.0f, 1e-4f);
    EXPECT_NEAR(p.y, BackgroundCamera::SoftFloor(8.0f, 0.0f, 2.0f), 1e-4f);
    EXPECT_NEAR(p.z, -2.0f, 1e-4f);
    EXPECT_NEAR(cam->fieldOfView(), 60.0f, 1e-4f);
    // While a scene switch loads, the background camera does not draw.
    LoadSceneLoader::IsLoading = true;
    engine->RunFrames(1);
    EXPECT_FALSE(cam->enabled());
    // The flag is static and would reach later tests. The check above is an EXPECT, so this line
    // runs even when it fails.
    LoadSceneLoader::IsLoading = false;
}

TEST_F(BackgroundTest, ABackgroundCameraWithoutItsLightingSetsRefusesToRun) {
    // Must exist before the component is added, because the error is logged during AddComponent:
    // there is no construction block to delay the start and no frame is run.
    LogCapture log;
    SceneObject* o = engine->CreateObject("Background Camera");
    o->AddComponent<Camera>();
    auto* bg = o->AddComponent<BackgroundCamera>();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Need background, foreground and editor probes."));
    EXPECT_FALSE(bg->enabled());
}

TEST_F(BackgroundTest, ALightingSetAppliesFogSkyAndColourWhenEnabled) {
    auto sky = std::make_shared<Material>("Sky");
    sky->SetColor("_SkyZenith", Color(0, 0, 1, 1));
    engine->BeginConstruction();
    auto* set = engine->CreateObject("Set")->AddComponent<LightProbes>();
    set->IsFogEnabled = true;
    set->FogColor = Color(1, 0, 0, 1);
    set->FogMode = FogMode::ExponentialSquared;
    set->FogDensity = 0.02f;
    set->Skybox = sky;
    // Ending the construction is what applies the set; the settings are checked right after it
    // without running a frame.
    engine->EndConstruction();
    EXPECT_TRUE(RenderSettings::fog);
    EXPECT_EQ(RenderSettings::fogMode, FogMode::ExponentialSquared);
    EXPECT_EQ(RenderSettings::fogColor, Color(1, 0, 0, 1));
    EXPECT_TRUE(RenderSettings::hasSkybox);
    EXPECT_EQ(RenderSettings::skybox.zenith, Color(0, 0, 1, 1));
    set->Skybox = nullptr;
    // Pushes the changed field by hand. A set without a sky must also clear the sky applied
    // before, not just leave it alone.
    set->UpdateProbes();
    EXPECT_FALSE(RenderSettings::hasSkybox);
}

TEST_F(BackgroundTest, TheFaderBlendsBandsByTheirDistanceAlongX) {
    auto* set = engine->CreateObject("Set")->AddComponent<LightProbes>();
    // Sits on the same object as the lighting set, and its blended values are read from that set.
    auto* fader = set->gameObject()->AddComponent<LightProbeFader>();
    fader->Fade(0.0f);  // no bands: nothing
    // Each band gets a marker object whose x is the band's place; the distance from there to the x
    // given to Fade decides its weight.
    auto band = [&](float x, Color c, float fogEnd) {
        LightProbeBand b;
        b.GlobalColor = c;
        b.FogColor = c;
        b.FogEndDistance = fogEnd;
        SceneObject* w = engine->CreateObject("Weight");
        w->transform()->SetPosition({x, 0, 0});
        b.Weight = Ref<SceneObject>(w);
        return b;
    };
    fader->Bands = {band(1000.0f, Color(1, 0, 0, 1), 100.0f)};
    fader->Fade(0.0f);
    EXPECT_NEAR(set->GlobalColor.r, 1.0f, 1e-5f);
    EXPECT_NEAR(set->FogEndDistance, 100.0f, 1e-3f);
    EXPECT_NEAR(set->GlobalColor.a, 2.0f, 1e-5f);  // the band's alpha plus 1 / w (w = 1 at 1000 units)
    // Both bands are now 1000 units from x = 0 and weigh the same, so the fog end is (100 + 300) /
    // 2 = 200.
    fader->Bands.push_back(band(-1000.0f, Color(0, 0, 1, 1), 300.0f));
    fader->Fade(0.0f);
    EXPECT_NEAR(set->FogEndDistance, 200.0f, 1e-3f);
    // A band right at the camera gives its own values.
    fader->Fade(-1000.0f);
    // Compared whole, alpha included: at distance zero the extra 1 / w seen above must not appear,
    // and nothing may be divided by that distance.
    EXPECT_EQ(set->GlobalColor, Color(0, 0, 1, 1));
    EXPECT_NEAR(set->FogEndDistance, 300.0f, 1e-3f);
}

TEST_F(BackgroundTest, TheLoaderPicksTheWorldsSceneOnceAndWorldZeroMeansOne) {
    auto profile = std::make_shared<PlayerData>();
    // Starts at a world other than the expected one, so the check below shows that Initialize
    // writes its choice back to the profile.
    profile->selectedWorldIndex = 3;
    DataManager::SetPlayerData(profile);
    auto* loader = engine->CreateObject("Loader")->AddComponent<IngameBackgroundLoader>();
    loader->DefaultWorldIndex = 0;
    loader->LoadAsync = false;
    loader->LoadSceneMode = LoadSceneMode::Additive;
    loader->Initialize();
    EXPECT_EQ(loader->sceneToLoad, "GameBackground_World_1");
    EXPECT_EQ(profile->selectedWorldIndex, 1);
    engine->RunFrames(2);  // an immediate load finishes at the end of the frame
    ASSERT_NE(engine->GetSceneByName("GameBackground_World_1"), nullptr);
    size_t scenes = engine->scenes().size();
    // The scene is already loaded, so asking again must not add a second copy.
    loader->Initialize();
    engine->RunFrames(2);
    EXPECT_EQ(engine->scenes().size(), scenes);
    // From here on the scene name is expected to carry the low-end suffix.
    TrackHooks::Get().isLowEndDevice = [] { return true; };
    loader->DefaultWorldIndex = 2;
    // The loader now acts only when play began in the scene named below, which is not the case.
    // The name is still worked out, but nothing gets loaded.
    loader->onlyWhenStartingFromCurrentScene = true;
    loader->startingSceneName = "SomewhereElse";
    loader->Initialize();
    EXPECT_EQ(loader->sceneToLoad, "GameBackground_World_2_lowend");
    engine->RunFrames(2);
    EXPECT_EQ(engine->GetSceneByName("GameBackground_World_2_lowend"), nullptr);
}

TEST_F(BackgroundTest, TheControllerMakesItsTilesOnePerFrameThenSetsTheSkyAndFloor) {
    engine->sceneManager().LoadSceneNow("GameBackground_World_3", LoadSceneMode::Single);
    auto* controller = engine->FindObjectOfType<BackgroundController>();
    ASSERT_NE(controller, nullptr);
    engine->RunFrames(1);
    int made = 0;
    // Slots may still be empty while tiles are being made, so only the filled ones are counted.
    for (auto& t : controller->BackgroundInstances) made += t ? 1 : 0;
    // An upper bound, because the first frame may pass without a tile; what matters is that it
    // never makes two.
    EXPECT_LE(made, 1);
    // Enough frames for all three tiles at one per frame, plus the sky and floor that follow them.
    engine->RunFrames(5);
    made = 0;
    for (auto& t : controller->BackgroundInstances) made += t ? 1 : 0;
    EXPECT_EQ(made, 3);
    EXPECT_TRUE(RenderSettings::hasSkybox);
    EXPECT_EQ(controller->BackgroundCamera->VerticalLimit, 0.0f);
}

}  // namespace
