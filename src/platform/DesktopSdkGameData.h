#pragma once
// The desktop SDK's game data: a catalogue (currencies, items, bundles, shop), packages, promotions
// and the player's SDK-held wallet and inventory, kept as JSON files in the data folder. Answers the
// native data methods and reports changes with "PlayerDataUpdated" like the device SDK.

#include <optional>
#include <string>

namespace platform {

class DesktopSdkGameData {
public:
    // Files in the data folder; a missing catalogue file is written with the defaults on first read,
    // so a person can edit it.
    static constexpr const char* kGameDataFile = "nubra_gamedata.json";
    static constexpr const char* kPackagesFile = "nubra_packages.json";
    static constexpr const char* kPromotionsFile = "nubra_promotions.json";
    // {"wallet": {"<currency id>": balance}, "inventory": {"<item id>": amount}}; started from the
    // catalogue's "initialValue"s.
    static constexpr const char* kPlayerDataFile = "nubra_playerdata.json";
    // Local copies of images the game asked for ("requestImage"), with an index by address.
    static constexpr const char* kImageFolder = "nubra_images";
    static constexpr long long kMaxImageBytes = 8ll * 1024 * 1024;

    // A method switched off answers nothing (the SDK has no data yet); a text set here is answered
    // instead of the stored data (the SDK's odd answers, fuzzing).
    struct Settings {
        bool answerGameData = true;
        bool answerWallet = true;
        bool answerInventory = true;
        bool answerPackages = true;
        bool answerPromotions = true;
        std::optional<std::string> gameDataText;
        std::optional<std::string> packagesText;
        std::optional<std::string> promotionsText;
        std::optional<std::string> walletText;
        std::optional<std::string> inventoryText;
    };
    static Settings& settings();
    static void Reset();

    static const std::string& DefaultGameDataJson();
    static const std::string& DefaultPackagesJson();
    static const std::string& DefaultPromotionsJson();
};

}  // namespace platform
