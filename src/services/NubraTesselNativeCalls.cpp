// The native SDK's operations beyond those the game itself uses: one call by method name each.

#include <cctype>
#include <charconv>

#include "engine/core/Log.h"
#include "services/JsonHelper.h"
#include "services/NubraAndroidTesselImplementation.h"

namespace {

// Turns typed C++ calls into native SDK calls by handing CallNativeMethod a method name and a list
// of converted arguments, and turns some of the text answers back into typed results. Optional
// texts go out through Text, which keeps a missing string distinct from an empty one. Text answers
// are returned raw, except that the live event dates go through ReadLong, the login flag through
// ParseSdkBool and the tiered event data through JsonHelper. Void methods that call out drop the
// answer, so their callers learn nothing here about the outcome. No state is kept here between
// calls.
constexpr const char* kSource = "NubraSDK";

// A missing text becomes a default-constructed JavaValue and a present one is wrapped as a string,
// so std::nullopt and "" go out as different values. The test also guards the dereference, which
// is undefined on an empty optional.
platform::JavaValue Text(const SdkText& t) { return t ? platform::JavaValue(*t) : platform::JavaValue{}; }

// Returns a view into s, not a copy, so s must outlive the result. For " 42\n", b stops at 1 and e
// at 3, which gives "42". For text made only of spaces, b runs up to e, the second loop ends at
// once and the view is empty. The unsigned char casts matter because std::isspace is undefined for
// negative char values other than EOF.
std::string_view Trimmed(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return std::string_view(s).substr(b, e - b);
}

// Reads the whole answer as a decimal 64-bit integer, with 0 as the result of any failure. A
// missing answer gives 0 silently; a malformed one gives 0 and logs an error naming the method
// passed in what. The return value alone does not separate these cases from a real answer of "0".
int64_t ReadLong(const SdkText& answer, const char* what) {
    if (!answer) return 0;
    std::string_view t = Trimmed(*answer);
    // std::from_chars accepts a leading minus but not a plus, so one plus is dropped first: "+15"
    // becomes "15", while "++15" still begins with a plus and is rejected below. The empty test
    // has to come first because front() on an empty view is undefined.
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    int64_t v = 0;
    auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    // Comparing p with the end rejects trailing characters, at which from_chars simply stops:
    // "12.5" parses as 12 and leaves p on the dot. The ec test catches text without digits and
    // values that do not fit in int64_t.
    if (t.empty() || ec != std::errc() || p != t.data() + t.size()) {
        eng::Log::Errorf(kSource, "NubraSDK-Tessel {} answered with a text that is not an integer", what);
        return 0;
    }
    return v;
}

}  // namespace

SdkText NubraAndroidTesselImplementation::GetConfigValue(const SdkText& key) { return CallNativeMethod("getConfigValue", {Text(key)}); }
// The native name has no "Test" prefix. Names are plain string literals, so renaming a C++ method
// does not change which native method is called, and the compiler cannot check the spelling.
void NubraAndroidTesselImplementation::TestRequestAd(const SdkText& provider, const SdkText& adType, bool parentalGate) { CallNativeMethod("requestAd", {Text(provider), Text(adType), parentalGate}); }
SdkText NubraAndroidTesselImplementation::GetPackage(const SdkText& key) {
    SdkText answer = CallNativeMethod("getPackage", {Text(key)});
    // value_or keeps the log line valid when there is no answer, so a missing and an empty answer
    // look alike in the log. The returned value still tells them apart.
    eng::Log::Info(kSource, "GetPackage: " + answer.value_or(""));
    return answer;
}
void NubraAndroidTesselImplementation::SetUserId(const SdkText& providerId, const SdkText& userId) { CallNativeMethod("setUserId", {Text(providerId), Text(userId)}); }
SdkText NubraAndroidTesselImplementation::GetUserId() { return CallNativeMethod("getUserId"); }
SdkText NubraAndroidTesselImplementation::GetUserProvider() { return CallNativeMethod("getUserProvider"); }
void NubraAndroidTesselImplementation::RequestDailyBonus() { CallNativeMethod("requestDailyBonus"); }
void NubraAndroidTesselImplementation::RequestSplashScreen(const SdkText& type) { CallNativeMethod("requestSplashScreen", {Text(type)}); }
SdkText NubraAndroidTesselImplementation::GetImagePath(const SdkText& url) { return CallNativeMethod("getImagePath", {Text(url)}); }
// The numeric id sits between the two texts, and the list must keep that order because the
// arguments carry no names.
void NubraAndroidTesselImplementation::RequestImage(const SdkText& url, int id, const SdkText& imageType) { CallNativeMethod("requestImage", {Text(url), id, Text(imageType)}); }
void NubraAndroidTesselImplementation::ClearDiskCache() { CallNativeMethod("clearDiskCache"); }
void NubraAndroidTesselImplementation::PreloadItemAndBundleImages() { CallNativeMethod("preloadItemAndBundleImages"); }
void NubraAndroidTesselImplementation::RequestPromotions() { CallNativeMethod("requestPromotions"); }
SdkText NubraAndroidTesselImplementation::GetBundlePromotion(int bundleId) { return CallNativeMethod("getBundlePromotion", {bundleId}); }
// Packages are looked up by a text id, unlike bundles, whose id is an int.
SdkText NubraAndroidTesselImplementation::GetPackagePromotion(const SdkText& packageId) { return CallNativeMethod("getPackagePromotion", {Text(packageId)}); }
void NubraAndroidTesselImplementation::ShowPromotionScreen(int promotionId) { CallNativeMethod("showPromotionScreen", {promotionId}); }
void NubraAndroidTesselImplementation::RequestUserData() { CallNativeMethod("requestUserData"); }
void NubraAndroidTesselImplementation::MergeUserData(const SdkText& mergeData, const SdkText& mergeType) { CallNativeMethod("mergeUserData", {Text(mergeData), Text(mergeType)}); }
// All five parameters have the same type, so swapping two of them still compiles. The button order
// is local, remote, merge, both in the signature and in the argument list.
void NubraAndroidTesselImplementation::ShowMergeConflictDialog(const SdkText& title, const SdkText& message, const SdkText& localButtonText, const SdkText& remoteButtonText, const SdkText& mergeButtonText) { CallNativeMethod("showMergeConflictDialog", {Text(title), Text(message), Text(localButtonText), Text(remoteButtonText), Text(mergeButtonText)}); }
void NubraAndroidTesselImplementation::ShowSyncErrorDialog(const SdkText& title, const SdkText& message, const SdkText& startMergeButtonText) { CallNativeMethod("showSyncErrorDialog", {Text(title), Text(message), Text(startMergeButtonText)}); }
// The merge data and type come last here, after the button text, whereas MergeUserData takes them
// as its only two arguments in the same relative order.
void NubraAndroidTesselImplementation::ShowMergeFailedDialog(const SdkText& title, const SdkText& message, const SdkText& retryButtonText, const SdkText& mergeData, const SdkText& mergeType) { CallNativeMethod("showMergeFailedDialog", {Text(title), Text(message), Text(retryButtonText), Text(mergeData), Text(mergeType)}); }
void NubraAndroidTesselImplementation::AddCurrencyToWallet(int currencyId, int amount, const SdkText& reason, const SdkText& location, const SdkText& reasonDetails, const SdkText& transactionId) { CallNativeMethod("addCurrencyToWallet", {currencyId, amount, Text(reason), Text(location), Text(reasonDetails), Text(transactionId)}); }
// The amount goes out unchanged, without a sign flip or range check. The direction lies only in
// the native method name, so passing -5 here sends -5 to the subtract call.
void NubraAndroidTesselImplementation::SubtractCurrencyFromWallet(int currencyId, int amount, const SdkText& reason, const SdkText& location, const SdkText& reasonDetails, const SdkText& transactionId) { CallNativeMethod("subtractCurrencyFromWallet", {currencyId, amount, Text(reason), Text(location), Text(reasonDetails), Text(transactionId)}); }
void NubraAndroidTesselImplementation::AddItemToInventory(int itemId, int amount, const SdkText& reason, const SdkText& location, const SdkText& reasonDetails, const SdkText& transactionId) { CallNativeMethod("addItemToInventory", {itemId, amount, Text(reason), Text(location), Text(reasonDetails), Text(transactionId)}); }
void NubraAndroidTesselImplementation::SubtractItemFromInventory(int itemId, int amount, const SdkText& reason, const SdkText& location, const SdkText& reasonDetails, const SdkText& transactionId) { CallNativeMethod("subtractItemFromInventory", {itemId, amount, Text(reason), Text(location), Text(reasonDetails), Text(transactionId)}); }
void NubraAndroidTesselImplementation::BuyBundle(int bundleId, const SdkText& reason, const SdkText& location, const SdkText& reasonDetails, const SdkText& transactionId) { CallNativeMethod("buyBundle", {bundleId, Text(reason), Text(location), Text(reasonDetails), Text(transactionId)}); }
// Takes no transaction id, unlike the wallet, inventory and bundle calls above, so the argument
// list ends with reasonDetails.
void NubraAndroidTesselImplementation::OpenGacha(int gachaId, const SdkText& reason, const SdkText& location, const SdkText& reasonDetails) { CallNativeMethod("openGacha", {gachaId, Text(reason), Text(location), Text(reasonDetails)}); }
// The state is opaque text at this level: it is neither parsed nor checked before it is sent, and
// GetPrivateGameState likewise returns the answer as it came.
void NubraAndroidTesselImplementation::SetPrivateGameState(const SdkText& privateData) { CallNativeMethod("setPrivateGameState", {Text(privateData)}); }
SdkText NubraAndroidTesselImplementation::GetPrivateGameState() { return CallNativeMethod("getPrivateGameState"); }
void NubraAndroidTesselImplementation::SetPublicGameState(const SdkText& publicData) { CallNativeMethod("setPublicGameState", {Text(publicData)}); }
SdkText NubraAndroidTesselImplementation::GetPublicGameState() { return CallNativeMethod("getPublicGameState"); }
// The ids must already be encoded as a JSON array, since the text is forwarded without being
// parsed. The method returns nothing, so the loaded states do not come back through this call.
void NubraAndroidTesselImplementation::GetOtherUsersGameState(const SdkText& provider, const SdkText& userIdsJsonArray) { CallNativeMethod("getOtherUsersGameState", {Text(provider), Text(userIdsJsonArray)}); }
void NubraAndroidTesselImplementation::ResetPlayerData() { CallNativeMethod("resetPlayerData"); }
void NubraAndroidTesselImplementation::ResetInventory() { CallNativeMethod("resetInventory"); }
void NubraAndroidTesselImplementation::ResetWallet() { CallNativeMethod("resetWallet"); }
void NubraAndroidTesselImplementation::UpdatePlayerData() { CallNativeMethod("updatePlayerData"); }
void NubraAndroidTesselImplementation::ShowHelpCenterWebview(const SdkText& url) { CallNativeMethod("showZendeskWebViewHelpCenter", {Text(url)}); }
void NubraAndroidTesselImplementation::ClaimToken(const SdkText& token, const SdkText& rewardType) { CallNativeMethod("claimToken", {Text(token), Text(rewardType)}); }
void NubraAndroidTesselImplementation::RequestServerTime() { CallNativeMethod("requestServerTime"); }
void NubraAndroidTesselImplementation::RequestLiveEvent() { CallNativeMethod("requestLiveEvent"); }
void NubraAndroidTesselImplementation::OpenLiveEvent() { CallNativeMethod("openLiveEvent"); }
SdkText NubraAndroidTesselImplementation::GetLiveEventConfig() { return CallNativeMethod("getLiveEventConfig"); }
void NubraAndroidTesselImplementation::RequestTieredEvents() { CallNativeMethod("requestTieredEvents"); }
void NubraAndroidTesselImplementation::ShowTieredEventProgress(int tieredEventId) { CallNativeMethod("showTieredEventProgress", {tieredEventId}); }
void NubraAndroidTesselImplementation::UserLogin(const SdkText& socialId, const SdkText& socialProvider, const SdkText& socialToken) { CallNativeMethod("userLogin", {Text(socialId), Text(socialProvider), Text(socialToken)}); }
void NubraAndroidTesselImplementation::UserLogout(bool global) { CallNativeMethod("userLogout", {global}); }
void NubraAndroidTesselImplementation::UserPlayAsGuest() { CallNativeMethod("userPlayAsGuest"); }
void NubraAndroidTesselImplementation::ShowUnauthorizedDialog(const SdkText& title, const SdkText& message, const SdkText& loginText, const SdkText& playAsGuestText) { CallNativeMethod("showUnauthorizedDialog", {Text(title), Text(message), Text(loginText), Text(playAsGuestText)}); }
void NubraAndroidTesselImplementation::ResetData() { CallNativeMethod("resetData"); }
void NubraAndroidTesselImplementation::ShowNativeDialog(const SdkText& title, const SdkText& message, const SdkText& buttonText) { CallNativeMethod("showNativeDialog", {Text(title), Text(message), Text(buttonText)}); }
void NubraAndroidTesselImplementation::RegisterDevice(const SdkText& projectID) { CallNativeMethod("registerDevice", {Text(projectID)}); }
void NubraAndroidTesselImplementation::TestStartDFP(const SdkText& adUnitId) { CallNativeMethod("startDFP", {Text(adUnitId)}); }
void NubraAndroidTesselImplementation::TestStartFyber(const SdkText& appId, const SdkText& token) { CallNativeMethod("startFyber", {Text(appId), Text(token)}); }
// The native name spells "boost" in lower case, unlike the C++ name, so it cannot be derived from
// the method name.
void NubraAndroidTesselImplementation::TestStartChartBoost(const SdkText& appId, const SdkText& appSignature) { CallNativeMethod("startChartboost", {Text(appId), Text(appSignature)}); }
void NubraAndroidTesselImplementation::EnablePushNotifications() { CallNativeMethod("enableNotifications"); }
void NubraAndroidTesselImplementation::DisablePushNotifications() { CallNativeMethod("disableNotification"); }
// Unlike the other clearing and resetting calls, this one passes the native answer back to the
// caller.
SdkText NubraAndroidTesselImplementation::clearLog() { return CallNativeMethod("clearLog"); }
SdkText NubraAndroidTesselImplementation::getLog() { return CallNativeMethod("getLog"); }
void NubraAndroidTesselImplementation::RequestDangerousPermission(const SdkText& permission, const SdkText& rationale, const SdkText& denyRationale) { CallNativeMethod("requestDangerousPermission", {Text(permission), Text(rationale), Text(denyRationale)}); }
void NubraAndroidTesselImplementation::SetProductionEnvironment() { CallNativeMethod("setProductionEnvironment"); }
void NubraAndroidTesselImplementation::SetStagingEnvironment() { CallNativeMethod("setStagingEnvironment"); }

// Makes no native call, so the flag is dropped; the parameter is unnamed because nothing reads it.
void NubraAndroidTesselImplementation::ClosedParentalGate(bool) {}
void NubraAndroidTesselImplementation::SetCustomBundleId(const SdkText&) {}

int64_t NubraAndroidTesselImplementation::GetLiveEventStartDate() {
    // The first name selects the native method and the second only labels ReadLong's error, so
    // both must change together. A result of 0 can also mean a missing or malformed answer, so
    // callers should not take it as a definite date.
    return ReadLong(CallNativeMethod("getLiveEventStartDate"), "getLiveEventStartDate");
}
int64_t NubraAndroidTesselImplementation::GetLiveEventEndDate() {
    return ReadLong(CallNativeMethod("getLiveEventEndDate"), "getLiveEventEndDate");
}

bool NubraAndroidTesselImplementation::IsLoggedIn() {
    SdkText answer = CallNativeMethod("isLoggedIn");
    if (!answer) return false;
    // flag holds a value whenever the text was understood, so !flag tests for a parse failure, not
    // for "logged out". A text read as false yields an engaged flag, logs nothing and returns
    // false; an unreadable text logs an error and also returns false.
    auto flag = nubra::ParseSdkBool(answer);
    if (!flag) eng::Log::Error(kSource, "NubraSDK-Tessel isLoggedIn answered with a text that is not a flag");
    return flag.value_or(false);
}

// Returns std::nullopt when there is no answer or its JSON cannot be read, so a successfully
// parsed list with no events remains distinguishable as an empty vector.
std::optional<std::vector<nubra::TieredEvent>> NubraAndroidTesselImplementation::GetAllTieredEvents() {
    SdkText answer = CallNativeMethod("getAllTieredEvents");
    if (!answer) return std::nullopt;
    // Logged before parsing, so the raw text is on record even when the JSON is then rejected.
    eng::Log::Info(kSource, *answer);
    std::vector<nubra::TieredEvent> events;
    // On failure the local vector is discarded, so a partly filled list never reaches the caller.
    if (!JsonHelper::TryGetObjectFromJson(answer, events)) return std::nullopt;
    return events;
}

// Works like GetAllTieredEvents for a single event: the id is forwarded unchecked, and both a
// missing answer and unreadable JSON end in std::nullopt, so only the log separates the two.
std::optional<nubra::TieredEventProgress> NubraAndroidTesselImplementation::GetTieredEventProgress(int tieredEventId) {
    SdkText answer = CallNativeMethod("getTieredEventProgress", {tieredEventId});
    if (!answer) return std::nullopt;
    eng::Log::Info(kSource, *answer);
    nubra::TieredEventProgress progress;
    if (!JsonHelper::TryGetObjectFromJson(answer, progress)) return std::nullopt;
    return progress;
}
