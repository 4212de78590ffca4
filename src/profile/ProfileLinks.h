#pragma once
// What the profile asks of the game flow and the economy above it (the one save entry, the daily-quest
// manager, the scene's reward manager), as hooks those subsystems fill in at start-up. Until one
// registers, each hook answers as a game without that subsystem would; Reset() brings them back.

#include <functional>
#include <memory>
#include <string>

#include "services/ServicesHooks.h"

class DataReward;
class ParsedDataSheet;
class PlayerData;
class VLQuestManager;

// What a save came to: the local file, and the server synchronisation that follows it when online
// saving was asked and the player is logged in (true when none ran).
struct PlayerDataSaveAnswer {
    bool written = false;
    bool synced = false;
    // The answer the one save entry gives: the file written and, when it ran, the synchronisation done.
    bool Succeeded() const { return written && synced; }
};

struct ProfileLinks {
    // GameController.SavePlayerData(saveOnline, callback); the callback, when given, is answered once.
    // Stand-in: nothing is saved and the callback gets false at once.
    std::function<void(bool saveOnline, std::function<void(bool)> callback)> savePlayerData;
    // The same save, answered with what failed. Stand-in: savePlayerData's answer, for both parts.
    std::function<void(bool saveOnline, std::function<void(PlayerDataSaveAnswer)> callback)> savePlayerDataAnswered;
    // GameController.QuestManager; stand-in: none (quest progress goes nowhere).
    std::function<VLQuestManager*()> questManager;
    // The current scene's reward manager: whether there is one, the level-up grant of the current
    // player level, and the grant of one bundle. Stand-ins: none, and nothing is granted.
    std::function<bool()> rewardManagerExists;
    std::function<void(const std::string& location)> rewardLevelUp;
    std::function<void(RewardSource source, const DataReward& data, const std::string& location)> rewardBundle;

    static ProfileLinks& Get();
    static void Reset();

    // The shared reads every profile model uses: GameController.DataSheet, .PlayerData, .QuestManager.
    static std::shared_ptr<ParsedDataSheet> Sheet();
    static PlayerData* Profile();
    static VLQuestManager* QuestManager();
    // GameController.SavePlayerData through the hook.
    static void SavePlayerData(bool saveOnline, std::function<void(bool)> callback);
    static void SavePlayerDataAnswered(bool saveOnline, std::function<void(PlayerDataSaveAnswer)> callback);
    static bool DebugMessagesActive();
};
