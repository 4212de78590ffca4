#pragma once
// App-wide game flow controller: loads the data sheet and then the profile at start, and is the one
// entry for saving the profile. It outlives scene changes.

#include <functional>
#include <memory>

#include "app/Singleton.h"

class ParsedDataSheet;
class PlayerData;

enum class GameMode { Normal = 0, Bonus = 1, UserCreated = 2, DailyChallenge = 3 };

class GameController : public Singleton<GameController> {
public:
    static std::shared_ptr<ParsedDataSheet> DataSheet();
    static ::PlayerData* PlayerData();
    static inline bool debugMessagesActive = false;

    GameMode gameMode = GameMode::Normal;

    // Saves locally (never while the tutorial runs or is pending); the callback, when given, is
    // called exactly once with the result.
    static void SavePlayerData(bool saveOnline, std::function<void(bool)> callback);

    // Registers the controller with the app shell's start-up and the profile's save entry.
    static void Install();

    void Awake() override;

private:
    void OnLocalDataSheetLoaded(bool success);
};
