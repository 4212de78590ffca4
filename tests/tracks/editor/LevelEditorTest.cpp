// The level editor's screen, input, build area, handles and palette, on the template level built by
// a real track manager and a camera in the editor's pose.
#include <filesystem>
#include <memory>

#include "../TrackTestUtil.h"
#include "app/Constants.h"
#include "data/DataCatalogueModels.h"
#include "data/ParsedDataSheet.h"
#include "engine/core/Resources.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/mesh/Mesh.h"
#include "engine/mesh/MeshFilter.h"
#include "engine/mesh/MeshRenderer.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "platform/DeviceFolders.h"
#include "profile/NavigateToType.h"
#include "profile/PlayerData.h"
#include "tracks/TrackManager.h"
#include "tracks/editor/EditorButtons.h"
#include "tracks/editor/LevelEditor.h"
#include "tracks/editor/LevelEditorBounds.h"
#include "tracks/editor/PiecePalette.h"
#include "tracks/editor/LevelEditorInput.h"
#include "tracks/editor/LevelEditorOnlyMesh.h"
#include "tracks/editor/LevelEditorTableViewCell.h"
#include "tracks/editor/LevelEditorTableViewHandler.h"
#include "tracks/editor/LevelEditorViewController.h"
#include "tracks/editor/Manipulator.h"
#include "tracks/editor/MoveHandle.h"
#include "tracks/editor/RotateHandle.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

// The fixture builds a bare editor by hand: a camera, a track manager, a screen and an input area,
// with no scene loaded. Tests that need pieces call LoadTemplate themselves; the others run on an
// empty track manager.
class LevelEditorTest : public tracktest::TrackTest {
protected:
    void SetUp() override {
        // The base set-up has to come first, since everything below uses its engine.
        TrackTest::SetUp();
        Screen::SetSize(1280, 720);
        // The process id and the test name make the folder unique, so tests running side by side
        // do not share level files.
        dir = fs::temp_directory_path() / ("sp-leveleditor-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder left by an earlier run with the same process id is cleared first, so no old
        // track is picked up.
        fs::remove_all(dir);
        fs::create_directories(dir / "Tracks");
        platform::SetDataFolder(dir.string());
        DataManager::SetPlayerData(std::make_shared<PlayerData>());
        TrackHooks::Get().isLevelEditor = [] { return true; };
        SceneObject* cam = engine->CreateObject("Camera");
        cam->SetTag("MainCamera");
        camera = cam->AddComponent<Camera>();
        camera->SetFieldOfView(55.0f);
        // This z is the camera distance of zoom level -5: -10 times 1.5 to the fifth power is
        // -75.9375.
        cam->transform()->SetPosition({20.0f, 150.0f, -75.9375f});
        manager = engine->CreateObject("Track Manager")->AddComponent<TrackManager>();
        for (int w = 1; w <= 3; ++w)
            manager->segmentSets.push_back(
                Resources::Load<TrackSegmentSet>("IPSpecific/Track Data/SegmentSets/World" + std::to_string(w)));
        screen = engine->CreateObject("Screen")->AddComponent<LevelEditorViewController>();
        screen->gameObject()->SetActive(true);  // it hides itself until a navigation controller shows it
        screen->EditorCamera = Ref<Camera>(camera);
        deleteButton = engine->CreateObject("Delete");
        screen->DeleteButton = Ref<SceneObject>(deleteButton);
        input = engine->CreateObject("Input")->AddComponent<LevelEditorInput>();
        // Input and screen refer to each other, so both links are set by hand once both objects
        // exist.
        input->viewController = Ref<LevelEditorViewController>(screen);
        screen->InputArea = Ref<LevelEditorInput>(input);
    }
    void TearDown() override {
        std::error_code ec;
        // The error code overload does not throw when the folder cannot be removed, so the base
        // tear-down still runs.
        fs::remove_all(dir, ec);
        TrackTest::TearDown();
    }
    // Loads the template through the same asynchronous path as a real level and runs the engine
    // until the routine ends. A failed ASSERT leaves only this helper; the calling test carries
    // on, so it should check what it needs from the level.
    void LoadTemplate() {
        auto l = std::make_shared<std::vector<TrackLoadData>>();
        l->emplace_back("TEMPLATE", TrackFileLocation::LocalFolder);
        RoutineHandle h = manager->LoadAllASync(l);
        ASSERT_TRUE(engine->RunUntil(
            [&] {
                // Waiting for the workers in each check keeps the step limit from running out
                // while background loading is still busy.
                engine->routines().WaitForWorkers(0.05);
                return !h.IsRunning();
            },
            5000));
        // The placement moved the camera; the tests look from a known pose.
        camera->transform()->SetPosition({20.0f, 150.0f, -75.9375f});
    }
    // Replaces the whole data sheet with one that holds just these piece rows. Tests that never
    // call it run without the rows.
    void Sheet(std::vector<DataTrackPiece> rows) {
        auto sheet = std::make_shared<ParsedDataSheet>();
        sheet->TrackPieces = std::make_shared<DataTrackPieceModel>(std::move(rows));
        DataManager::SetDataSheet(sheet);
    }
    // Press and current position are set separately, because handlers compare the two to tell the
    // direction or the turn of a drag.
    static PointerEventData Event(Vector2 press, Vector2 at) {
        PointerEventData e;
        e.pressPosition = press;
        e.position = at;
        return e;
    }
    // The depth passed in is the camera's distance to the plane z = 0: at z -75.9375 it is
    // 75.9375. This holds only while the camera stands at negative z and looks straight along the
    // z axis.
    Vector3 PlaneUnder(Vector2 screenPoint) {
        return camera->ScreenToWorldPoint(Vector3(screenPoint, -camera->transform()->position().z));
    }
    // Returns the first match, or null when no such piece is on the track; the deletion tests rely
    // on that null.
    Piece* Find(const std::string& source) {
        for (Piece* p : Piece::Blocks())
            if (p->Data.Source == source) return p;
        return nullptr;
    }

    fs::path dir;
    // The engine's objects own these components. The pointers are only shortcuts, set anew for
    // each test.
    Camera* camera = nullptr;
    TrackManager* manager = nullptr;
    LevelEditorViewController* screen = nullptr;
    LevelEditorInput* input = nullptr;
    SceneObject* deleteButton = nullptr;
};

TEST_F(LevelEditorTest, ZoomMovesTheCameraByPowersOfTheFactorWithinItsLevels) {
    struct Case {
        float level, z;
    };
    // The distance is -10 times 1.5 to the power of minus the level: level -1 gives -15, level -4
    // gives -50.625, level -7 gives -170.859375. Level 0 is the closest view.
    for (Case c : {Case{-7, -170.859375f}, Case{-5, -75.9375f}, Case{-4, -50.625f}, Case{-1, -15.0f}, Case{0, -10.0f}}) {
        input->SetZoom(c.level);
        EXPECT_FLOAT_EQ(camera->transform()->position().z, c.z) << "level " << c.level;
        EXPECT_FLOAT_EQ(camera->transform()->position().x, 20.0f);
    }
    input->SetZoom(-5);
    // From -5 this would reach -15, but the level stops at -7. The step of +10 below would then
    // reach 3 and stops at 0.
    input->Zoom(-10);
    EXPECT_FLOAT_EQ(input->ZoomLevel, -7.0f);
    EXPECT_FLOAT_EQ(camera->transform()->position().z, -170.859375f);
    input->Zoom(10);
    EXPECT_FLOAT_EQ(input->ZoomLevel, 0.0f);
    EXPECT_FLOAT_EQ(camera->transform()->position().z, -10.0f);
    // The wheel rounds its amount to whole levels, halves to the even one.
    struct Wheel {
        float delta, levelAfter;
    };
    // 0.5 rounds to 0, 1.5 and 2.5 both round to 2, and -1.5 rounds to -2. So 2.5 ends at -5 + 2 =
    // -3, where rounding halves up would give -2.
    for (Wheel w : {Wheel{0.5f, -5}, Wheel{1.5f, -3}, Wheel{2.5f, -3}, Wheel{-0.5f, -5}, Wheel{-1.5f, -7}}) {
        // Each scroll adds to the current level, so every case has to start again from -5.
        input->SetZoom(-5);
        PointerEventData e;
        e.scrollDelta = Vector2(0.0f, w.delta);
        input->OnScroll(e);
        EXPECT_FLOAT_EQ(input->ZoomLevel, w.levelAfter) << "scroll " << w.delta;
    }
}

TEST_F(LevelEditorTest, APanKeepsTheGrabbedPointUnderTheFingerAndALiftedFingerOnlyReanchors) {
    input->SetZoom(-5);
    PointerEventData e = Event({640, 360}, {640, 360});
    input->OnBeginDrag(e);
    Vector3 grabbed = input->GetDragPosition(&e);
    EXPECT_NEAR(grabbed.z, 0.0f, 1e-3f);
    e.position = {700, 300};
    input->OnDrag(e);  // a mouse drag: no touches
    // The same call now reads the world point under the new finger position. It equals the grabbed
    // point only if the camera moved by just the right amount the other way.
    Vector3 under = input->GetDragPosition(&e);
    EXPECT_NEAR(under.x, grabbed.x, 1e-2f);
    EXPECT_NEAR(under.y, grabbed.y, 1e-2f);
    // Two fingers pinch, then one lifts: the next single-finger step re-anchors and does not move.
    InputSystem& in = InputSystem::Ensure();
    in.TouchDown(0, {600, 360});
    in.TouchDown(1, {700, 360});
    engine->RunFrames(1);
    // The first step with two fingers records their distance as the base for the pinch; the zoom
    // is measured from the next step on.
    input->OnDrag(e);
    EXPECT_EQ(input->previousTouchCount, 2);
    // Spreading the fingers by a tenth of the screen height zooms in by one level.
    in.TouchMove(1, {772, 360});
    engine->RunFrames(1);
    input->OnDrag(e);
    // The gap grew from 100 to 172 pixels, and 72 of 720 is a tenth of the height. A tenth is
    // worth one level, so -5 becomes -4.
    EXPECT_NEAR(input->ZoomLevel, -4.0f, 1e-4f);
    in.TouchUp(1);
    engine->RunFrames(2);  // an ended touch counts for the frame it ends in
    Vector3 before = camera->transform()->position();
    // The position jumps by 200 pixels across and 100 down. Without re-anchoring, the step from
    // two touches to one would throw the camera by that whole distance.
    e.position = {500, 200};
    input->OnDrag(e);
    EXPECT_EQ(camera->transform()->position(), before);
    EXPECT_EQ(input->previousTouchCount, 1);
    // Finger 0 is still down here, so the input state is cleared before going on.
    in.ResetAll();
    // Without an event there is no pointer to project, and the result is the zero vector.
    EXPECT_EQ(input->GetDragPosition(nullptr), Vector3(0.0f));
}

TEST_F(LevelEditorTest, TheBuildAreaFrameIsDrawnOnceTheSheetIsThere) {
    SceneObject* o = engine->CreateObject("Bounds");
    auto* filter = o->AddComponent<MeshFilter>();
    auto* bounds = o->AddComponent<LevelEditorBounds>();
    engine->RunFrames(3);
    EXPECT_EQ(filter->sharedMesh(), nullptr);  // no sheet yet
    // A sheet without a single piece row is enough: the frame waits for the sheet to be there, not
    // for pieces in it.
    Sheet({});
    engine->RunFrames(2);
    ASSERT_NE(filter->sharedMesh(), nullptr);
    const Mesh& m = *filter->sharedMesh();
    EXPECT_EQ(bounds->Bounds.xMin(), -100.0f);
    EXPECT_EQ(bounds->Bounds.yMax(), 300.0f);
    // Vertices 0 to 3 are the corners of the build area, and 4 to 7 the same corners pushed out by
    // 2 units: (-100, 300) becomes (-102, 302).
    const std::vector<Vector3> expected = {{-100, 300, 0}, {900, 300, 0}, {900, 0, 0},  {-100, 0, 0},
                                           {-102, 302, 0}, {902, 302, 0}, {902, -2, 0}, {-102, -2, 0}};
    ASSERT_EQ(m.vertices().size(), 8u);
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(m.vertices()[i], expected[i]) << "vertex " << i;
        // Texture coordinates are a quarter of the position, so the pattern keeps its scale on
        // every side: the corner (900, 300) maps to (225, 75).
        EXPECT_EQ(m.uv()[i], Vector2(expected[i].x * 0.25f, expected[i].y * 0.25f));
    }
    // Each side is two triangles between an inner and an outer edge, so four sides take 24
    // indices. The last side wraps from vertices 3 and 7 back to 0 and 4.
    EXPECT_EQ(m.triangles(), (std::vector<int>{0, 4, 1, 1, 4, 5, 1, 5, 2, 2, 5, 6, 2, 6, 3, 3, 6, 7, 3, 7, 0, 0, 7, 4}));
    // Other track code gets the area through this hook, so it has to report the same rectangle as
    // the drawn frame.
    EXPECT_EQ(TrackHooks::Get().levelEditorBounds().xMax(), 900.0f);
}

TEST_F(LevelEditorTest, TheCounterShowsPiecesUsedOfTheLimitAndIsWrittenOnlyOnChange) {
    auto* text = engine->CreateObject("Counter")->AddComponent<Text>();
    screen->textAmountLeftValue = Ref<Text>(text);
    engine->RunFrames(1);
    EXPECT_EQ(text->text(), "0 / 100");
    manager->tracks->emplace_back("local_0", TrackFileLocation::LocalFolder);
    // The counter is set by hand, so the test needs no 37 real pieces. The screen shows this
    // stored number and does not count the pieces itself.
    manager->tracks->back().totalBlockCounter = 37;
    engine->RunFrames(1);
    EXPECT_EQ(text->text(), "37 / 100");
    // Overwriting the label shows whether the screen writes again: with the count still at 37 it
    // must leave this text alone.
    text->SetText("kept");
    engine->RunFrames(1);
    EXPECT_EQ(text->text(), "kept");
}

TEST_F(LevelEditorTest, TheScreenLeavesOnceStartsTestsUnlessChoosingAWorldAndDeletesOnlyUnpersistentPieces) {
    int menuLoads = 0, tests = 0;
    TrackHooks::Get().loadMainMenuScene = [&](bool fromMenu, bool popup, bool ad) {
        EXPECT_FALSE(fromMenu);
        EXPECT_TRUE(popup);
        EXPECT_FALSE(ad);
        ++menuLoads;
    };
    TrackHooks::Get().startEditorTest = [&] { ++tests; };
    // Both ways out are used one after the other; the second must not load the menu again.
    screen->Back();
    screen->OnBackButtonClick();
    EXPECT_EQ(menuLoads, 1);
    EXPECT_EQ(DataManager::PlayerData()->navigateToToken, NavigateToType::LevelCreator_Create);
    // A screen that disappears normally means that a test run starts. The world chooser also
    // covers the screen, so the flag set below has to hold the run back.
    screen->ViewDidDisappear(true);
    EXPECT_EQ(tests, 1);
    screen->isShowingWorldSelect = true;
    screen->ViewDidDisappear(true);
    EXPECT_EQ(tests, 1);
    // Without a navigation controller the world chooser does not open and the flag stays as it was.
    screen->isShowingWorldSelect = false;
    screen->OnWorldSelectButtonClick();
    EXPECT_FALSE(screen->isShowingWorldSelect);

    LoadTemplate();
    Piece* start = Find("Start");
    Piece::SetSelected(start);
    // The button is shown first, so the check below proves that the click hides it even though the
    // persistent Start piece is not deleted.
    deleteButton->SetActive(true);
    screen->OnDeletePieceButtonClick();
    engine->RunFrames(1);
    EXPECT_EQ(Find("Start"), start);
    EXPECT_FALSE(deleteButton->activeSelf());
    // The last argument selects the new piece, which the Delete key needs, as it acts on the
    // selection.
    manager->SpawnPieceAt(manager->LoadPieceTemplateNow("Straight"), {10, 160, 0}, true);
    InputSystem::Ensure().PressKey(KeyCode::Delete);
    engine->RunFrames(2);
    InputSystem::Ensure().ReleaseKey(KeyCode::Delete);
    EXPECT_EQ(Find("Straight"), nullptr);
    // This piece is placed unselected, so clearing has to find it without help from the selection.
    manager->SpawnPieceAt(manager->LoadPieceTemplateNow("Straight"), {10, 160, 0}, false);
    screen->OnClearLevelButtonClick();
    engine->RunFrames(1);
    // Clearing spares the persistent pieces: the added Straight is gone and two pieces of the
    // template remain.
    EXPECT_EQ(manager->GetTotalBlocksUsed(), 2);
}

TEST_F(LevelEditorTest, EditorOnlyMeshesHideInTestRunsAndOutsideTheEditor) {
    bool testing = false;
    // The hook reads the local variable by reference, so changing it below switches the run state
    // without setting a new hook.
    TrackHooks::Get().isLevelEditorTesting = [&] { return testing; };
    SceneObject* o = engine->CreateObject("Frame");
    auto* r = o->AddComponent<MeshRenderer>();
    auto* only = o->AddComponent<LevelEditorOnlyMesh>();
    only->renderers = {Ref<MeshRenderer>(r)};
    // Turned off by hand first, so that finding it on later shows that the component did it.
    r->SetEnabled(false);
    engine->RunFrames(2);
    EXPECT_TRUE(r->enabled());
    testing = true;
    engine->RunFrames(2);
    EXPECT_FALSE(r->enabled());
    // Switched only when the state changes: a renderer turned on by hand in a test run stays on.
    r->SetEnabled(true);
    engine->RunFrames(2);
    EXPECT_TRUE(r->enabled());
    // Outside the editor: off once, then idle.
    TrackHooks::Get().isLevelEditor = [] { return false; };
    engine->RunFrames(2);
    EXPECT_FALSE(r->enabled());
    // Once this flag is off the component no longer touches its renderers, which is why the one
    // turned on below stays on.
    EXPECT_FALSE(only->isEnabled);
    r->SetEnabled(true);
    engine->RunFrames(2);
    EXPECT_TRUE(r->enabled());
}

TEST_F(LevelEditorTest, ATapSelectsThePieceUnderItAndAnEmptyTapDeselects) {
    LoadTemplate();
    Piece* start = Find("Start");
    ASSERT_NE(start, nullptr);
    Piece* straight = manager->LoadPieceTemplateNow("Straight");
    // Placed without being selected, so the tap alone must make it the selection.
    manager->SpawnPieceAt(straight, {20.0f, 170.0f, 0.0f}, false);
    Piece* placed = Find("Straight");
    ASSERT_NE(placed, nullptr);
    // The tap goes to the pivot as the camera projects it, so it hits the piece whatever the
    // camera pose.
    Vector2 onPlaced(camera->WorldToScreenPoint(placed->PivotPosition()));
    PointerEventData tap = Event(onPlaced, onPlaced);
    // Hidden first, so the tap has to be what shows it.
    deleteButton->SetActive(false);
    input->OnPointerClick(tap);
    EXPECT_EQ(Piece::Selected(), placed);
    EXPECT_TRUE(deleteButton->activeSelf());
    // The same piece again, with nothing else under it: deselected, delete hidden.
    input->OnPointerClick(tap);
    EXPECT_EQ(Piece::Selected(), nullptr);
    EXPECT_FALSE(deleteButton->activeSelf());
    // A persistent piece is selected but leaves the delete button as it was.
    Vector2 onStart(camera->WorldToScreenPoint(start->PivotPosition()));
    PointerEventData tapStart = Event(onStart, onStart);
    input->OnPointerClick(tapStart);
    EXPECT_EQ(Piece::Selected(), start);
    EXPECT_FALSE(deleteButton->activeSelf());
    // A drag that ends over a piece is no tap.
    Piece::SetSelected(nullptr);
    tap.dragging = true;
    input->OnPointerClick(tap);
    EXPECT_EQ(Piece::Selected(), nullptr);
}

TEST_F(LevelEditorTest, TheRotateHandleSnapsTiesToTheEvenStep) {
    struct Case {
        float start, snap, expected;
    };
    // A pointer turned by (expected - start) degrees from where it pressed.
    for (Case c : {Case{22.5f, 15, 30}, Case{7.5f, 15, 0}, Case{37.5f, 15, 30}, Case{52.5f, 15, 60}, Case{22.5f, 0, 22.5f},
                   Case{-7.5f, 15, 0}}) {
        EXPECT_NEAR(RotateHandle::StepAngle(c.start, 1.0f, 1.0f, c.snap), c.expected, 1e-4f) << c.start << " / " << c.snap;
    }
    // Pointer angles are in radians while the result is in degrees: a quarter turn, 1.5707964,
    // gives 90.
    EXPECT_NEAR(RotateHandle::StepAngle(0.0f, 0.0f, 1.5707964f, 0.0f), 90.0f, 1e-3f);
}

TEST_F(LevelEditorTest, ARotateDragTurnsThePieceAboutItsPivotAndReleasingStoresIt) {
    LoadTemplate();
    manager->SpawnPieceAt(manager->LoadPieceTemplateNow("Straight"), {30.0f, 160.0f, 0.0f}, true);
    Piece* p = Piece::Selected();
    ASSERT_NE(p, nullptr);
    Vector3 pivot = p->PivotPosition();
    auto* handle = engine->CreateObject("Rotate")->AddComponent<RotateHandle>();
    handle->Snap = 15.0f;
    handle->transform()->SetPosition({400.0f, 300.0f, 0.0f});
    // Pressed right of the handle, dragged to 50 degrees round it: snaps to 45.
    PointerEventData e = Event({500, 300}, {400.0f + 100.0f * std::cos(0.8726646f), 300.0f + 100.0f * std::sin(0.8726646f)});
    handle->OnBeginDrag(e);
    handle->OnDrag(e);
    EXPECT_NEAR(p->transform()->eulerAngles().z, 45.0f, 1e-3f);
    // The piece must turn about its pivot. Turning it about its own origin could shift the pivot
    // and move the piece on the track.
    EXPECT_NEAR(Vec::Distance(p->PivotPosition(), pivot), 0.0f, 1e-3f);
    handle->OnEndDrag(e);
    // The drag turns only the object on screen. The track data gets the rotation on release, and
    // that is what this line reads.
    EXPECT_NEAR(Quat::EulerAngles(p->Data.Rotation).z, 45.0f, 1e-3f);
    // A piece that may not turn stays as it is.
    p->rotatable = false;
    // This point is straight above the handle, a quarter turn from the press. A piece that could
    // rotate would end at 45 + 90 = 135 degrees.
    e.position = {400, 400};
    handle->OnBeginDrag(e);
    handle->OnDrag(e);
    EXPECT_NEAR(p->transform()->eulerAngles().z, 45.0f, 1e-3f);
}

TEST_F(LevelEditorTest, TheOlderPaletteOffersEditorPiecesAndPlacesOneWhereTheCameraLooks) {
    LoadTemplate();
    SceneObject* tplObject = engine->CreateObject("Button");
    tplObject->SetActive(false);
    engine->CreateObject("Label", tplObject->transform())->AddComponent<Text>();
    auto* buttonTemplate = tplObject->AddComponent<PiecePaletteButton>();
    SceneObject* paletteObject = engine->CreateObject("Palette");
    // Kept inactive while the template is assigned, because the palette makes its buttons when it
    // starts and needs the template by then.
    paletteObject->SetActive(false);
    auto* palette = paletteObject->AddComponent<PiecePalette>();
    palette->buttonTemplate = Ref<PiecePaletteButton>(buttonTemplate);
    paletteObject->SetActive(true);
    engine->RunFrames(1);
    ASSERT_FALSE(palette->Palette.empty());
    for (auto& p : palette->Palette) EXPECT_TRUE(p->AvailableInEditor) << p->gameObject()->name();
    // The template sits outside the palette object, so the children are just the buttons, one for
    // each offered piece.
    ASSERT_EQ(paletteObject->transform()->childCount(), static_cast<int>(palette->Palette.size()));
    SceneObject* first = paletteObject->transform()->GetChild(0)->gameObject();
    EXPECT_EQ(first->name(), "Palette Button");
    EXPECT_EQ(first->GetComponentInChildren<Text>(true)->text(), palette->Palette[0]->gameObject()->name());
    PointerEventData tap;
    first->GetComponent<PiecePaletteButton>()->OnPointerClick(tap);
    Piece* placed = Piece::Selected();
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->Data.Source, palette->Palette[0]->gameObject()->name());
    // The camera stands at x 20 and y 150 and looks straight ahead, so the piece lands at those
    // values on the plane z = 0.
    EXPECT_NEAR(placed->transform()->position().x, 20.0f, 1e-3f);
    EXPECT_NEAR(placed->transform()->position().y, 150.0f, 1e-3f);
    EXPECT_NEAR(placed->transform()->position().z, 0.0f, 1e-3f);

    // The older set-up's delete button works only on a deletable selection; its tap deletes it.
    SceneObject* legacy = engine->CreateObject("LevelEditor");
    auto* button = engine->CreateObject("Delete")->AddComponent<Button>();
    auto* editor = legacy->AddComponent<LevelEditor>();
    editor->deleteButton = Ref<Button>(button);
    engine->RunFrames(1);
    // The piece placed from the palette is still selected and can be deleted, so the button works.
    // Selecting the persistent Start below turns it off.
    EXPECT_TRUE(button->interactable());
    Piece::SetSelected(Find("Start"));
    engine->RunFrames(1);
    EXPECT_FALSE(button->interactable());
    Piece::SetSelected(placed);
    engine->CreateObject("Tap")->AddComponent<DeleteButton>()->OnPointerClick(tap);
    engine->RunFrames(1);
    EXPECT_EQ(Piece::Selected(), nullptr);
    // The one left is the template's own piece of that name; had the tap not deleted the placed
    // one, the count would be 2.
    EXPECT_EQ(manager->GetBuildingBlockUsedAmount(palette->Palette[0]->gameObject()->name()), 1);
    // The object is hidden as soon as the component is added; no frame runs in between.
    EXPECT_FALSE(engine->CreateObject("Hidden")->AddComponent<LevelEditorButton>()->gameObject()->activeSelf());
}

// A palette with its cells made in code: icon, name, count and badge.
class LevelEditorPalette : public LevelEditorTest {
protected:
    void SetUp() override {
        LevelEditorTest::SetUp();
        // Each row is a piece id, whether it is shown, and how many may be used, with -1 for no
        // limit. Start and SlopeUp are hidden, and NotATemplate has no piece behind it, so each is
        // left out for its own reason.
        Sheet({{"Start", false, 1}, {"Straight", true, 2}, {"Tunnel", true, -1}, {"SlopeUp", false, 15},
               {"NotATemplate", true, 3}});
        LoadTemplate();
        // Made after the sheet and the track, because the handler builds its list from both.
        handler = engine->CreateObject("Palette")->AddComponent<LevelEditorTableViewHandler>();
        engine->RunFrames(2);
        SceneObject* man = engine->CreateObject("Manipulator");
        man->AddComponent<CanvasGroup>();
        auto* m = man->AddComponent<Manipulator>();
        m->MoveHandle = Ref<MoveHandle>(engine->CreateObject("Move", man->transform())->AddComponent<MoveHandle>());
    }
    // Builds a cell with all its graphics for one offered piece, or returns null if the handler
    // does not offer it.
    LevelEditorTableViewCell* Cell(const std::string& id) {
        for (auto& entry : handler->cellData) {
            if (entry.id != id) continue;
            SceneObject* o = engine->CreateObject("Cell " + id);
            auto* cell = o->AddComponent<LevelEditorTableViewCell>();
            cell->backgroundImageGraphic = Ref<Image>(engine->CreateObject("Icon", o->transform())->AddComponent<Image>());
            cell->nameTextGraphic = Ref<Text>(engine->CreateObject("Name", o->transform())->AddComponent<Text>());
            cell->amountTextGraphic = Ref<Text>(engine->CreateObject("Amount", o->transform())->AddComponent<Text>());
            cell->objectAmount = Ref<SceneObject>(engine->CreateObject("Badge", o->transform()));
            cell->ViewController = Ref<LevelEditorViewController>(screen);
            // Comes last, since it writes into the graphics linked above.
            cell->UpdateCellVisuals(&entry);
            return cell;
        }
        return nullptr;
    }
    LevelEditorTableViewHandler* handler = nullptr;
};

TEST_F(LevelEditorPalette, OnlyVisiblePiecesWithASheetRowAndATemplateAreOffered) {
    std::vector<std::string> ids;
    for (auto& e : handler->cellData) ids.push_back(e.id);
    // The order is that of the sheet rows, not of the piece templates.
    EXPECT_EQ(ids, (std::vector<std::string>{"Straight", "Tunnel"}));
    EXPECT_EQ(handler->cellData[0].maxAmount, 2);
    EXPECT_EQ(handler->cellData[1].maxAmount, -1);
    // The handler makes itself known to the track manager; nothing in this test sets that link.
    EXPECT_EQ(manager->LevelEditorTableViewHandler.Get(), handler);
}

TEST_F(LevelEditorPalette, AnAmountTwoPieceDimsAfterTwoAndAnUnlimitedOneNever) {
    LevelEditorTableViewCell* straight = Cell("Straight");
    LevelEditorTableViewCell* tunnel = Cell("Tunnel");
    ASSERT_TRUE(straight && tunnel);
    engine->RunFrames(1);
    EXPECT_EQ(straight->amountTextGraphic->text(), "2");
    EXPECT_TRUE(straight->objectAmount->activeSelf());
    // A piece without a limit has no badge. Its amount text still reads "0", but that is not an
    // empty stock and must not dim the cell.
    EXPECT_FALSE(tunnel->objectAmount->activeSelf());
    EXPECT_EQ(tunnel->amountTextGraphic->text(), "0");
    Piece* tpl = manager->LoadPieceTemplateNow("Straight");
    manager->SpawnPieceAt(tpl, {0, 170, 0}, false);
    engine->RunFrames(1);
    // The text shows what is left, not what is used: 2 - 1 = 1.
    EXPECT_EQ(straight->amountTextGraphic->text(), "1");
    EXPECT_EQ(straight->backgroundImageGraphic->color(), Color(1, 1, 1, 1));
    // This one is selected as it is placed, so that the Delete call below removes it and gives one
    // back.
    manager->SpawnPieceAt(tpl, {40, 170, 0}, true);
    engine->RunFrames(1);
    EXPECT_EQ(straight->Available(), 0);
    EXPECT_EQ(straight->backgroundImageGraphic->color(), LevelEditorTableViewCell::faded);
    manager->Delete();
    engine->RunFrames(2);
    EXPECT_EQ(straight->Available(), 1);
    EXPECT_EQ(straight->backgroundImageGraphic->color(), Color(1, 1, 1, 1));
    // Three pieces against a limit of -1: a plain comparison of used with allowed would dim the
    // cell here.
    for (int i = 0; i < 3; ++i) manager->SpawnPieceAt(manager->LoadPieceTemplateNow("Tunnel"), {i * 30.0f, 200, 0}, false);
    engine->RunFrames(1);
    EXPECT_EQ(tunnel->backgroundImageGraphic->color(), Color(1, 1, 1, 1));
}

TEST_F(LevelEditorPalette, ASidewaysPullPlacesThePieceUnderTheFingerOnlyPastAQuarterScreenHeight) {
    LevelEditorTableViewCell* cell = Cell("Straight");
    engine->RunFrames(1);
    const Vector2 press{80, 400};
    PointerEventData e = Event(press, {100, 402});
    // 20 pixels across against 2 up makes this a sideways pull, which prepares a new piece but
    // does not place it yet.
    cell->OnBeginDrag(e);
    EXPECT_EQ(cell->dragMode, LevelEditorTableViewCell::DragMode::CreatePiece);
    e.position = {180, 404};  // 180 / 720 = 0.25: not past it
    cell->OnDrag(e);
    EXPECT_EQ(manager->GetBuildingBlockUsedAmount("Straight"), 0);
    // 400 / 720 is about 0.56, past the quarter. The measure is the finger's own x, not the way
    // from the press: at x 180 it had moved only 100 pixels.
    e.position = {400, 420};
    cell->OnDrag(e);
    EXPECT_EQ(cell->dragMode, LevelEditorTableViewCell::DragMode::DragPiece);
    ASSERT_EQ(manager->GetBuildingBlockUsedAmount("Straight"), 1);
    Piece* p = Piece::Selected();
    ASSERT_NE(p, nullptr);
    // The finger is projected onto the plane of the track, and the pivot, not the object's origin,
    // has to lie there.
    Vector3 finger = PlaneUnder(e.position);
    EXPECT_NEAR(p->PivotPosition().x, finger.x, 0.05f);
    EXPECT_NEAR(p->PivotPosition().y, finger.y, 0.05f);
    EXPECT_TRUE(deleteButton->activeSelf());
    e.position = {500, 380};
    // Further steps move the piece that is already placed; the count below stays at 1.
    cell->OnDrag(e);
    cell->OnEndDrag(e);
    EXPECT_EQ(manager->GetBuildingBlockUsedAmount("Straight"), 1);
    // The position is written to the track data at the end of the drag, so data and object must
    // agree from then on.
    EXPECT_NEAR(p->Data.Position.x, p->transform()->localPosition().x, 1e-3f);
}

TEST_F(LevelEditorPalette, AVerticalDragOrOneAtThePieceLimitScrollsAndPlacesNothing) {
    LevelEditorTableViewCell* cell = Cell("Straight");
    engine->RunFrames(1);
    // 4 pixels across against 40 up leaves the gesture to the list, which scrolls.
    PointerEventData up = Event({80, 400}, {84, 440});
    cell->OnBeginDrag(up);
    EXPECT_EQ(cell->dragMode, LevelEditorTableViewCell::DragMode::Scroll);
    // One pull places a piece; at the limit the next sideways drag scrolls instead of carrying on.
    PointerEventData side = Event({80, 400}, {100, 400});
    cell->OnBeginDrag(side);
    side.position = {400, 400};
    cell->OnDrag(side);
    cell->OnEndDrag(side);
    ASSERT_EQ(cell->dragMode, LevelEditorTableViewCell::DragMode::DragPiece);
    Piece* first = Piece::Selected();
    Vector3 placedAt = first->transform()->position();
    // The total is raised by hand. Straight still has one of its two left, so the refusal below
    // comes from the limit of the whole track, not from the limit of the piece.
    manager->tracks->front().totalBlockCounter = Constants::C_LEVELEDITOR_MAXPIECES;
    side = Event({80, 300}, {100, 300});
    cell->OnBeginDrag(side);
    EXPECT_EQ(cell->dragMode, LevelEditorTableViewCell::DragMode::Scroll);
    side.position = {600, 300};
    cell->OnDrag(side);
    cell->OnEndDrag(side);
    EXPECT_EQ(manager->GetBuildingBlockUsedAmount("Straight"), 1);
    // The first piece is still selected, so a drag mode left over from the earlier pull would
    // carry it along to x 600.
    EXPECT_EQ(first->transform()->position(), placedAt);
}

}  // namespace
