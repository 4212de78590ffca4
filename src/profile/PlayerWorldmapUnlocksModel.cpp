/*
 * Keeps per-level unlock and gate flags as a flat list, searched front to back by GetById. Records
 * appear lazily: the unlock and gate calls append one when a level has none, so a level without a
 * record counts as locked. GetById returns a pointer into the vector, which an append can
 * invalidate. Merge combines two such lists into a new one.
 */
#include "profile/PlayerWorldmapUnlocksModel.h"

#include <unordered_map>

#include "data/ParsedDataSheet.h"
#include "profile/ProfileLinks.h"

PlayerWorldmapUnlock* PlayerWorldmapUnlocksModel::GetById(int identifier) {
    for (auto& r : data)
        if (r.levelIdentifier == identifier) return &r;
    return nullptr;
}

bool PlayerWorldmapUnlocksModel::GetIsUnlocked(int identifier) {
    PlayerWorldmapUnlock* r = GetById(identifier);
    return r && r->isUnlocked;
}

bool PlayerWorldmapUnlocksModel::UnlockLevel(int identifier) {
    if (PlayerWorldmapUnlock* r = GetById(identifier)) {
        r->isUnlocked = true;
        return true;
    }
    data.push_back(PlayerWorldmapUnlock{identifier, true, false});
    return false;
}

int PlayerWorldmapUnlocksModel::GetNumberOfLevelsUnlockedInWorld(int worldId) {
    auto sheet = ProfileLinks::Sheet();
    if (!sheet || !sheet->Levels) return 0;
    int count = 0;
    for (const DataLevel* level : sheet->Levels->GetAllLevelsForWorld(worldId))
        if (GetIsUnlocked(level->id)) ++count;
    return count;
}

bool PlayerWorldmapUnlocksModel::DidShowLevelBlockForLevel(int identifier, bool isUnlocked) {
    // The passed isUnlocked matters just for a level without a record: it seeds the new one. For
    // an existing record the stored flags stand.
    if (PlayerWorldmapUnlock* r = GetById(identifier)) return r->isLevelGateShown;
    data.push_back(PlayerWorldmapUnlock{identifier, isUnlocked, false});
    return false;
}

void PlayerWorldmapUnlocksModel::SetShowLevelBlockForLevel(int identifier) {
    if (PlayerWorldmapUnlock* r = GetById(identifier)) {
        r->isLevelGateShown = true;
        return;
    }
    data.push_back(PlayerWorldmapUnlock{identifier, false, true});
}

PlayerWorldmapUnlocksModel PlayerWorldmapUnlocksModel::Merge(const PlayerWorldmapUnlocksModel& primary,
                                                             const PlayerWorldmapUnlocksModel& secondary) {
    PlayerWorldmapUnlocksModel merged;
    merged.data = primary.data;
    std::unordered_map<int, size_t> index;
    // emplace keeps the first position of a repeated identifier, the same record GetById would
    // find.
    for (size_t i = 0; i < merged.data.size(); ++i) index.emplace(merged.data[i].levelIdentifier, i);
    for (const auto& s : secondary.data) {
        if (auto it = index.find(s.levelIdentifier); it != index.end()) {
            PlayerWorldmapUnlock& r = merged.data[it->second];
            r.isUnlocked = r.isUnlocked || s.isUnlocked;
        } else {
            // Indexing the appended record folds a later duplicate in secondary into it instead of
            // adding it twice.
            index.emplace(s.levelIdentifier, merged.data.size());
            merged.data.push_back(s);
        }
    }
    return merged;
}
