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
    // For runs without the native SDK: picks a user id when none is set and publishes the test values.
    void InitEditor();

    static inline std::string NubraUserIdEditor;
    static inline std::string BundleIdEditor;
    static inline std::string IapPurchaseRequest;
    static inline std::string CurrencyName;
    static inline std::string CurrencyId;
    static inline int Reward = 0;
    static inline int DailyBonusId = 0;
    static inline std::string DailyBonusExternalId;
    static inline int DailyBonusAmount = 0;
    static inline int LiveEventRewardId = 0;
    static inline std::string LiveEventExternalRewardId;
    static inline int LiveEventRewardAmount = 0;
    static inline std::string RewardToken;
    static inline int TokenRewardId = 0;
    static inline std::string TokenExternalRewardId;
    static inline int TokenRewardAmount = 0;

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
