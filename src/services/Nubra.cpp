/*
 * Ties the game to one process-wide SDK object and one registered scene component. Awake registers
 * the component and, when configured to, runs Initialize, which sends the plugin information,
 * starts the SDK directly or through a consent check, and then builds the two data helpers. The
 * component owns those helpers, while static accessors hand them out as plain pointers. Answers
 * travel the other way: Update takes the due messages from the desktop queue and dispatches them
 * by method name.
 */
#include "services/Nubra.h"

#include "app/AppServices.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/data/Guid.h"
#include "platform/DesktopServicesSdk.h"
#include "services/NubraPrivacyPolicy.h"

namespace {
constexpr const char* kSource = "NubraSDK";
eng::Ref<Nubra>& Registered() {
    static eng::Ref<Nubra> r;
    return r;
}
NubraGameDataHelper*& GameDataPtr() {
    static NubraGameDataHelper* p = nullptr;
    return p;
}
PlayerDataHelper*& PlayerDataPtr() {
    static PlayerDataHelper* p = nullptr;
    return p;
}
}  // namespace

Nubra::Nubra() { SetFrameCallbacks(eng::kUpdate); }
Nubra::~Nubra() = default;

NubraAndroidTesselImplementation& Nubra::Instance() {
    static NubraAndroidTesselImplementation instance;
    return instance;
}

Nubra* Nubra::TesselInstance() {
    if (Nubra* n = Registered().Get()) return n;
    // Serves callers that run before Awake. The found component is registered here, so a different
    // component's later Awake sees it as current and destroys its own object.
    if (eng::Engine* e = eng::Engine::Get())
        if (Nubra* found = e->FindObjectOfType<Nubra>()) {
            Registered() = found;
            return found;
        }
    eng::Log::Error(kSource, "Could not find a gameobject in the scene named \"NubraSDK\".");
    return nullptr;
}

bool Nubra::CheckPrivacyPolicy() {
    Nubra* n = TesselInstance();
    return n && n->checkPrivacyPolicyAndroid;
}

NubraGameDataHelper* Nubra::GameData() { return GameDataPtr(); }
PlayerDataHelper* Nubra::PlayerData() { return PlayerDataPtr(); }

void Nubra::Awake() {
    Nubra* current = Registered().Get();
    // A component that TesselInstance registered earlier passes this test. Any other one removes
    // its whole scene object and returns before Initialize, so it does not start the SDK again.
    if (current && current != this) {
        if (eng::Engine* e = eng::Engine::Get()) e->Destroy(gameObject());
        return;
    }
    Registered() = this;
    if (eng::Engine* e = eng::Engine::Get()) e->DontDestroyOnLoad(gameObject());
    if (initializeOnAwake) Initialize();
}

void Nubra::Initialize() {
    auto& debug = AppServices::Get().debugMessagesActive;
    if (debug && debug()) eng::Log::Info(kSource, "NubraSDK-Tessel Init");
    Instance().SetPluginInformation(NubraTesselImplementationBase::PluginName,
                                    NubraTesselImplementationBase::PluginVersion);
    // Without a project id neither the SDK nor the helpers are started, so on a first run GameData
    // and PlayerData stay null.
    if (!ProjectId) {
        eng::Log::Error(kSource,
                        "Project ID not set!! Please set your Project Id with the id provided by the Nubra representative!");
        return;
    }
    // Published before the start calls, because VideosNeedAdsConsent reads the static flag and not
    // the component's field.
    UseTesselConsentScreen = useTesselConsentScreen;
    if (!checkPrivacyPolicyAndroid) Instance().NubraInit(false);
    else if (useTesselConsentScreen) NubraPrivacyPolicy::CheckPrivacyPolicyTessel();
    else Instance().CheckPrivacyPolicy();
    // Update takes messages only while the object has exactly this name.
    gameObject()->SetName("NubraSDK");
    gameDataObject_ = std::make_unique<NubraGameDataHelper>(Instance());
    GameDataPtr() = gameDataObject_.get();
    playerDataObject_ = std::make_unique<PlayerDataHelper>(Instance());
    PlayerDataPtr() = playerDataObject_.get();
}

void Nubra::InitEditor() {
    // A generated id is written back to the field, so a second call keeps the same id and takes
    // the warning branch.
    if (nubraUserIdEditor.empty())
        nubraUserIdEditor = eng::Guid::New().ToString();
    else
        eng::Log::Warn(kSource, "Using a manually set user id. Social Login feature may not work properly!");
    NubraUserIdEditor = nubraUserIdEditor;
    auto& debug = AppServices::Get().debugMessagesActive;
    if (debug && debug()) eng::Log::Info(kSource, "NubraSDK-Tessel Using NubraUserIdEditor: " + NubraUserIdEditor);
    BundleIdEditor = bundleIdEditor;
    IapPurchaseRequest = iapPurchaseRequestValue;
    CurrencyName = currencyName;
    CurrencyId = currencyId;
    Reward = reward;
    DailyBonusId = dailyBonusId;
    DailyBonusExternalId = dailyBonusExternalId;
    DailyBonusAmount = dailyBonusAmount;
    LiveEventRewardId = liveEventRewardId;
    LiveEventExternalRewardId = liveEventExternalRewardId;
    LiveEventRewardAmount = liveEventRewardAmount;
    RewardToken = rewardToken;
    TokenRewardId = tokenRewardId;
    TokenExternalRewardId = tokenExternalRewardId;
    TokenRewardAmount = tokenRewardAmount;
}

bool Nubra::OnNativeMessage(const std::string& method, const SdkText& text) {
    return NubraTesselImplementationBase::DispatchMessage(method, text);
}

void Nubra::Update() {
    // The desktop SDK queues its answers; this is where the engine would deliver native messages.
    if (gameObject()->name() != "NubraSDK") return;
    // Due times are compared with real time, so a time scale of 0 during an ad does not hold the
    // answers back.
    for (auto& m : platform::DesktopServicesSdk::TakeDue("NubraSDK", eng::Time::realtimeSinceStartupAsDouble()))
        if (!OnNativeMessage(m.method, m.text))
            eng::Log::Warn(kSource, "NubraSDK-Tessel message without a handler: " + m.method);
}

void Nubra::OnDestroy() {
    // The helpers die with this component, so the static pointers to them must not outlive it. A
    // rejected duplicate was not registered and leaves the pointers of the current component
    // alone.
    if (Registered().Get() == this) {
        if (GameDataPtr() == gameDataObject_.get()) GameDataPtr() = nullptr;
        if (PlayerDataPtr() == playerDataObject_.get()) PlayerDataPtr() = nullptr;
    }
}

void Nubra::ResetForTests() {
    Registered() = nullptr;
    GameDataPtr() = nullptr;
    PlayerDataPtr() = nullptr;
    UseTesselConsentScreen = false;
}

eng::Component* AddNubraComponent(eng::SceneObject& object) { return object.Attach(std::make_unique<Nubra>()); }
