// The shipped piece templates carry the race's lines: the track manager finds each start line and
// checkpoint, caches their poses under the keys the checkpoints report, and a retry resets them.
#include "TrackContentFixture.h"
#include "race/props/CheckPoint.h"
#include "race/props/FinishLine.h"
#include "race/props/StartLine.h"

using namespace eng;

namespace {

TEST_F(TrackContentFixture, StartLinesAndCheckpointsGiveTheCachedPoses) {
    LogCapture log;
    TrackLoadData load;
    ASSERT_NE(Build("Level_1_1", load), nullptr);
    // Checked right after the build, so that a logged error about a missing line is reported
    // before the poses are compared.
    EXPECT_FALSE(log.Contains(LogLevel::Error, "does not have a"));
    int checkpoints = 0, finishes = 0;
    for (const auto& ref : load.buildingBlocks) {
        Piece* p = ref.Get();
        if (p->Data.IsStart()) {
            auto* line = p->gameObject()->GetComponentInChildren<StartLine>();
            ASSERT_NE(line, nullptr);
            EXPECT_EQ(manager->cachedCheckpointPositions[""], line->transform()->position());
        } else if (p->Data.IsCheckpoint()) {
            auto* cp = p->gameObject()->GetComponentInChildren<CheckPoint>(true);
            ASSERT_NE(cp, nullptr);
            EXPECT_EQ(cp->owner.Get(), p);
            // The key is "0-" followed by the piece's ID, so a piece with the ID "a7" reports
            // "0-a7". The cached pose is looked up under that same key in the next check.
            EXPECT_EQ(cp->Identifier(), "0-" + p->Data.ID);
            EXPECT_EQ(manager->cachedCheckpointPositions[cp->Identifier()], cp->transform()->position());
            ASSERT_EQ(p->ResettableComponents.size(), 1u);
            // The cast compares the pointers as the same base type; the interface part of an
            // object need not share the object's own address.
            EXPECT_EQ(p->ResettableComponents[0].Get(), static_cast<IResettable*>(cp));
            // Ticked by hand so that the reset below has something to undo. Left unticked, the
            // final loop would pass even if the reset did nothing.
            cp->isChecked = true;
            ++checkpoints;
        } else if (p->Data.Source == "Finish") {
            EXPECT_NE(p->gameObject()->GetComponentInChildren<FinishLine>(), nullptr);
            ++finishes;
        }
    }
    // The counts guard the loop above, which would pass without checking anything on a track that
    // had no checkpoint or finish.
    EXPECT_GE(checkpoints, 2);
    EXPECT_EQ(finishes, 1);
    manager->ResetTrack(load);
    for (const auto& ref : load.buildingBlocks)
        if (auto* cp = ref->gameObject()->GetComponentInChildren<CheckPoint>(true)) {
            EXPECT_FALSE(cp->isChecked);
        }
}

}  // namespace
