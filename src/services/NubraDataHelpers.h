#pragma once
// The SDK's game data and player data (wallet, inventory) as last read from the native SDK.

#include <string>

class NubraAndroidTesselImplementation;

class NubraGameDataHelper {
public:
    explicit NubraGameDataHelper(NubraAndroidTesselImplementation& sdk) : sdk_(sdk) { Update(); }
    void Update();
    const std::string& rawGameData() const { return gameData_; }
    int updates() const { return updates_; }

private:
    NubraAndroidTesselImplementation& sdk_;
    std::string gameData_;
    int updates_ = 0;
};

class PlayerDataHelper {
public:
    explicit PlayerDataHelper(NubraAndroidTesselImplementation& sdk) : sdk_(sdk) { Update(); }
    void Update();
    const std::string& rawWallet() const { return wallet_; }
    const std::string& rawInventory() const { return inventory_; }
    int updates() const { return updates_; }

private:
    NubraAndroidTesselImplementation& sdk_;
    std::string wallet_, inventory_;
    int updates_ = 0;
};
