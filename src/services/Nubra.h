#pragma once
// The scene component through which the game reaches the native services SDK: owns the one SDK
// object, starts it (with the consent check) and receives its messages as the object "NubraSDK".

#include <memory>
#include <optional>
#include <string>

#include "services/NubraAndroidTesselImplementation.h"
#include "services/NubraDataHelpers.h"
#include "services/NubraSettings.h"

class Nubra : public NubraSettings {
public:
    Nubra();
    ~Nubra() override;

    static NubraAndroidTesselImplementation& Instance();
    // The registered component, or the first active one in the loaded scenes; null (logged) when none.
    static Nubra* TesselInstance();
    static bool CheckPrivacyPolicy();
    static inline bool UseTesselConsentScreen = false;
    static NubraGameDataHelper* GameData();
    static PlayerDataHelper* PlayerData();

    void Initialize();

    // The native side's message to this object: the handler of that name runs the raise step.
    // False when no handler has that name.
    bool OnNativeMessage(const std::string& method, const SdkText& text);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // Drops the registered component and helpers (tests start each case from nothing).
    static void ResetForTests();

private:
    std::unique_ptr<NubraGameDataHelper> gameDataObject_;
    std::unique_ptr<PlayerDataHelper> playerDataObject_;
};
