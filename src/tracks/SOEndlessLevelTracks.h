#pragma once
// The daily challenge's pools of endless tracks: "Track Data/Endless/Endless_Level_" + level.

#include <memory>
#include <string>
#include <vector>

struct EndlessLevelTrackPool {
    std::string visualName = "Pool1";
    std::vector<std::string> tracks;
};

class SOEndlessLevelTracks {
public:
    std::vector<EndlessLevelTrackPool> pools;

    // n distinct names: an equal share from each pool, the remainder from the last, at random within a
    // pool. Pools without enough names left give what they have.
    std::vector<std::string> GetPoolsTracksInRandomOrder(int n) const;
    // Draws ten names and logs each with its position.
    void TestGetPoolsTracksInRandomOrder() const;

    // "<path>.endless.json": {"pools": [{"visualName": "Pool1", "tracks": ["Endless_1", ...]}, ...]}.
    static std::shared_ptr<SOEndlessLevelTracks> FromJson(const std::string& text, const std::string& where);
};
