#pragma once
// The game's ad manager: whether an ad of a type can be shown (answers trusted for 5 s) and showing
// one, pausing and muting the game while it plays.

#include <functional>
#include <limits>

#include "app/Singleton.h"
#include "engine/core/Routine.h"
#include "services/NubraRecords.h"

class NubraAds : public Singleton<NubraAds> {
public:
    using Callback = std::function<void(bool)>;

    static void RequestAvailable(enumAdType adType, Callback callback);
    static void Show(enumAdType adType, Callback callback);

    // Game-flow hooks; the game controller installs its own. Defaults drive the engine's time scale.
    static inline std::function<bool()> isGamePaused;
    static inline std::function<void()> pauseGame;
    static inline std::function<void()> resumeGame;
    // Monotonic seconds for the availability window; injectable for tests.
    static inline std::function<double()> clock;
    static inline bool LOG = false;
    static constexpr double invalidateAvailableTimeInSeconds = 5.0;
    static constexpr double kMinimum = -std::numeric_limits<double>::infinity();

    bool GamePausedByAds() const { return gamePausedByAds_; }
    bool isShowingAd() const { return isShowingAd_; }
    bool isInitialized() const { return isInitialized_; }

    bool IsAdAvailable(enumAdType adType, bool refreshIfNotAvailable);
    bool IsVideoAdAvailable(bool refreshIfNotAvailable);
    bool IsInterstitialAdAvailable(bool refreshIfNotAvailable);
    bool IsMoreAppsAdAvailable(bool refreshIfNotAvailable);
    bool DidRequestAd(enumAdType adType) const;

    void Initialize();
    void OnAdAvailable(enumAdType adType) { SetAdState(adType, true); }
    void OnAdNotAvailable(enumAdType adType) { SetAdState(adType, false); }
    void SetAdState(enumAdType adType, bool available);
    void SetGameState(bool enabled);
    void OnAdOpened();
    void OnAdFinished(const NubraAdFinishedResponse& response);

    // Resumes a game that an ad paused. Nothing in the game starts it.
    eng::Routine CheckAdTimeoutRoutine();
    // Stands in for the SDK where there is none: reports the type available after 2 s of real time.
    eng::Routine EditorRequestAvailableRoutine(enumAdType adType);

    void RequestAvailableInternal(enumAdType adType, Callback callback);
    void ShowInternal(enumAdType adType, Callback callback);

    void Start() override;
    void OnDestroy() override;

private:
    struct Slot {
        double latestCheck = kMinimum;
        double available = kMinimum;
        Callback request;
        Callback show;
    };
    Slot* SlotOf(enumAdType t);
    const Slot* SlotOf(enumAdType t) const;
    static double Now();
    bool IsAvailable(Slot& s);

    Slot video_, interstitial_, moreApps_;
    bool gamePausedByAds_ = false;
    bool isInitialized_ = false;
    bool isShowingAd_ = false;
    // Whether this ad paused the game (and saved the time scale); only then does its end resume.
    bool pausedThisAd_ = false;
    float adCachedTimeScale_ = -1;
    int subs_[4] = {0, 0, 0, 0};
};
