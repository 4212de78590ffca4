// The menu's background camera: which configuration it starts on, the 20-frame cross-fade of the
// pictures and the scene lighting, a fade cut short by another, and the lens shift it copies from
// the main camera while the menu shows.

#include "MenuTestEnv.h"
#include "app/VeloraHash.h"
#include "engine/core/SceneManager.h"
#include "engine/mesh/Material.h"
#include "engine/render/Camera.h"
#include "engine/render/Shader.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Texture2D.h"
#include "menus/main/MainMenuBackgroundCamera.h"
#include "race/GameController.h"
#include "tracks/LightProbes.h"
#include "tracks/Parallax.h"

namespace {

using B = MainMenuBackgroundCamera;

// Pictures A, B, C; A is the normal configuration (white), B the world-2 one (orange); the cycled
// list holds copies of A and B and a third, C (blue), as scene content lists them.
std::string Stage(const std::string& root, const std::string& extra) {
    // The picture and its canvas group get the same path, because the objects A, B and C below
    // carry both a RawImage and a CanvasGroup.
    auto cfg = [&](const char* pic, const char* color) {
        return R"({ "background": ")" + root + "/Canvas/" + pic + R"(", "canvasGroup": ")" + root + "/Canvas/" + pic +
               R"(", "GlobalColor": ")" + color + R"(" })";
    };
    // The extra text goes in raw between two JSON members, so it must be empty or end with a
    // comma, as in "backgroundIndex": 2, with its comma. The normal and world-2 configurations are
    // written out a second time, so they become objects of their own beside backgrounds[0] and
    // backgrounds[1]: same content, different addresses. Tests that compare currentBackground() by
    // pointer rely on that.
    return R"({ "objects": [ { "name": ")" + root + R"(", "children": [
      { "name": "Lighting", "components": [ { "type": "LightProbes" } ] },
      { "name": "Main", "tag": "MainCamera", "components": [ { "type": "Camera" } ] },
      { "name": "BgCamera", "components": [ { "type": "Camera", "depth": -10 },
        { "type": "MainMenuBackgroundCamera", "parallaxStrength": 0.3, "lightProbes": ")" + root + R"(/Lighting", )" +
           extra + R"( "backgrounds": [ )" + cfg("A", "#FFFFFF") + ", " + cfg("B", "#FF8000") + ", " +
           cfg("C", "#0000FF") + R"( ], "normalBackgroundConfiguration": )" + cfg("A", "#FFFFFF") +
           R"(, "world2BackgroundConfiguration": )" + cfg("B", "#FF8000") + R"( } ] },
      { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
        { "name": "A", "components": [ { "type": "CanvasGroup", "alpha": 1 }, { "type": "RawImage" } ] },
        { "name": "B", "components": [ { "type": "CanvasGroup", "alpha": 0 }, { "type": "RawImage" } ] },
        { "name": "C", "components": [ { "type": "CanvasGroup", "alpha": 0 }, { "type": "RawImage" } ] } ] } ] } ] })";
}

// The orange's green is 128/255 because the stage text writes it as hex 80, which is 128. A
// rounded 0.5 would miss the tight 1e-6 comparison at the end of a fade.
const eng::Color kWhite(1.0f), kOrange(1.0f, 128.0f / 255.0f, 0.0f, 1.0f), kBlue(0.0f, 0.0f, 1.0f, 1.0f);

// Holds the stage built last: a further Make call moves root, cam and probes on to the new one,
// and Alpha then reads the new stage's pictures.
class BackgroundCameraTest : public menutest::MenuTest {
protected:
    // Each stage under its own root, so a table of cases can build several in one engine.
    void Make(const std::string& extra = "", const std::string& root = "Stage") {
        // The parameter hides the member of the same name. The member has to be set, since Alpha
        // builds its paths from it.
        this->root = root;
        Build(Stage(root, extra));
        cam = At<B>(root + "/BgCamera");
        probes = At<LightProbes>(root + "/Lighting");
        ASSERT_NE(cam, nullptr);
        ASSERT_NE(probes, nullptr);
    }
    float Alpha(const char* pic) { return At<eng::CanvasGroup>(root + "/Canvas/" + pic)->alpha; }
    // The colour is known here by its hashed id, while the getter takes a name, so the id is
    // turned back into the name first.
    eng::Color ShaderColor() { return eng::Shader::GetGlobalColor(eng::Shader::NameOfID(VeloraHash::SHADER_GLOBAL_COLOR)); }
    // Compares channel by channel and prints the channel's index on a failure. The default
    // tolerance suits the colours in the middle of a fade; the tests pass 1e-6 for a finished
    // fade, where the target colour itself is expected.
    static void ExpectColor(const eng::Color& a, const eng::Color& b, float tol = 1e-4f) {
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(a[i], b[i], tol) << i;
    }
    std::string root;
    B* cam = nullptr;
    LightProbes* probes = nullptr;
};

TEST_F(BackgroundCameraTest, TheNormalConfigurationWinsAtCreationElseTheListedOne) {
    Make(R"("backgroundIndex": 2,)");
    // Index 2 would give the blue C. Comparing addresses also rules out backgrounds[0], which
    // shows the same picture as the normal configuration.
    EXPECT_EQ(cam->currentBackground(), &cam->normalBackgroundConfiguration);
    // The stage text names no camera for the component, so the reference must have been filled
    // with the camera on its own object.
    EXPECT_EQ(cam->cameraComponent.Get(), At<eng::Camera>("Stage/BgCamera"));
}

TEST_F(BackgroundCameraTest, WithoutANormalConfigurationTheIndexedOneIsShownAndOutsideTheListNone) {
    struct Case {
        int index;
        int expected;  // -1: none
    };
    int n = 0;
    // The list has two entries, so 0 and 1 are valid, 3 lies past the end and -1 before the start.
    // Both bad indices must give a null configuration, not a clamped or wrapped one.
    for (Case c : {Case{1, 1}, Case{0, 0}, Case{3, -1}, Case{-1, -1}}) {
        // A new root name per case (Cam0, Cam1 and so on) makes the lookup find this case's camera
        // and not one built earlier in the same engine.
        std::string name = "Cam" + std::to_string(n++);
        Build(R"({ "objects": [ { "name": ")" + name + R"(", "components": [ { "type": "Camera" },
          { "type": "MainMenuBackgroundCamera", "backgroundIndex": )" +
              std::to_string(c.index) + R"(, "backgrounds": [ { "canvasGroup": ")" + name + R"(/P" },
            { "canvasGroup": ")" + name + R"(/Q" } ] } ],
          "children": [ { "name": "P", "components": [ { "type": "CanvasGroup" } ] },
                        { "name": "Q", "components": [ { "type": "CanvasGroup" } ] } ] } ] })");
        B* b = At<B>(name);
        ASSERT_NE(b, nullptr);
        // The address of a list entry is formed only for an expected index of 0 or more, so the -1
        // cases never index the vector.
        EXPECT_EQ(b->currentBackground(), c.expected < 0 ? nullptr : &b->backgrounds[c.expected]) << c.index;
    }
}

TEST_F(BackgroundCameraTest, AFadeCrossesThePicturesAndTheProbeColourInTwentyFrames) {
    Make();
    cam->FadeToWorld2Background();
    // The first step runs at once: the colour is still the outgoing one.
    EXPECT_EQ(cam->currentBackground(), &cam->world2BackgroundConfiguration);
    // One step moves 0.05 of the way, so twenty steps make a full fade: A goes from 1 to 0.95 and
    // B from 0 to 0.05 inside the call itself, before a frame has run.
    EXPECT_NEAR(Alpha("A"), 0.95f, 1e-5f);
    EXPECT_NEAR(Alpha("B"), 0.05f, 1e-5f);
    ExpectColor(probes->GlobalColor, kWhite);
    ExpectColor(ShaderColor(), kWhite);
    // The alphas run one step ahead of the colour. After frame 10, B stands at 0.05 * 11 = 0.55,
    // while the colour is mixed at 0.05 * 10 = 0.5, which gives a green of about 0.75 and a blue
    // of 0.5. After frame 19, B has reached 1.0 but the colour is only at 0.95, so the fade still
    // counts as running.
    for (int step = 1; step < 20; ++step) {
        Frames(1);
        float t = 0.05f * static_cast<float>(step);
        ASSERT_TRUE(cam->isFading()) << step;
        EXPECT_NEAR(Alpha("B"), 0.05f * static_cast<float>(step + 1), 1e-4f) << step;
        EXPECT_NEAR(Alpha("A"), 1.0f - 0.05f * static_cast<float>(step + 1), 1e-4f) << step;
        ExpectColor(probes->GlobalColor, glm::mix(kWhite, kOrange, t));
        // The shader's global colour has to follow the probes' colour on every step, not only at
        // the end.
        ExpectColor(ShaderColor(), probes->GlobalColor);
    }
    // The twentieth frame brings the colour to its target and ends the fade. The alphas are
    // compared exactly here, so the end has to write 0 and 1 themselves; twenty added steps of
    // 0.05 could leave a rounding error.
    Frames(1);
    EXPECT_FALSE(cam->isFading());
    EXPECT_EQ(Alpha("A"), 0.0f);
    EXPECT_EQ(Alpha("B"), 1.0f);
    ExpectColor(probes->GlobalColor, kOrange, 1e-6f);
    ExpectColor(ShaderColor(), kOrange, 1e-6f);
    // The untouched third picture stays as it was.
    EXPECT_EQ(Alpha("C"), 0.0f);
}

TEST_F(BackgroundCameraTest, AskingForTheShownConfigurationStartsNoFadeAlsoWhileOneRunsTowardsIt) {
    Make();
    // The stage starts on the normal configuration, so this asks for what is already shown.
    cam->FadeToNormalBackground();
    EXPECT_FALSE(cam->isFading());
    EXPECT_EQ(Alpha("A"), 1.0f);
    cam->FadeToWorld2Background();
    // The step made by the call plus five frames make six steps, so B stands near 0.30 when the
    // same fade is asked for again.
    Frames(5);
    float b = Alpha("B");
    cam->FadeToWorld2Background();
    EXPECT_EQ(Alpha("B"), b);  // not restarted from 0
    // 5 + 14 = 19 frames since the fade began, so one is left. Had the second request started
    // over, the fade would still be running after the next frame.
    Frames(14);
    EXPECT_TRUE(cam->isFading());
    Frames(1);
    EXPECT_FALSE(cam->isFading());
    EXPECT_EQ(Alpha("B"), 1.0f);
}

TEST_F(BackgroundCameraTest, ANewFadeStartsFromTheShownTargetAndLeavesTheStoppedFadesOutgoingPicture) {
    Make(R"("backgroundIndex": 1,)");
    cam->FadeToWorld2Background();
    Frames(5);  // six steps: A 0.70, B 0.30
    EXPECT_NEAR(Alpha("A"), 0.70f, 1e-4f);
    // This stops the running fade and starts one from B, its target, to C. The index goes from 1
    // to 2 although the world-2 fade in between did not come from the list.
    cam->FadeToNextBackground();  // index 2: C
    EXPECT_EQ(cam->backgroundIndex, 2);
    EXPECT_EQ(cam->currentBackground(), &cam->backgrounds[2]);
    // B jumps from 0.30 to 0.95: the new fade treats its outgoing picture as fully shown and takes
    // its first step from there.
    EXPECT_NEAR(Alpha("B"), 0.95f, 1e-5f);
    EXPECT_NEAR(Alpha("C"), 0.05f, 1e-5f);
    // From B's colour, not from where the stopped fade stood.
    ExpectColor(probes->GlobalColor, kOrange);
    Frames(20);
    EXPECT_FALSE(cam->isFading());
    EXPECT_EQ(Alpha("B"), 0.0f);
    EXPECT_EQ(Alpha("C"), 1.0f);
    // The second fade writes only to B and C, so A keeps the 0.70 it had when its own fade was
    // stopped.
    EXPECT_NEAR(Alpha("A"), 0.70f, 1e-4f);
    ExpectColor(probes->GlobalColor, kBlue, 1e-6f);
}

TEST_F(BackgroundCameraTest, TheNextBackgroundWrapsAndWaitsWhileTheWorldMapShows) {
    Make(R"("backgroundIndex": 2,)");
    // While the map shows, a request must change neither the index nor the picture; if the index
    // moved on alone, the next request would skip a picture.
    GameController::Instance()->IsShowingWorldMap = true;
    cam->FadeToNextBackground();
    EXPECT_EQ(cam->backgroundIndex, 2);
    EXPECT_FALSE(cam->isFading());
    GameController::Instance()->IsShowingWorldMap = false;
    cam->FadeToNextBackground();
    // Index 2 is the last of three entries, so the next one is 0.
    EXPECT_EQ(cam->backgroundIndex, 0);
    EXPECT_EQ(cam->currentBackground(), &cam->backgrounds[0]);
    // backgrounds[0] shows the same picture as the normal configuration but is another object, so
    // it counts as a change and a fade does start.
    EXPECT_TRUE(cam->isFading());
}

TEST_F(BackgroundCameraTest, FadingToACopyOfTheShownPictureKeepsItVisible) {
    // The scene's cycled list holds copies of the two configurations: the next one after the normal
    // configuration names the same picture.
    Make(R"("backgroundIndex": -1,)");
    // From -1 the next index is 0, the copy of A.
    cam->FadeToNextBackground();
    ASSERT_EQ(cam->currentBackground(), &cam->backgrounds[0]);
    Frames(20);
    EXPECT_FALSE(cam->isFading());
    // Both sides of this fade write to the same canvas group, one towards 0 and the other towards
    // 1. The incoming side has to win at the end, or the screen would be left without a picture.
    EXPECT_EQ(Alpha("A"), 1.0f);
}

TEST_F(BackgroundCameraTest, TheEndOfAFadeSetsTheProbeTextureAndReplacesOnlyAnExistingSky) {
    auto tex = std::make_shared<eng::Texture2D>(2, 2, "probe");
    auto sky = std::make_shared<eng::Material>("sky");
    auto oldSky = std::make_shared<eng::Material>("old sky");
    auto oldTex = std::make_shared<eng::Texture2D>(2, 2, "old probe");
    struct Case {
        bool targetTexture, targetSky, probesSky;
    };
    int n = 0;
    // The two fields follow different rules. A target without a texture leaves the old texture in
    // place. A sky is taken over even when the target's is null, but only if the probes already
    // had one. So {false, false, true} ends with the old texture and no sky, and {true, true,
    // false} with the new texture and still no sky.
    for (Case c : {Case{true, true, true}, Case{false, false, true}, Case{true, true, false}, Case{false, true, false}}) {
        Make("", "Stage" + std::to_string(n++));
        probes->ProbeTexture = oldTex;
        probes->Skybox = c.probesSky ? oldSky : nullptr;
        cam->world2BackgroundConfiguration.ProbeTexture = c.targetTexture ? tex : nullptr;
        cam->world2BackgroundConfiguration.Skybox = c.targetSky ? sky : nullptr;
        cam->FadeToWorld2Background();
        // Nineteen frames leave the fade one short of its end, where the old texture must still be
        // set; the swap belongs to the twentieth.
        Frames(19);
        EXPECT_EQ(probes->ProbeTexture, oldTex);
        Frames(1);
        EXPECT_EQ(probes->ProbeTexture, c.targetTexture ? tex : oldTex) << c.targetTexture << c.targetSky << c.probesSky;
        EXPECT_EQ(probes->Skybox, c.probesSky ? (c.targetSky ? sky : nullptr) : nullptr)
            << c.targetTexture << c.targetSky << c.probesSky;
    }
}

TEST_F(BackgroundCameraTest, WhileTheMenuShowsTheCameraTakesTheLensShiftAndStepsAsideForTheMap) {
    Make();
    auto* bg = At<eng::Camera>("Stage/BgCamera");
    auto* main = At<eng::Camera>("Stage/Main");
    // The main camera is found through its MainCamera tag, so this makes sure that the matrix
    // changed below is the one the background camera reads.
    ASSERT_EQ(eng::Camera::main(), main);
    eng::Matrix4x4 m = main->projectionMatrix();
    // The matrix is indexed by column, then row. Rows 0 and 1 of column 2 hold the sideways and
    // upward lens shift, the two entries that the strength scales below.
    m[2][0] = 0.4f;
    m[2][1] = -0.2f;
    main->SetProjectionMatrix(m);
    // Menu hidden: the camera is left as it is, even while the map shows.
    GameController::Instance()->IsShowingWorldMap = true;
    Frames(2);
    EXPECT_TRUE(bg->enabled());
    EXPECT_FALSE(bg->hasCustomProjection());
    // From here on the menu counts as showing, with the map still up: the background camera is
    // switched off and its projection is not touched.
    Parallax::Active = true;
    Frames(1);
    EXPECT_FALSE(bg->enabled());
    EXPECT_FALSE(bg->hasCustomProjection());
    GameController::Instance()->IsShowingWorldMap = false;
    struct Case {
        float strength, k;
    };
    // The strength is clamped to the range 0 to 1: -1 acts as 0 and 2.5 as 1. At 0.3 the shift of
    // 0.4 and -0.2 becomes 0.12 and -0.06.
    for (Case c : {Case{0.3f, 0.3f}, Case{-1.0f, 0.0f}, Case{2.5f, 1.0f}, Case{1.0f, 1.0f}}) {
        cam->parallaxStrength = c.strength;
        Frames(1);
        EXPECT_TRUE(bg->enabled());
        eng::Matrix4x4 p = bg->projectionMatrix();
        for (int col = 0; col < 4; ++col)
            for (int row = 0; row < 4; ++row) {
                // Only the two shift entries are scaled; the other fourteen must equal the main
                // camera's, so the whole matrix is copied and not just the shift.
                float want = m[col][row];
                if (col == 2 && row < 2) want *= c.k;
                EXPECT_FLOAT_EQ(p[col][row], want) << c.strength << " " << col << "," << row;
            }
    }
    // Switched off again, a later change of the main camera is not followed.
    Parallax::Active = false;
    m[2][0] = -0.9f;
    main->SetProjectionMatrix(m);
    Frames(1);
    // 0.4 is what the last case left at strength 1. The copied projection stays on the camera and
    // is not reset when the menu goes.
    EXPECT_FLOAT_EQ(bg->projectionMatrix()[2][0], 0.4f);
}

TEST_F(BackgroundCameraTest, TheShippedStageFadesBetweenItsTwoConfigurations) {
    // Uses the scene as it ships instead of the JSON stage, so a wrong reference or colour in the
    // scene content fails here.
    ASSERT_TRUE(engine->sceneManager().LoadSceneNow("CharacterRideInMenu", eng::LoadSceneMode::Additive));
    cam = At<B>("CharacterRideInMenu/BackgroundCamera");
    probes = At<LightProbes>("CharacterRideInMenu/Lighting");
    ASSERT_NE(cam, nullptr);
    ASSERT_NE(probes, nullptr);
    // The fixture's Alpha looks under a child called Canvas; here the pictures are under
    // BackgroundCanvas.
    auto alpha = [&](const char* pic) {
        return At<eng::CanvasGroup>(std::string("CharacterRideInMenu/BackgroundCanvas/") + pic)->alpha;
    };
    EXPECT_EQ(cam->currentBackground(), &cam->normalBackgroundConfiguration);
    EXPECT_EQ(cam->lightProbes.Get(), probes);
    EXPECT_EQ(alpha("Normal"), 1.0f);
    EXPECT_EQ(alpha("World2"), 0.0f);
    cam->FadeToWorld2Background();
    // Twenty frames are exactly one fade, counted after the step that the call itself makes.
    Frames(20);
    EXPECT_EQ(alpha("Normal"), 0.0f);
    EXPECT_EQ(alpha("World2"), 1.0f);
    ExpectColor(probes->GlobalColor, eng::Color(1.0f, 216.0f / 255.0f, 176.0f / 255.0f, 1.0f), 1e-6f);
    // The cycled list's next entry is the world-2 picture again: it stays shown.
    cam->FadeToNextBackground();
    Frames(20);
    EXPECT_EQ(alpha("World2"), 1.0f);
    // The shown configuration is now an entry of the cycled list, and the way back to the normal
    // one must work from there too.
    cam->FadeToNormalBackground();
    Frames(20);
    EXPECT_EQ(alpha("Normal"), 1.0f);
    EXPECT_EQ(alpha("World2"), 0.0f);
    ExpectColor(probes->GlobalColor, kWhite, 1e-6f);
}

}  // namespace
