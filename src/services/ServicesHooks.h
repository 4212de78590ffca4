#pragma once
// What the tracking, analytics and wallet code reads of the profile, the data sheet, the race and the
// economy, as hooks those higher libraries fill in at start-up (profile/ProfileServices.cpp,
// race/ServicesWiring.cpp). An unset hook answers the neutral value noted beside it, so the services
// work before the game is wired.

#include <algorithm>
#include <functional>
#include <optional>
#include <string>

// Why a reward is given; the economy uses this type for its rewards.
enum class RewardSource {
    Other = 0,
    FacebookConnect = 1,
    Video = 2,
    DailyBonus = 3,
    PrizeWheel = 4,
    LevelUp = 5,
    DailyChallenge = 6,
    IAP = 7,
    Purchase = 8,
    Achievement = 9,
    FreeReward = 10,
    TeaseLevelEditor = 11,
    TeaseRateApp = 12,
    TeaseKelpieApp = 13,
    TeaseZindaraApp = 14,
    Chest = 15,
    CoinDoublerResultsScreen = 16,
    RewardDoubler = 17,
    SpinAgainPrizeWheel = 18,
    DailyQuest = 19,
    DailyQuestGrandPrizeChest = 20,
    SpecialOffer = 21,
};

// Kinds of reward chest; the economy uses this type for its chests.
enum class ChestType { Unknown = 0, Time = 1, Race = 2, Bronze = 3, Silver = 4, Gold = 5 };

// Which pack popup made a purchase; the economy uses this type for its popups.
enum class PopupEventType { None = 0, InstantBuyPopup = 1, PreviewPopup = 2 };

struct ServicesHooks {
    // Profile (GameController.PlayerData), registered by the profile; each answers its neutral value
    // while no profile is loaded. The selected level and the selected character's sex are read from
    // AppServices, which the data sheet reads too.
    std::function<std::string()> selectedLocalTrackName;            // ""
    std::function<std::string()> selectedLocalTrackCreatorId;       // ""
    std::function<int()> selectedLocalTrackRating;                  // 0
    std::function<std::string()> nubraUserId;                       // ""
    // Data-sheet names of the main selected character and ride; "" when the row is not found.
    std::function<std::string()> selectedCharacterName;             // ""
    std::function<std::string()> selectedRideName;                  // ""

    // Race: whether a level run exists, and the x positions the progress of a failed race uses
    // (nullopt when the scene has no track manager, or no level run with a rider).
    std::function<bool()> levelRunExists;                           // false
    std::function<std::optional<float>()> trackStartX;              // nullopt
    std::function<std::optional<float>()> riderX;                   // nullopt

    // Economy: RewardManager.activeRewardChestType as its number (None 0 ... PLATINUM 4).
    std::function<int()> activeRewardChestType;                     // 0

    static ServicesHooks& Get() {
        static ServicesHooks hooks;
        return hooks;
    }
    static void Reset() { Get() = ServicesHooks{}; }

    // Reads that fall back to the neutral value of an unset hook.
    template <typename T, typename F>
    static T Read(const F& hook, T fallback) {
        return hook ? static_cast<T>(hook()) : fallback;
    }

    // How far the rider got past the track's start; 0 when behind it or a position is unknown.
    static float RiderDistanceFromStart() {
        const ServicesHooks& h = Get();
        float start = Read(h.trackStartX, std::optional<float>()).value_or(0.0f);
        float rider = Read(h.riderX, std::optional<float>()).value_or(0.0f);
        return std::max(0.0f, rider - start);
    }
};
