// The daily challenge's endless chain: the drawn order, inserted orders, the leapfrogging of two
// containers, the background's descent, the pool draw and the start pose.
#include <set>

#include "TrackTestUtil.h"
#include "engine/render/Camera.h"
#include "tracks/BackgroundCamera.h"
#include "tracks/SOEndlessLevelTracks.h"
#include "tracks/TrackManager.h"

using namespace eng;

namespace {

// Checks how TrackManager draws the endless order and walks two live containers along it, plus the
// pool draw and the start pose. A chain test first calls Containers to replace the manager's
// container and track lists, then SetUpChain to run the initialising routine, and may then feed
// positions to EndlessUpdate. The order and its inserted flag are static and outlive a manager, so
// SetUp and TearDown both clear the order to keep one test's chain out of the next.
class EndlessTest : public tracktest::TrackTest {
protected:
    void SetUp() override {
        TrackTest::SetUp();
        TrackManager::ClearEndlessIndexOrder();
        manager = engine->CreateObject("Track Manager")->AddComponent<TrackManager>();
    }
    void TearDown() override {
        TrackManager::ClearEndlessIndexOrder();
        TrackTest::TearDown();
    }
    // n containers 200 long along x, each dropping `drop`.
    void Containers(int n, float drop = -20.0f) {
        // Both lists are refilled in step, so index i means the same track in each. Clearing them
        // does not destroy the scene objects of an earlier call; the manager just no longer lists
        // them.
        manager->trackContainers.clear();
        manager->tracks->clear();
        for (int i = 0; i < n; ++i) {
            auto* c = engine->CreateObject("Track " + std::to_string(i))->AddComponent<TrackContainer>();
            // Entry at the local origin and exit at 200 along x, so a distance of 50 into a
            // container is a quarter of the way.
            c->Nodes = {Vector3(0, 0, 0), Vector3(200, drop, 0)};
            manager->trackContainers.emplace_back(c);
            manager->tracks->emplace_back("T" + std::to_string(i), TrackFileLocation::InternalFolder);
        }
    }
    void SetUpChain() {
        auto r = manager->InitializeEndlessModeRoutine();
        manager->StartRoutine(std::move(r));
        // The frame budget grows with the number of containers, so the routine can finish even if
        // it spends a frame on each.
        engine->RunFrames(static_cast<int>(manager->trackContainers.size()) + 2);
    }
    TrackManager* manager = nullptr;
};

TEST_F(EndlessTest, TenTracksStartInOrderThenNeverRepeatTheLastThree) {
    Containers(10);
    SetUpChain();
    const auto& order = TrackManager::EndlessIndexOrder;
    ASSERT_EQ(order.size(), 256u);
    for (int j = 0; j < 10; ++j) EXPECT_EQ(order[static_cast<size_t>(j)], j);
    // The three entries before this one are 7, 8 and 9, so the first drawn index can only come
    // from 0 to 6.
    EXPECT_LE(order[10], 6);
    for (size_t i = 10; i < order.size(); ++i)
        for (size_t k = 1; k <= 3; ++k) EXPECT_NE(order[i], order[i - k]) << i;
    EXPECT_FALSE(TrackManager::hasInsertedEndlessIndexOrder);
    EXPECT_TRUE(manager->trackContainers[0]->gameObject()->activeSelf());
    for (int i = 1; i < 10; ++i) EXPECT_FALSE(manager->trackContainers[static_cast<size_t>(i)]->gameObject()->activeSelf());
    EXPECT_EQ(manager->activeEndlessContainers[0], manager->trackContainers[0]);
    EXPECT_FALSE(manager->activeEndlessContainers[1]);
    EXPECT_EQ(manager->trackContainers[0]->transform()->position().y, 50.0f);
}

// Setting up the chain must leave the shared generator where it was. The value expected after seed
// 77 and one draw is taken first, then the same state is rebuilt and the set-up runs in between.
TEST_F(EndlessTest, TheDrawKeepsTheSharedSequenceGoing) {
    Containers(10);
    Random::InitState(77);
    Random::NextUInt();
    uint32_t expected = Random::NextUInt();
    Random::InitState(77);
    Random::NextUInt();
    SetUpChain();
    EXPECT_EQ(Random::NextUInt(), expected);
}

TEST_F(EndlessTest, OrdersForFewAndManyTracks) {
    // With so few tracks a gap of three is not required, only that no track follows itself. A
    // single track has no alternative, so n = 1 is left out of that check.
    for (int n : {1, 2, 3, 4}) {
        Containers(n);
        SetUpChain();
        const auto& order = TrackManager::EndlessIndexOrder;
        ASSERT_EQ(order.size(), 256u) << n;
        for (size_t i = 0; i < order.size(); ++i) {
            EXPECT_LT(order[i], n);
            if (i > 0 && n > 1) {
                EXPECT_NE(order[i], order[i - 1]) << n << " at " << i;
            }
        }
    }
    // More tracks than the 256 places: the order is simply 0 to 255, and tracks 256 to 299 do not
    // appear.
    Containers(300, -1.0f);
    SetUpChain();
    for (int j = 0; j < 256; ++j) EXPECT_EQ(TrackManager::EndlessIndexOrder[static_cast<size_t>(j)], j);
    Containers(0);
    SetUpChain();
    EXPECT_TRUE(TrackManager::EndlessIndexOrder.empty());
    manager->EndlessUpdate({10, 0, 0});  // nothing to move, nothing breaks
}

TEST_F(EndlessTest, AnInsertedOrderServesOneSetUpUnchangedAndABadOneIsReplaced) {
    Containers(3);
    TrackManager::InsertEndlessIndexOrder({2, 0, 1, 2});
    SetUpChain();
    // The inserted order keeps its own length of four instead of being extended to 256. Using it
    // also drops the flag, so the second set-up draws afresh.
    EXPECT_EQ(TrackManager::EndlessIndexOrder, (std::vector<int>{2, 0, 1, 2}));
    EXPECT_FALSE(TrackManager::hasInsertedEndlessIndexOrder);
    SetUpChain();
    EXPECT_EQ(TrackManager::EndlessIndexOrder.size(), 256u);
    LogCapture log;
    // Three containers allow indices 0 to 2, so the 7 makes the whole order unusable: it is
    // replaced by a drawn one and an error is logged.
    TrackManager::InsertEndlessIndexOrder({0, 7});
    SetUpChain();
    EXPECT_EQ(TrackManager::EndlessIndexOrder.size(), 256u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "the inserted endless order does not fit"));
}

TEST_F(EndlessTest, CrossingTheMiddlePlacesTheNextContainerAtTheExit) {
    Containers(4);
    SetUpChain();
    TrackContainer* c0 = manager->trackContainers[0].Get();
    Vector3 base = c0->transform()->position();
    manager->EndlessUpdate(base + Vector3(100, 0, 0));  // exactly 0.5: not past the middle
    EXPECT_FALSE(manager->activeEndlessContainers[1]);
    // Progress is measured along x alone: 100.02 / 200 = 0.5001. Projected onto the sloping line
    // between the nodes, this point would still be short of the middle.
    manager->EndlessUpdate(base + Vector3(100.02f, 0, 0));
    TrackContainer* next = manager->activeEndlessContainers[1].Get();
    ASSERT_NE(next, nullptr);
    // The chain position selects an entry of the order, and that entry selects the container.
    EXPECT_EQ(next, manager->trackContainers[static_cast<size_t>(TrackManager::EndlessIndexOrder[1])].Get());
    EXPECT_EQ(next->Index, 1);
    EXPECT_FALSE(next->IsHalfWay);
    EXPECT_TRUE(next->gameObject()->activeSelf());
    Vector3 exit = base + c0->Nodes[1];
    // It is the entry node that has to meet the exit, so the node's offset is added to the
    // container's position.
    EXPECT_EQ(next->transform()->position() + next->Nodes[0], exit);
    // Back past the middle of chain position 0: nothing lies behind it.
    manager->EndlessUpdate(base + Vector3(50, 0, 0));
    EXPECT_EQ(manager->activeEndlessContainers[0].Get(), c0);
}

TEST_F(EndlessTest, TheBackgroundFollowsTheChainsDescent) {
    Containers(4, -20.0f);
    SetUpChain();
    // Each container drops 20, so two whole ones and a quarter give 2.25 * -20 = -45.
    EXPECT_FLOAT_EQ(manager->EndlessOffsetAt(2, 0.25f), -45.0f);
    // Past the end of the order the descent carries on lap after lap.
    EXPECT_FLOAT_EQ(manager->EndlessOffsetAt(256, 0.0f), -5120.0f);
    EXPECT_FLOAT_EQ(manager->EndlessOffsetAt(300, 0.5f), -6010.0f);
    SceneObject* camObj = engine->CreateObject("Background Camera");
    camObj->AddComponent<Camera>();
    auto* bg = camObj->AddComponent<BackgroundCamera>();
    TrackContainer* c0 = manager->trackContainers[0].Get();
    manager->EndlessUpdate(c0->transform()->position() + Vector3(50, 0, 0));
    // 50 of 200 is a quarter of the first container, and a quarter of -20 is -5. The container's
    // own height of 50 is not part of the offset.
    EXPECT_FLOAT_EQ(bg->Offset.y, -5.0f);
}

TEST_F(EndlessTest, PoolsGiveTheirSharesOnceEach) {
    SOEndlessLevelTracks pools;
    pools.pools = {{"Pool1", {"a", "b", "c", "d"}}, {"Pool2", {"e", "f", "g", "h"}}, {"Pool3", {"i", "j", "k", "l"}}};
    auto ten = pools.GetPoolsTracksInRandomOrder(10);
    ASSERT_EQ(ten.size(), 10u);
    std::set<std::string> seen(ten.begin(), ten.end());
    EXPECT_EQ(seen.size(), 10u);
    // Ten names from three pools split as 3, 3 and 4. The shares come out pool by pool, so the
    // shuffling stays within a pool and the last four are all from Pool3.
    for (int i = 0; i < 3; ++i) EXPECT_LE(ten[static_cast<size_t>(i)], "d");
    for (int i = 6; i < 10; ++i) EXPECT_GE(ten[static_cast<size_t>(i)], "i");
    // Pools short of names give what they have instead of drawing for ever.
    LogCapture log;
    SOEndlessLevelTracks small;
    small.pools = {{"Pool1", {"a", "a"}}, {"Pool2", {}}};
    auto few = small.GetPoolsTracksInRandomOrder(10);
    // A name listed twice counts once and an empty pool adds nothing, so one name comes back
    // although ten were asked for.
    EXPECT_EQ(few, (std::vector<std::string>{"a"}));
    EXPECT_TRUE(SOEndlessLevelTracks().GetPoolsTracksInRandomOrder(10).empty());
}

TEST_F(EndlessTest, TheDailyChallengeStartsAtTheEndlessStartLineFacingTheWorldAxes) {
    AppServices::Get().gameMode = [] { return AppGameMode::DailyChallenge; };
    manager->cachedCheckpointPositions[""] = Vector3(1, 51, 0);
    manager->cachedCheckpointRotations[""] = Quat::Euler(0, 0, 10);
    EXPECT_EQ(manager->GetStartingPosition(std::nullopt), Vector3(1, 51, 0));
    // Without a named checkpoint the cached position is used but the cached 10 degree roll is not;
    // naming the checkpoint returns that roll.
    EXPECT_TRUE(Quat::Equal(manager->GetStartingRotation(std::nullopt), Quat::Identity()));
    EXPECT_TRUE(Quat::Equal(manager->GetStartingRotation(std::string("")), Quat::Euler(0, 0, 10)));
    AppServices::Get().gameMode = [] { return AppGameMode::Normal; };
    // This name is not in the cache, and the position falls back to the origin.
    EXPECT_EQ(manager->GetStartingPosition(std::string("0-none")), Vector3(0.0f));
}

}  // namespace
