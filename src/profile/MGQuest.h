#pragma once
// A quest of the generic quest layer: a data-sheet definition paired with a completed fraction.
// T is the definition type (kept as a copy: the sheet may be replaced while the quest lives), D the
// quest's save record (an MGQuestSaveData).

#include <string>

template <typename T, typename D>
class MGQuest {
public:
    MGQuest(const T& record, float progress) : Progress(progress), datasheetRecord(record) {}
    virtual ~MGQuest() = default;
    MGQuest(const MGQuest&) = default;
    MGQuest& operator=(const MGQuest&) = default;

    // 1 or more is done; may grow beyond 1.
    float Progress = 0.0f;

    virtual std::string Identifier() const = 0;

    D Serialize() const {
        D record = SaveSub();
        record.identifier = Identifier();
        record.progress = Progress;
        return record;
    }

    const T& DatasheetRecord() const { return datasheetRecord; }

protected:
    virtual D SaveSub() const = 0;
    T datasheetRecord;
};
