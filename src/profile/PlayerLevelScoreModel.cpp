/*
 * Keeps the best run of each finished level and answers questions about times, scores, diamonds
 * and stars. Lookups by level go through GetById, which tries a remembered index first, scans the
 * list otherwise and removes zero-time records on the way, so even a plain query may change the
 * list. Star totals walk the list and have the sheet rate each time, as stars are not stored.
 * Merge fills a new model whose index cache starts empty and is built up by later lookups.
 */
#include "profile/PlayerLevelScoreModel.h"

#include <limits>
#include <unordered_map>

#include "app/DebugTools.h"
#include "data/ParsedDataSheet.h"
#include "profile/ProfileLinks.h"

PlayerLevelScore* PlayerLevelScoreModel::GetById(int levelIdentifier) {
    if (auto it = cachedLevelScoresDictonary.find(levelIdentifier); it != cachedLevelScoresDictonary.end()) {
        // Indices move when a zero-time record is dropped; a stale entry is looked up again.
        if (it->second < levelScores.size() && levelScores[it->second].levelIdentifier == levelIdentifier &&
            levelScores[it->second].fastestTime != 0.0f)
            return &levelScores[it->second];
        cachedLevelScoresDictonary.erase(it);
    }
    // A level without a record is not remembered, so asking for it scans the whole list each time.
    for (size_t i = 0; i < levelScores.size();) {
        if (levelScores[i].levelIdentifier != levelIdentifier) {
            ++i;
            continue;
        }
        if (levelScores[i].fastestTime == 0.0f) {
            levelScores.erase(levelScores.begin() + static_cast<std::ptrdiff_t>(i));
            // Erasing moves later records down by one: with three records, dropping index 1 puts
            // the last at 1 instead of 2. The remembered indices are therefore cleared, and i
            // stays put to look at the record that moved into its place.
            cachedLevelScoresDictonary.clear();
            continue;
        }
        cachedLevelScoresDictonary[levelIdentifier] = i;
        return &levelScores[i];
    }
    return nullptr;
}

bool PlayerLevelScoreModel::SetLevelScore(int levelIdentifier, int64_t score, float time, bool didCollectDiamond) {
    PlayerLevelScore* record = GetById(levelIdentifier);
    if (!record) {
        // The last value sets shouldShowUnlock, so CheckForNewScoreUnlock reports this level once.
        levelScores.push_back(PlayerLevelScore{levelIdentifier, score, time, didCollectDiamond, true});
        return true;
    }
    // Comes before the time check, so a slower run that picked up the diamond still counts it.
    if (didCollectDiamond) record->didCollectDiamond = true;
    // The score belongs to the fastest run and may go down: against a stored 42.5, a time of 43 is
    // refused, while 42.5 or less replaces time and score together.
    if (time > record->fastestTime) return false;
    record->highScore = score;
    record->fastestTime = time;
    return true;
}

float PlayerLevelScoreModel::GetLevelFastestTimeById(int levelIdentifier) {
    PlayerLevelScore* r = GetById(levelIdentifier);
    // The largest float means no record, so any real time compares as faster;
    // GetLastUnlockedLevelBasedOnPlayerLevelAndScores tests for this exact value.
    return r ? r->fastestTime : std::numeric_limits<float>::max();
}

int64_t PlayerLevelScoreModel::GetLevelHighscoreById(int levelIdentifier) {
    PlayerLevelScore* r = GetById(levelIdentifier);
    return r ? r->highScore : 0;
}

bool PlayerLevelScoreModel::GetDiamondCollectedById(int levelIdentifier) {
    PlayerLevelScore* r = GetById(levelIdentifier);
    return r && r->didCollectDiamond;
}

bool PlayerLevelScoreModel::CheckForNewScoreUnlock(int levelIdentifier) {
    PlayerLevelScore* r = GetById(levelIdentifier);
    if (!r || !r->shouldShowUnlock) return false;
    // Asking uses the flag up: the next call for this level returns false.
    r->shouldShowUnlock = false;
    return true;
}

int PlayerLevelScoreModel::StarsOf(const PlayerLevelScore& record) const {
    auto sheet = ProfileLinks::Sheet();
    return sheet && sheet->Levels ? sheet->Levels->GetLevelStarCountByTime(record.levelIdentifier, record.fastestTime)
                                  : 0;
}

// The counts are cumulative: a level with three stars is in the bronze, silver and gold totals
// alike.
int PlayerLevelScoreModel::CountRecordsWithStars(int atLeast) const {
    int count = 0;
    for (const auto& r : levelScores)
        if (StarsOf(r) >= atLeast) ++count;
    return count;
}

int PlayerLevelScoreModel::GetTotalLevelStars() const {
    int total = 0;
    for (const auto& r : levelScores) total += StarsOf(r);
    return total + VeloraConsoleCommands::StarCountCheatValue();
}

bool PlayerLevelScoreModel::HasUnlockedAllLevels() const {
    auto sheet = ProfileLinks::Sheet();
    int levels = sheet && sheet->Levels ? sheet->Levels->LevelCount() : 0;
    return static_cast<int>(levelScores.size()) == levels;
}

// Walks the ids from 1 and stops at the first without a positive time: with times for 1, 2 and 4
// it returns 3. The negated comparison also stops at a not-a-number time.
int PlayerLevelScoreModel::GetLastUnlockedLevelBasedOnPlayerLevelAndScores() {
    auto sheet = ProfileLinks::Sheet();
    int levels = sheet && sheet->Levels ? sheet->Levels->LevelCount() : 0;
    for (int id = 1; id <= levels; ++id) {
        float t = GetLevelFastestTimeById(id);
        if (t == std::numeric_limits<float>::max() || !(t > 0.0f)) return id;
    }
    return static_cast<int>(levelScores.size());
}

PlayerLevelScoreModel PlayerLevelScoreModel::Merge(const PlayerLevelScoreModel& primary,
                                                   const PlayerLevelScoreModel& secondary) {
    PlayerLevelScoreModel merged;
    // Indexed, so a copy with a great many levels merges in one pass.
    std::unordered_map<int, size_t> index;
    for (const auto& r : primary.levelScores) {
        if (r.fastestTime == 0.0f) continue;
        // emplace keeps the first index if a level appears twice, which is also the record GetById
        // would find first.
        index.emplace(r.levelIdentifier, merged.levelScores.size());
        merged.levelScores.push_back(r);
    }
    for (const auto& s : secondary.levelScores) {
        // Zero is no record; a negative (or not-a-number) time from outside is no finish either.
        if (!(s.fastestTime > 0.0f)) continue;
        auto it = index.find(s.levelIdentifier);
        if (it == index.end()) {
            index.emplace(s.levelIdentifier, merged.levelScores.size());
            merged.levelScores.push_back(s);
            continue;
        }
        PlayerLevelScore* found = &merged.levelScores[it->second];
        // Time and score move together so the score stays that of the faster run; shouldShowUnlock
        // remains the primary side's.
        if (s.fastestTime < found->fastestTime) {
            found->fastestTime = s.fastestTime;
            found->highScore = s.highScore;
        }
        if (s.didCollectDiamond) found->didCollectDiamond = true;
    }
    return merged;
}
