// Every shipped track builds without the track manager's warnings of a broken file: blocks to race
// on, and every link between its blocks leading to a block of the track.

#include <filesystem>

#include "TrackContentFixture.h"

namespace {

TEST_F(TrackContentFixture, NoShippedTrackIsEmptyOrLinksToMissingBlocks) {
    const std::filesystem::path folder = std::filesystem::path(SP_RESOURCES_DIR) / "IPSpecific/Track Data/Tracks";
    int built = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".json") continue;
        const std::string name = entry.path().stem().string();
        SCOPED_TRACE(name);
        eng::LogCapture log;
        TrackLoadData load;
        TrackContainer* c = Build(name, load);
        ASSERT_NE(c, nullptr);
        EXPECT_FALSE(log.Contains(eng::LogLevel::Warning, "has no blocks"));
        EXPECT_FALSE(log.Contains(eng::LogLevel::Warning, "links to missing blocks"));
        engine->Destroy(c->gameObject());
        engine->RunFrames(1);
        ++built;
    }
    EXPECT_GE(built, 73);
}

}  // namespace
