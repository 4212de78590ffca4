// The world map on its shipped scenes: what each node shows, the arrow keys, the links between the
// worlds, the drag with its slide, the camera's easing inside its box and the move to the next level.

#include <cmath>
#include <limits>

#include "WorldMapFixture.h"
#include "data/DataLevelModel.h"
#include "data/DataLinks.h"
#include "engine/mesh/MeshRenderer.h"
#include "engine/ui/Text.h"
#include "engine/input/Input.h"

namespace {

class WorldMapTest : public WorldMapFixture {
protected:
    // A time that earns no star on a level: slower than its one-star time.
    float SlowTime(int level) {
        return static_cast<float>(DataManager::DataSheet()->Levels->GetStarScoreRequirements(level).star1) + 10.0f;
    }
    float FastTime(int level) {
        return static_cast<float>(DataManager::DataSheet()->Levels->GetStarScoreRequirements(level).star3) - 1.0f;
    }
    void Press(std::initializer_list<eng::KeyCode> keys) {
        for (auto k : keys) eng::InputSystem::Ensure().PressKey(k);
        engine->RunFrames(1);
        for (auto k : keys) eng::InputSystem::Ensure().ReleaseKey(k);
        engine->RunFrames(1);
    }
    static float Sq(const eng::Vector3& v) { return v.x * v.x + v.y * v.y + v.z * v.z; }
    static bool InBounds(const WorldCamera& c, const eng::Vector3& p) {
        for (int i = 0; i < 3; ++i)
            if (p[i] < c.BoundsLower[i] - 1e-4f || p[i] > c.BoundsUpper[i] + 1e-4f) return false;
        return true;
    }
};

TEST_F(WorldMapTest, NodesShowLockStarsAndRingFromTheProfile) {
    Finish(1, FastTime(1));
    Finish(2, SlowTime(2));
    Finish(4, DataLevelModel::C_MAX_FASTESTTIME_FOR_UNLOCK);
    Profile().WorldmapUnlocks.UnlockLevel(6);
    LoadMap();
    struct Case {
        int level;
        bool locked;
        int stars;
        bool ring;
    } cases[] = {
        {1, false, 3, false},   // won with three stars
        {2, false, 0, false},   // finished slower than one star: three dark stars, no ring
        {3, false, -1, true},   // the level before was finished: open, not raced yet
        {4, false, -1, true},   // the unlock time: ring and no stars
        {5, true, -1, false},   // the level before holds only the unlock time
        {6, false, -1, true},   // opened on the map, not raced yet
        {7, true, -1, false},   // the level before has no result
    };
    for (const Case& c : cases) {
        WorldLevelNode* n = Node(c.level);
        ASSERT_TRUE(n) << c.level;
        EXPECT_EQ(n->Locked(), c.locked) << "level " << c.level;
        EXPECT_EQ(n->StarsObject->Stars(), c.stars) << "level " << c.level;
        EXPECT_EQ(n->NewLevelEffect->Visible(), c.ring) << "level " << c.level;
        EXPECT_EQ(n->GeometryObject->LockedMesh->enabled(), c.locked) << "level " << c.level;
        EXPECT_EQ(n->GeometryObject->UnlockedMesh->enabled(), !c.locked) << "level " << c.level;
    }
    // Lit stars follow the count; the row hides without a result.
    WorldLevelNodeStars* won = Node(1)->StarsObject.Get();
    for (const auto& s : won->StarObjects) EXPECT_TRUE(s->On());
    for (const auto& s : Node(2)->StarsObject->StarObjects) EXPECT_FALSE(s->On());
    EXPECT_FLOAT_EQ(won->groupAlpha->GetAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(Node(3)->StarsObject->groupAlpha->GetAlpha(), 0.0f);
    EXPECT_EQ(Node(12)->IndexText->text(), "12");
}

TEST_F(WorldMapTest, TheUnlockTimeShowsTheRingEvenOnALockedNode) {
    LoadMap();
    Finish(9, DataLevelModel::C_MAX_FASTESTTIME_FOR_UNLOCK);
    // The sheet's lock rule told that nothing was raced, so the node stays locked while the
    // profile holds the unlock time.
    DataLinks::Get().levelFastestTime = [](int) { return std::numeric_limits<float>::max(); };
    WorldLevelNode* n = Node(9);
    n->CheckIfNodeNeedsToBeLockedAndDoVisuals();
    EXPECT_TRUE(n->Locked());
    EXPECT_TRUE(n->NewLevelEffect->Visible());
    EXPECT_EQ(n->StarsObject->Stars(), -1);
}

TEST_F(WorldMapTest, LevelOneOpensOnTheFirstRefreshWithItsSound) {
    ASSERT_FALSE(Profile().WorldmapUnlocks.GetIsUnlocked(1));
    LoadMap();
    EXPECT_FALSE(Node(1)->Locked());
    EXPECT_TRUE(Profile().WorldmapUnlocks.GetIsUnlocked(1));
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "sfx_gui_levelunlock"), 1);
    // A second refresh opens nothing again.
    Map().CheckIfAllNodesNeedToBeLocked();
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "sfx_gui_levelunlock"), 1);
    // The start-up selection lands on the profile's level without a sound.
    EXPECT_EQ(Map().SelectedNode.Get(), Node(1));
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "sfx_gui_levelselect"), 0);
}

TEST_F(WorldMapTest, WorldsAreLinkedAtTheirEdges) {
    LoadMap();
    ASSERT_EQ(Map().Nodes.size(), 60u);
    EXPECT_EQ(Node(20)->Neighbor(2), Node(21));
    EXPECT_EQ(Node(21)->Neighbor(0), Node(20));
    EXPECT_EQ(Node(40)->Neighbor(2), Node(41));
    EXPECT_EQ(Node(41)->Neighbor(0), Node(40));
    EXPECT_EQ(Node(60)->Neighbor(2), nullptr);
    for (int i = 1; i <= 60; ++i) ASSERT_EQ(Map().Nodes[i - 1]->Identifier(), i);
}

TEST_F(WorldMapTest, ArrowKeysPreferDownThenRightThenUpThenLeft) {
    for (int id : {2, 3, 4, 5, 10}) Profile().WorldmapUnlocks.UnlockLevel(id);
    LoadMap();
    WorldLevelNode* centre = Node(10);
    for (int d = 0; d < 4; ++d) centre->SetNeighbor(d, Node(2 + d));
    struct Case {
        std::initializer_list<eng::KeyCode> keys;
        int direction;
    } cases[] = {
        {{eng::KeyCode::DownArrow, eng::KeyCode::LeftArrow}, 3},
        {{eng::KeyCode::UpArrow, eng::KeyCode::DownArrow}, 3},
        {{eng::KeyCode::RightArrow, eng::KeyCode::UpArrow, eng::KeyCode::LeftArrow}, 2},
        {{eng::KeyCode::UpArrow, eng::KeyCode::LeftArrow}, 1},
        {{eng::KeyCode::LeftArrow}, 0},
    };
    for (const Case& c : cases) {
        Map().Select(centre, true, false);
        Press(c.keys);
        EXPECT_EQ(Map().SelectedNode.Get(), Node(2 + c.direction)) << "direction " << c.direction;
    }
    // The selection sound plays for a key move.
    EXPECT_GT(std::count(sounds.begin(), sounds.end(), "sfx_gui_levelselect"), 0);
}

TEST_F(WorldMapTest, ArrowKeysTowardLockedOrMissingNeighboursKeepTheSelection) {
    Profile().WorldmapUnlocks.UnlockLevel(10);
    LoadMap();
    WorldLevelNode* centre = Node(10);
    centre->SetNeighbor(2, Node(30));
    centre->SetNeighbor(1, nullptr);
    Map().Select(centre, true, false);
    Press({eng::KeyCode::UpArrow});
    EXPECT_EQ(Map().SelectedNode.Get(), centre);
    EXPECT_EQ(ActivePopup(), "");
    Press({eng::KeyCode::RightArrow});
    EXPECT_EQ(Map().SelectedNode.Get(), centre);
    EXPECT_EQ(ActivePopup(), WorldLevelNode::kLockedPopup);
}

TEST_F(WorldMapTest, SelectingTheSelectedNodeAgainNeitherHopsNorSounds) {
    LoadMap();
    sounds.clear();
    Map().Select(Node(1), false, true);
    EXPECT_FALSE(WorldAvatar::Instance()->IsJumping());
    EXPECT_TRUE(sounds.empty());
}

TEST_F(WorldMapTest, ALockedNodeTappedOpensThePlayBeforePopup) {
    LoadMap();
    Node(15)->OnNodeClick();
    EXPECT_EQ(ActivePopup(), WorldLevelNode::kLockedPopup);
    EXPECT_EQ(Map().SelectedNode.Get(), Node(1));
}

TEST_F(WorldMapTest, ARestBeforeReleaseGivesNoSlide) {
    LoadMap();
    engine->RunFrames(30);
    WorldCamera& cam = *WorldCamera::Instance();
    Map().BeginDragAt({640, 360});
    for (int i = 1; i <= 4; ++i) {
        Map().DragTo({640.0f - 25.0f * i, 360});
        engine->RunFrames(1);
    }
    engine->RunFrames(3);  // the finger rests
    eng::Vector3 held = cam.targetPosition;
    Map().EndDrag();
    engine->RunFrames(30);
    EXPECT_FALSE(Map().IsSliding());
    EXPECT_NEAR(cam.targetPosition.x, held.x, 1e-4f);
    EXPECT_GT(held.x, 0.5f) << "the drag moved the map";
}

TEST_F(WorldMapTest, AFastReleaseSlidesUntilTheSquaredSpeedIsATenth) {
    LoadMap();
    engine->RunFrames(30);
    WorldCamera& cam = *WorldCamera::Instance();
    Map().BeginDragAt({640, 360});
    for (int i = 1; i <= 4; ++i) {
        engine->RunFrames(1);
        Map().DragTo({640.0f - 20.0f * i, 360});
    }
    float released = cam.targetPosition.x;
    Map().EndDrag();
    ASSERT_GT(Sq(Map().dragVelocity), 0.1f);
    int frames = 0;
    while (Map().IsSliding() && frames < 2000) {
        engine->RunFrames(1);
        ++frames;
        ASSERT_TRUE(InBounds(cam, cam.targetPosition));
    }
    EXPECT_FALSE(Map().IsSliding());
    EXPECT_LE(Sq(Map().dragVelocity), 0.1f);
    // The step before the last one was still over the limit: the slide ends at the first step under it.
    float dt = eng::Time::unscaledDeltaTime();
    EXPECT_GT(Sq(Map().dragVelocity) * std::exp(2.0f * dt / WorldController::kSlideDamping), 0.1f);
    EXPECT_GT(cam.targetPosition.x, released + 0.1f) << "the map slid on";
}

TEST_F(WorldMapTest, TheCameraEasesThroughTwoFiltersAndStaysInItsBox) {
    LoadMap();
    engine->RunFrames(30);
    WorldCamera& cam = *WorldCamera::Instance();
    cam.SetTarget({1.0e4f, 50.0f, -1.0e4f}, false);
    EXPECT_FLOAT_EQ(cam.targetPosition.x, cam.BoundsUpper.x);
    EXPECT_FLOAT_EQ(cam.targetPosition.y, cam.BoundsUpper.y);
    EXPECT_FLOAT_EQ(cam.targetPosition.z, cam.BoundsLower.z);
    for (float dt : {0.016f, 0.05f, 0.2f}) {
        eng::Vector3 smooth = cam.targetPosition * 0.0f + cam.targetPositionSmooth;
        eng::Vector3 pos = cam.transform()->localPosition();
        float k = 1.0f - std::pow(2.0f, -dt / cam.Smoothing);
        cam.Ease(dt);
        eng::Vector3 s2 = smooth + (cam.targetPosition - smooth) * k;
        eng::Vector3 p2 = pos + (s2 - pos) * k;
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(cam.targetPositionSmooth[i], s2[i], 1e-3f);
            EXPECT_NEAR(cam.transform()->localPosition()[i], p2[i], 1e-3f);
        }
        EXPECT_TRUE(InBounds(cam, cam.transform()->localPosition()));
    }
    // A drag far past the end stays inside too.
    Map().BeginDragAt({640, 360});
    for (int i = 1; i <= 40; ++i) {
        Map().DragTo({640.0f - 200.0f * i, 360});
        engine->RunFrames(1);
        ASSERT_TRUE(InBounds(cam, cam.targetPosition));
        ASSERT_TRUE(InBounds(cam, cam.transform()->localPosition()));
    }
}

TEST_F(WorldMapTest, DragsDoNotMoveTheMapDuringTheTutorial) {
    LoadMap();
    engine->RunFrames(30);
    Tutorial::CurrentStep = 8;
    eng::Vector3 before = WorldCamera::Instance()->targetPosition;
    Map().BeginDragAt({640, 360});
    for (int i = 1; i <= 4; ++i) {
        Map().DragTo({640.0f - 30.0f * i, 360});
        engine->RunFrames(1);
    }
    Map().EndDrag();
    EXPECT_TRUE(Map().isDragging) << "the end of the drag waits for the tutorial";
    EXPECT_EQ(WorldCamera::Instance()->targetPosition, before);
}

TEST_F(WorldMapTest, TheNextLevelOpensAndIsSelectedAfterARace) {
    Finish(1, FastTime(1));
    LoadMap();
    Profile().selectedLevelIndex = 1;
    Map().SelectAndUnlockNextNode(true);
    EXPECT_EQ(Map().SelectedNode.Get(), Node(2));
    EXPECT_TRUE(Profile().WorldmapUnlocks.GetIsUnlocked(2));
    EXPECT_TRUE(WorldAvatar::Instance()->IsJumping());
    // The level after a level without a result stays shut, and the selection with it.
    Profile().selectedLevelIndex = 2;
    Map().SelectAndUnlockNextNode(true);
    EXPECT_EQ(Map().SelectedNode.Get(), Node(2));
    EXPECT_TRUE(Node(3)->Locked());
    // After the last level there is nothing to move to.
    Profile().selectedLevelIndex = 60;
    Map().SelectAndUnlockNextNode(true);
    EXPECT_EQ(Map().SelectedNode.Get(), Node(2));
}

TEST_F(WorldMapTest, TheAvatarHopsInAnArcAndLands) {
    Finish(1, FastTime(1));
    LoadMap();
    WorldAvatar& avatar = *WorldAvatar::Instance();
    eng::Vector3 from = avatar.transform()->position();
    eng::Vector3 to = Node(2)->transform()->position();
    Map().Select(Node(2), false, false);
    float top = from.y;
    while (avatar.IsJumping()) {
        engine->RunFrames(1);
        top = std::max(top, avatar.transform()->position().y);
    }
    EXPECT_GT(top, std::max(from.y, to.y) + 0.5f * avatar.JumpHeight);
    eng::Vector3 end = avatar.transform()->position();
    EXPECT_NEAR(end.x, to.x, 1e-3f);
    EXPECT_NEAR(end.y, to.y, 1e-3f);
    EXPECT_NEAR(end.z, to.z, 1e-3f);
}

}  // namespace
