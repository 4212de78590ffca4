/*
 * Loads pools of track names from JSON and draws random names from them without repeats. The draw
 * splits the requested count over the pools in order, and one result list serves both as output
 * and as the record of names already taken. A name that appears in two pools is therefore drawn
 * once at most.
 */
#include "tracks/SOEndlessLevelTracks.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Resources.h"
#include "engine/data/Random.h"

std::vector<std::string> SOEndlessLevelTracks::GetPoolsTracksInRandomOrder(int n) const {
    std::vector<std::string> result;
    int P = static_cast<int>(pools.size());
    if (P == 0 || n <= 0) {
        eng::Log::Error("SOEndlessLevelTracks", "no pools to draw endless tracks from");
        return result;
    }
    int q = n / P, r = n % P;
    for (int i = 0; i < P; ++i) {
        // The last pool takes the remainder: 10 names from 3 pools are shared 3, 3, 4, and 2 names
        // from 3 pools 0, 0, 2.
        int share = i == P - 1 ? q + r : q;
        if (share <= 0) continue;
        const auto& names = pools[static_cast<size_t>(i)].tracks;
        // Names not drawn yet: a pool short of them would make the draw repeat for ever.
        int left = 0;
        // Counts a name only at its first place in the pool and only if no earlier pool supplied
        // it.
        for (size_t k = 0; k < names.size(); ++k)
            if (std::find(result.begin(), result.end(), names[k]) == result.end() &&
                std::find(names.begin(), names.begin() + static_cast<long>(k), names[k]) == names.begin() + static_cast<long>(k))
                ++left;
        if (left < share) {
            eng::Log::Errorf("SOEndlessLevelTracks", "pool {} has {} names left for a share of {}", i, left, share);
            // The shortfall is not passed on to another pool, so the result can hold fewer than n
            // names.
            share = left;
        }
        // Repeats are rejected and drawn again, so `taken` rises only for a new name. The loop can
        // end only because share is at most the number of names left.
        for (int taken = 0; taken < share;) {
            int k = eng::Random::Range(0, static_cast<int>(names.size()));
            const std::string& name = names[static_cast<size_t>(k)];
            if (std::find(result.begin(), result.end(), name) != result.end()) continue;
            result.push_back(name);
            ++taken;
        }
    }
    return result;
}

void SOEndlessLevelTracks::TestGetPoolsTracksInRandomOrder() const {
    auto names = GetPoolsTracksInRandomOrder(10);
    for (size_t i = 0; i < names.size(); ++i) eng::Log::Infof("SOEndlessLevelTracks", "{0} track: {1}", i, names[i]);
}

std::shared_ptr<SOEndlessLevelTracks> SOEndlessLevelTracks::FromJson(const std::string& text, const std::string& where) {
    // With exceptions turned off, malformed text gives a discarded value, which is checked below.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    auto asset = std::make_shared<SOEndlessLevelTracks>();
    auto pools = j.is_object() ? j.find("pools") : j.end();
    if (j.is_discarded() || !j.is_object() || pools == j.end() || !pools->is_array()) {
        eng::Log::Errorf("SOEndlessLevelTracks", "{}: expected {{\"pools\": [...]}}", where);
        return nullptr;
    }
    for (const auto& p : *pools) {
        EndlessLevelTrackPool pool;
        // Entries that are not objects are skipped, but an object without tracks still becomes an
        // empty pool and counts when shares are split.
        if (!p.is_object()) continue;
        pool.visualName = p.value("visualName", pool.visualName);
        if (auto t = p.find("tracks"); t != p.end() && t->is_array())
            for (const auto& name : *t)
                if (name.is_string()) pool.tracks.push_back(name.get<std::string>());
        asset->pools.push_back(std::move(pool));
    }
    return asset;
}

ENG_REFLECT {
    eng::Resources::RegisterLoader<SOEndlessLevelTracks>(
        "SOEndlessLevelTracks", {".endless.json"},
        [](const eng::AssetSource& s) { return SOEndlessLevelTracks::FromJson(s.bytes, s.path); });
}
