#pragma once
// The scene component through which the game reaches the native services SDK: owns the one SDK
// object, starts it (with the consent check) and receives its messages as the object "NubraSDK".

#include <memory>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "services/NubraAndroidTesselImplementation.h"
#include "services/NubraDataHelpers.h"

enum class PrivacyPolicyScreenOrientationEnum { Landscape = 0, Portrait = 1 };

class Nubra : public eng::Component {
public:
    Nubra();
    ~Nubra() override;

    bool initializeOnAwake = true;
    bool checkPrivacyPolicyAndroid = true;
    bool checkPrivacyPolicyIOS = true;
    bool useTesselConsentScreen = false;
    PrivacyPolicyScreenOrientationEnum ConsentScreenOrientation = PrivacyPolicyScreenOrientationEnum::Landscape;
    std::optional<std::string> ProjectId = std::string();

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
