/*
 * Decides whether an ad can be shown, shows it, and pauses the game around it. Each ad type has a
 * slot with two timestamps (last answer, last known available) and two callbacks (request, show).
 * A request stores its callback and asks the SDK; the SDK's event comes back through SetAdState,
 * which stamps the slot and answers the caller. A show marks the manager busy until OnAdFinished
 * resumes the game and reports whether the ad was watched. Initialize must have subscribed to the
 * SDK events first, so both entry paths run it on demand.
 */
#include "services/NubraAds.h"

#include <chrono>

#include "engine/audio/AudioListener.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/data/Application.h"
#include "services/Nubra.h"
#include "services/NubraEvents.h"

namespace {
constexpr const char* kSource = "NubraAds";
const char* TF(bool b) { return b ? "True" : "False"; }
}  // namespace

double NubraAds::Now() {
    if (clock) return clock();
    using namespace std::chrono;
    // The steady clock does not jump when the system time is changed, and only differences between
    // readings matter here.
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

NubraAds::Slot* NubraAds::SlotOf(enumAdType t) {
    switch (t) {
        case enumAdType::RewardVideo: return &video_;
        case enumAdType::Interstitial: return &interstitial_;
        case enumAdType::MoreApps: return &moreApps_;
        default: return nullptr;
    }
}
const NubraAds::Slot* NubraAds::SlotOf(enumAdType t) const { return const_cast<NubraAds*>(this)->SlotOf(t); }

eng::Routine NubraAds::CheckAdTimeoutRoutine() {
    if (gamePausedByAds_) SetGameState(true);
    co_return;
}

eng::Routine NubraAds::EditorRequestAvailableRoutine(enumAdType adType) {
    // Real seconds, so the wait also ends while the game's time scale is 0.
    co_await eng::WaitRealSeconds{2};
    OnAdAvailable(adType);
}

void NubraAds::RequestAvailable(enumAdType adType, Callback callback) {
    if (NubraAds* a = Instance()) a->RequestAvailableInternal(adType, std::move(callback));
    else if (callback) callback(false);
}

void NubraAds::Show(enumAdType adType, Callback callback) {
    if (NubraAds* a = Instance()) a->ShowInternal(adType, std::move(callback));
    else if (callback) callback(false);
}

void NubraAds::Start() {
    // An early request or show may have initialized already. A second pass would subscribe twice
    // and wipe callbacks that are still waiting.
    if (!isInitialized_) Initialize();
}

void NubraAds::Initialize() {
    auto& sdk = Nubra::Instance();
    // The SDK object lives until the process ends, so the handlers hold a checked reference
    // instead of a bare this.
    eng::Ref<NubraAds> self(this);
    subs_[0] = sdk.OnAdAvailable.Subscribe([self](enumAdType t) { if (self) self.Get()->OnAdAvailable(t); });
    subs_[1] = sdk.OnAdNotAvailable.Subscribe([self](enumAdType t) { if (self) self.Get()->OnAdNotAvailable(t); });
    subs_[2] = sdk.OnAdStarted.Subscribe([self] { if (self) self.Get()->OnAdOpened(); });
    subs_[3] = sdk.OnAdFinished.Subscribe([self](const NubraAdFinishedResponse& r) {
        if (self) self.Get()->OnAdFinished(r);
    });
    video_ = interstitial_ = moreApps_ = Slot{};
    adCachedTimeScale_ = eng::Time::timeScale();
    isInitialized_ = true;
}

void NubraAds::OnDestroy() {
    if (!isInitialized_) return;
    auto& sdk = Nubra::Instance();
    sdk.OnAdAvailable.Unsubscribe(subs_[0]);
    sdk.OnAdNotAvailable.Unsubscribe(subs_[1]);
    sdk.OnAdStarted.Unsubscribe(subs_[2]);
    sdk.OnAdFinished.Unsubscribe(subs_[3]);
}

bool NubraAds::DidRequestAd(enumAdType adType) const {
    const Slot* s = SlotOf(adType);
    // latestCheck is stamped when an answer arrives, not when a request is sent, so a request
    // still in flight does not count. An answer at 100 s holds for readings below 105 s. An unused
    // slot has minus infinity, which stays below every reading after adding 5.
    return s && Now() < s->latestCheck + invalidateAvailableTimeInSeconds;
}

bool NubraAds::IsAvailable(Slot& s) {
    bool available = Now() < s.available + invalidateAvailableTimeInSeconds;
    // A positive check renews the window. An ad reported at 100 s and checked at 104 s stays
    // available until 109 s, but if the first check comes at 105 s it has expired.
    if (available) s.available = Now();
    return available;
}

bool NubraAds::IsVideoAdAvailable(bool refresh) {
    bool available = IsAvailable(video_);
    if (LOG) eng::Log::Infof(kSource, "IsVideoAdAvailable = {}", TF(available));
    if (!available && refresh) RequestAvailable(enumAdType::RewardVideo, nullptr);
    return available;
}
// The refresh argument has no effect, since interstitials are not requested from the SDK.
bool NubraAds::IsInterstitialAdAvailable(bool) { return IsAvailable(interstitial_); }
bool NubraAds::IsMoreAppsAdAvailable(bool refresh) {
    bool available = IsAvailable(moreApps_);
    if (!available && refresh) RequestAvailable(enumAdType::MoreApps, nullptr);
    return available;
}

bool NubraAds::IsAdAvailable(enumAdType adType, bool refresh) {
    switch (adType) {
        case enumAdType::RewardVideo: return IsVideoAdAvailable(refresh);
        case enumAdType::Interstitial: return IsInterstitialAdAvailable(false);
        case enumAdType::MoreApps: return IsMoreAppsAdAvailable(refresh);
        default: return false;
    }
}

void NubraAds::RequestAvailableInternal(enumAdType adType, Callback callback) {
    if (!isInitialized_) Initialize();
    if (LOG) eng::Log::Info(kSource, std::string("RequestAvailableInternal ") + AdTypeName(adType));
    if (DidRequestAd(adType)) {
        // Refresh must be false. With true, a recent negative answer would lead through
        // RequestAvailable back to this line, again and again.
        bool available = IsAdAvailable(adType, false);
        if (LOG) eng::Log::Infof(kSource, "RequestAvailableInternal: Ad was already requested! available = {}", TF(available));
        if (callback) callback(available);
        return;
    }
    // Being offline is answered at once and leaves the slot untouched, so a request that is
    // already waiting keeps its callback.
    if (eng::Application::internetReachability() == eng::NetworkReachability::NotReachable) {
        if (callback) callback(false);
        return;
    }
    Slot* s = SlotOf(adType);
    if (!s) return;
    // A request that replaces a waiting one answers the old caller now, so every caller hears once.
    Callback replaced = std::move(s->request);
    s->request = std::move(callback);
    s->available = kMinimum;
    if (replaced) replaced(false);
    switch (adType) {
        case enumAdType::MoreApps: Nubra::Instance().RequestMoreApps(); break;
        case enumAdType::Interstitial: break;  // the SDK reports interstitials by itself
        case enumAdType::RewardVideo:
            // PlayVideo may open the consent screen instead of a video, with the busy flag already
            // set. A new video request frees the flag, so a later show is not refused.
            isShowingAd_ = false;
            // This can raise the available event from inside the call, so the callback has to be
            // in the slot by now.
            Nubra::Instance().RequestRewardVideo(std::nullopt, std::nullopt);
            break;
        default: break;
    }
}

void NubraAds::SetAdState(enumAdType adType, bool available) {
    Slot* s = SlotOf(adType);
    if (!s) return;
    // Stamped for negative answers too: for the next 5 s a repeated request gets false without
    // another SDK call.
    s->latestCheck = Now();
    s->available = available ? Now() : kMinimum;
    // Cleared before the call so that a callback that asks again is not answered twice.
    Callback cb = std::move(s->request);
    s->request = nullptr;
    if (cb) cb(available);
}

void NubraAds::ShowInternal(enumAdType adType, Callback callback) {
    if (!isInitialized_) Initialize();
    if (isShowingAd_) {
        eng::Log::Error(kSource, "Unable to show Ad, already showing an ad!");
        if (callback) callback(false);
        return;
    }
    isShowingAd_ = true;
    // One busy flag covers all types, so callbacks left over from an earlier show are dropped
    // without being called.
    video_.show = interstitial_.show = moreApps_.show = nullptr;
    // Copied, not moved, because the interstitial check below still tests callback.
    if (Slot* s = SlotOf(adType)) s->show = callback;
    if (adType == enumAdType::Interstitial && callback)
        eng::Log::Warn(kSource, "Callbacks for interstitials are not reliable, please don't base gameflow on it.");
    eng::Resources::UnloadUnusedAssets();
    switch (adType) {
        case enumAdType::RewardVideo:
            video_.available = kMinimum;
            Nubra::Instance().PlayVideo(std::nullopt, std::nullopt);
            break;
        case enumAdType::Interstitial:
            NubraEvents::TrackPlayerDiesEvent("-1");
            // The SDK may show nothing for this event; "AdStart" marks the manager busy again if it does.
            isShowingAd_ = false;
            break;
        case enumAdType::MoreApps:
            moreApps_.available = kMinimum;
            Nubra::Instance().PlayMoreApps();
            break;
        default: break;
    }
}

void NubraAds::OnAdOpened() {
    if (LOG) eng::Log::Info(kSource, "OnAdOpened");
    isShowingAd_ = true;
    SetGameState(false);
}

void NubraAds::SetGameState(bool enabled) {
    // Repeated calls must do nothing. With the default hooks, a second "ad opened" would find time
    // scale 0, take the game for already paused and clear pausedThisAd_, and the end of the ad
    // would then not resume it.
    if (gamePausedByAds_ == !enabled) {
        if (LOG) eng::Log::Infof(kSource, "GamePausedByAds was already {}", TF(!enabled));
        return;
    }
    gamePausedByAds_ = !enabled;
    if (enabled) {
        // A game the player had paused before the ad stays paused, at its own time scale.
        if (pausedThisAd_) {
            if (resumeGame) resumeGame();
            // Set after the hook, so the scale from before the ad wins: a game running at 1.5
            // returns to 1.5.
            eng::Time::SetTimeScale(adCachedTimeScale_);
        }
        pausedThisAd_ = false;
        eng::AudioListener::volume = 1.0f;
        return;
    }
    bool alreadyPaused = isGamePaused ? isGamePaused() : eng::Time::timeScale() == 0.0f;
    pausedThisAd_ = !alreadyPaused;
    if (!alreadyPaused) {
        adCachedTimeScale_ = eng::Time::timeScale();
        if (pauseGame) pauseGame();
        else eng::Time::SetTimeScale(0.0f);
    }
    // Outside the branch above, so the ad also mutes a game that the player had already paused.
    eng::AudioListener::volume = 0.0f;
}

void NubraAds::OnAdFinished(const NubraAdFinishedResponse& response) {
    // The pause and the busy flag are undone before the type is examined, so an unknown type
    // cannot leave the game frozen. The callback then runs in a resumed game and may show another
    // ad.
    SetGameState(true);
    isShowingAd_ = false;
    if (LOG)
        eng::Log::Infof(kSource, "OnAdFinished, type = {}, reason = {}, reward = {}", response.type, response.reason,
                        response.reward.reward ? std::to_string(response.reward.reward) : std::string("empty"));
    bool watched = response.reason == "close";
    Slot* s = SlotOf(response.GetTypeAsEnum());
    if (!s) {
        eng::Log::Warn(kSource, "Unknown ad type finished");
        return;
    }
    // Forgets the last answer, so the next request reaches the SDK. The more-apps refresh below
    // depends on this.
    s->latestCheck = kMinimum;
    if (s == &moreApps_ && !watched) IsMoreAppsAdAvailable(true);
    Callback cb = std::move(s->show);
    // Cleared before the call, because the callback may start a new show that stores its own
    // callback here.
    s->show = nullptr;
    if (cb) cb(watched);
    s->available = Now();
}
