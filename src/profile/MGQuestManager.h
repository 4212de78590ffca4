#pragma once
// The generic quest layer's manager: the active quests, progress by identifier, completion and clue
// counting, claims, and the save record. What quests exist, how they are drawn and what a clue earns
// belongs to the subclass through the hooks below.
//
// T: the quest type (an MGQuest over R and QS); R: the sheet record type; S: the manager's save record
// (an MGQuestManagerSaveData over QS); QS: the quest's save record.

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.h"

template <typename T, typename R, typename S, typename QS>
class MGQuestManager {
public:
    MGQuestManager() = default;
    virtual ~MGQuestManager() = default;
    // Handlers hold the manager itself.
    MGQuestManager(const MGQuestManager&) = delete;
    MGQuestManager& operator=(const MGQuestManager&) = delete;

    eng::Event<T&> OnUserCompletedQuest;
    eng::Event<> OnUserGatheredAllClues;

    std::vector<T>& GetAllQuests() { return quests; }
    const std::vector<T>& GetAllQuests() const { return quests; }

    T* GetQuestById(const std::string& identifier) {
        for (auto& q : quests)
            if (q.Identifier() == identifier) return &q;
        return nullptr;
    }

    float GetProgress(const std::string& identifier) {
        T* q = GetQuestById(identifier);
        return q ? q->Progress : 0.0f;
    }

    void AddProgress(const std::string& identifier, float amount) {
        T* quest = GetQuestById(identifier);
        if (!quest) return;
        float before = quest->Progress;
        quest->Progress = before + amount;
        if (!(before < 1.0f && quest->Progress >= 1.0f)) return;
        // The handlers may change the active list: the quest is passed by value from here on.
        T completed = *quest;
        OnUserCompletedQuest.Invoke(completed);
        if (T* still = GetQuestById(identifier)) *still = completed;
        if (CanIncrementAmountOfClues()) {
            amountOfCluesGathered += 1;
            if (HasEnoughClues()) OnUserGatheredAllClues.Invoke();
        }
    }

    bool TryClaimQuestReward(const std::string& identifier) {
        for (size_t i = 0; i < quests.size(); ++i) {
            if (quests[i].Identifier() != identifier) continue;
            if (quests[i].Progress < 1.0f || !TryClaimQuestRewardSub(quests[i])) return false;
            quests.erase(quests.begin() + static_cast<std::ptrdiff_t>(i));
            return true;
        }
        return false;
    }

    void Load(const S* saveData) {
        if (!saveData) return;
        std::vector<T> loaded;
        for (const QS& record : saveData->quests)
            if (std::optional<T> q = LoadQuest(record)) loaded.push_back(std::move(*q));
        quests = std::move(loaded);
        amountOfCluesGathered = saveData->amountOfCluesGathered;
        LoadSub(*saveData);
    }

    S Save() const {
        S record = SaveSub();
        record.quests.clear();
        for (const auto& q : quests) record.quests.push_back(q.Serialize());
        record.amountOfCluesGathered = amountOfCluesGathered;
        return record;
    }

    virtual void RenewQuests() = 0;
    virtual bool CanReplaceQuest() = 0;
    virtual bool TryReplaceQuest(const std::string& identifier) = 0;

protected:
    void AddQuest(T newQuest) { quests.push_back(std::move(newQuest)); }

    virtual bool CanIncrementAmountOfClues() = 0;
    virtual bool HasEnoughClues() = 0;
    // None when the record cannot be rebuilt (its definition is gone); the quest is then dropped.
    virtual std::optional<T> LoadQuest(const QS& saveData) = 0;
    virtual std::optional<T> GenerateQuest() = 0;
    virtual bool TryClaimQuestRewardSub(T& quest) = 0;
    virtual void LoadSub(const S&) {}
    virtual S SaveSub() const = 0;

    std::vector<T> quests;
    int amountOfCluesGathered = 0;
};
