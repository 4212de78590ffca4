/*
 * Turns a native SDK message, given as a name and an optional text, into a log line and an event
 * raised on the shared Nubra instance. DispatchMessage looks the name up in a constant table, and
 * the row's kind picks the path: plain, text, flag and error rows are raised right there, JSON
 * rows go through RaiseRecord, and special rows through RaiseSpecial, which either raises the
 * event itself or calls a fire step. Where a record, flag or number is expected, parsing comes
 * before raising, so an unreadable payload reaches no handler. Where helpers of game or player
 * data are refreshed, that comes before the event. The handler lists are the only state changed
 * here directly, and ClearHandlers empties them.
 */
#include "services/NubraTesselImplementationBase.h"

#include <charconv>
#include <vector>

#include "app/AppServices.h"
#include "engine/core/Log.h"
#include "engine/data/JsonTree.h"
#include "services/JsonHelper.h"
#include "services/Nubra.h"

namespace {

constexpr const char* kSource = "NubraSDK";

// The setting is itself a callable that may be unset; the first test avoids calling an empty one,
// and unset counts as off.
bool DebugOn() {
    auto& f = AppServices::Get().debugMessagesActive;
    return f && f();
}

// Adds the common prefix, so callers pass only the rest of the line. With debugOnly set, the line
// is dropped unless DebugOn() holds at that moment.
void Info(const std::string& line, bool debugOnly) {
    if (!debugOnly || DebugOn()) eng::Log::Info(kSource, "NubraSDK-Tessel " + line);
}

// Absent and empty texts both come out as an empty string, so use this for showing or parsing, not
// where the difference matters.
std::string Shown(const SdkText& t) { return t ? *t : std::string(); }

// Reads a text into a tree; use the tree only when this returns true. Success means valid JSON,
// not an object: "[]" passes, which is why callers test is_object() before looking up keys.
bool ParseTree(const SdkText& text, eng::Json::Tree& tree) {
    if (!text) {
        eng::Log::Warn(kSource, "NubraSDK-Tessel empty JSON payload dropped");
        return false;
    }
    std::string error;
    if (!eng::Json::Parse(*text, tree, &error)) {
        eng::Log::Warnf(kSource, "NubraSDK-Tessel bad JSON payload dropped: {}", error);
        return false;
    }
    return true;
}

// A missing key and a value of another type both give nullopt, so {"socialId": 5} reads the same
// as {}.
SdkText OptStr(const eng::Json::Tree& o, const char* key) {
    auto it = o.find(key);
    if (it != o.end() && it->is_string()) return it->get<std::string>();
    return std::nullopt;
}
// Chooses the branch in DispatchMessage. None ignores the payload, Text hands it on unparsed,
// Error and Bool parse it there, Json goes to RaiseRecord and Special to RaiseSpecial.
enum class Kind { None, Text, Json, Error, Bool, Special };

struct Row {
    const char* message;
    Kind kind;
    // Key into the named event maps for None, Text and Error rows. The other kinds raise events
    // that their own code picks, so changing this field does not redirect them.
    const char* event;
    const char* log;  // nullptr: no line; text is appended for payload kinds
    bool debugOnly;
    bool secret;  // payload may hold tokens or personal ids
    // DispatchMessage acts on this for None rows only, and only on 1 and 2. The step for 3 is
    // called by RaiseRecord itself, because it has to wait for the parse.
    int refresh;  // 0 none, 1 game data before, 2 player data before, 3 player data after parsing
};

// Built on the first call and constant afterwards, so pointers to rows stay valid. Names are
// compared exactly, case included: "UserDatalockError" needs its small l. A new Json or Special
// row also needs a branch in RaiseRecord or RaiseSpecial; without one the message counts as
// handled but raises nothing.
const std::vector<Row>& Rows() {
    static const std::vector<Row> rows = {
        {"AdStart", Kind::Special, "OnAdStarted", nullptr, true, false, 0},
        {"AdFinished", Kind::Special, "OnAdFinished", nullptr, true, false, 0},
        {"AdAvailable", Kind::Special, "OnAdAvailable", nullptr, true, false, 0},
        {"AdNotAvailable", Kind::Special, "OnAdNotAvailable", nullptr, true, false, 0},
        {"OpenParentalGate", Kind::None, "OnOpenParentalGate", "OpenParentalGate", false, false, 0},
        {"ConfigUpdated", Kind::Special, "OnConfigUpdated", nullptr, false, false, 0},
        {"ConfigError", Kind::Special, "OnConfigError", "Config Error with message: ", false, false, 0},
        {"OnResponseReceived", Kind::Special, "OnResponseReceived", nullptr, false, true, 0},
        {"NubraGameDataAvailable", Kind::None, "OnNubraGameDataAvailable", nullptr, false, false, 1},
        {"NubraGameDataError", Kind::Error, "OnNubraGameDataError", "Nubra Game Data error with reason = ", false, false, 0},
        {"PlayerDataUpdated", Kind::Json, "OnPlayerDataUpdated", "Player Data has been updated with data: ", false, false, 3},
        {"PlayerDataEmptyGacha", Kind::None, "OnPlayerDataEmptyGacha", "Received nothing from gacha box!", false, false, 0},
        {"GameStateUpdated", Kind::Text, "OnGameStateUpdated", "Game State Data updated, access = ", false, false, 0},
        {"OtherUsersGameStateLoaded", Kind::Json, "OnOtherUsersGameStateDataLoaded", "Other users game state data loaded, message = ", false, true, 0},
        {"SplashScreenOpen", Kind::None, "OnSplashScreenOpen", "Web open", false, false, 0},
        {"SplashScreenNotAvailable", Kind::None, "OnSplashScreenNotAvailable", "splash screen not available", false, false, 0},
        {"SplashScreenClosed", Kind::None, "OnSplashScreenClosed", "Web closed", false, false, 0},
        {"SplashScreenOpenShop", Kind::None, "OnSplashScreenOpenShop", "Open Game Shop", false, false, 0},
        {"SplashScreenData", Kind::Text, "OnSplashScreenData", "Splash Screen Data: ", false, false, 0},
        {"SplashScreenError", Kind::Error, "OnSplashScreenError", "Web Error with reason = ", false, false, 0},
        {"DailyBonusOpen", Kind::None, "OnDailyBonusOpen", "Web open", false, false, 0},
        {"DailyBonusNotAvailable", Kind::None, "OnDailyBonusNotAvailable", "Daily bonus not available", false, false, 0},
        {"DailyBonusClosed", Kind::None, "OnDailyBonusClosed", "Web closed", false, false, 0},
        {"DailyBonusReward", Kind::Text, "OnDailyBonusReward", "Received reward = ", false, false, 0},
        {"DailyBonusError", Kind::Error, "OnDailyBonusError", "Web Error with reason = ", false, false, 0},
        {"RewardTokenReceived", Kind::Json, "OnRewardTokenReceived", "Received reward = ", false, true, 0},
        {"RewardTokenClaimed", Kind::Json, "OnRewardTokenClaimed", "Claimed reward = ", false, true, 0},
        {"RewardTokenClaimFailed", Kind::Json, "OnRewardTokenClaimFailed", "Claim failed for = ", false, true, 0},
        {"ImageLoadSuccess", Kind::Special, "OnImageLoadSuccess", "fireImageLoadSuccess ", false, false, 0},
        {"ImageLoadFailed", Kind::Special, "OnImageLoadFailed", "fireImageLoadFailed error: ", false, false, 0},
        {"ImagePreloadingCompleted", Kind::Special, "OnImagePreloadingCompleted", "fireImagePreloadingCompleted", false, false, 0},
        {"IAPRequestPurchase", Kind::Text, "OnIAPRequestPurchase", "fireIAPRequestPurchase with sku: ", true, false, 0},
        {"ServerTimeRequestSuccess", Kind::Special, "OnServerTimeRequestSuccess", "fireServerTimeRequestSuccess with data: ", false, false, 0},
        {"ServerTimeRequestFailed", Kind::Error, "OnServerTimeRequestFailed", "fireServerTimeRequestFailed with data: ", false, false, 0},
        {"LiveEventAvailable", Kind::None, "OnLiveEventAvailable", "fireLiveEventAvailable", false, false, 0},
        {"LiveEventStageOpen", Kind::None, "OnLiveEventStageOpen", "fireLiveEventStageOpen", false, false, 0},
        {"LiveEventStageClosed", Kind::None, "OnLiveEventStageClosed", "fireLiveEventStageClosed", false, false, 0},
        {"LiveEventNotAvailable", Kind::None, "OnLiveEventNotAvailable", "fireLiveEventNotAvailable", false, false, 0},
        {"LiveEventError", Kind::Error, "OnLiveEventError", "fireLiveEventError with data: ", false, false, 0},
        {"LiveEventReward", Kind::Text, "OnLiveEventReward", "Received reward = ", false, false, 0},
        {"LiveEventUsedExternalItems", Kind::Text, "OnLiveEventUsedExternalItems", "Used items = ", false, false, 0},
        {"LiveEventMetRequirements", Kind::Bool, "OnLiveEventMetRequirements", "LiveEventMetRequirements with data = ", false, false, 0},
        {"LiveEventCompleted", Kind::None, "OnLiveEventCompleted", "fireLiveEventCompleted", false, false, 0},
        {"LoginSuccessful", Kind::Special, "OnLoginSuccessful", "fireLoginSuccessful with message: ", false, true, 0},
        {"LoginFailed", Kind::Error, "OnLoginFailed", "fireLoginFailed with data: ", false, false, 0},
        {"RequestLogin", Kind::None, "OnRequestLogin", "fireRequestLogin", false, false, 0},
        {"LogoutSuccessful", Kind::None, "OnLogoutSuccessful", "fireLogoutSuccessful", false, false, 0},
        {"LogoutFailed", Kind::Error, "OnLogoutFailed", "fireLogoutFailed with data: ", false, false, 0},
        {"AuthenticationError", Kind::Error, "OnAuthenticationError", "fireAuthenticationError with data: ", false, false, 0},
        {"UserDataMergeConflict", Kind::Json, "OnUserDataMergeConflict", "fireUserDataMergeConflict", false, true, 0},
        {"UserDataMergeSuccessful", Kind::None, "OnUserDataMergeSuccessful", "fireUserDataMergeSuccessful", false, false, 2},
        {"UserDataMergeFailed", Kind::Json, "OnUserDataMergeFailed", "fireUserDataMergeFailed", false, true, 0},
        {"UserDataHandleMerge", Kind::Text, "OnUserDataHandleMerge", "fireUserDataHandleMerge", false, false, 0},
        {"UserDataSyncError", Kind::None, "OnUserDataSyncError", "fireUserDataSyncError", false, false, 0},
        {"UserDatalockError", Kind::None, "OnUserDataLockError", "fireUserDataLockError", false, false, 0},
        {"UserDataError", Kind::Error, "OnUserDataError", "fireUserDataError with data: ", false, false, 0},
        {"UserDataAvailable", Kind::None, "OnUserDataAvailable", nullptr, false, false, 2},
        {"PrivacyPolicyStatus", Kind::Special, "OnPrivacyPolicyStatus", nullptr, false, false, 0},
        {"PackagesAvailable", Kind::Special, "OnPackagesAvailable", "firePackagesAvailable", false, false, 0},
        {"PackagesNotAvailable", Kind::Special, "OnPackagesNotAvailable", "firePackagesNotAvailable", false, false, 0},
        {"PromotionsAvailable", Kind::Special, "OnPromotionsAvailable", nullptr, false, false, 1},
        {"PromotionsNotAvailable", Kind::Special, "OnPromotionsNotAvailable", "firePromotionsNotAvailable", false, false, 0},
        {"PromotionAmountBought", Kind::Special, "OnPromotionAmountBought", "firePromotionAmountBought with data: ", false, false, 0},
        {"TieredEventsAvailable", Kind::None, "OnTieredEventsAvailable", "fireTieredEventsAvailable", false, false, 0},
        {"TieredEventsNotAvailable", Kind::None, "OnTieredEventsNotAvailable", "fireTieredEventsNotAvailable", false, false, 0},
        {"TieredEventUpdated", Kind::Json, "OnTieredEventUpdated", "fireTieredEventUpdated with data = ", false, false, 0},
        {"TieredEventProgressOpen", Kind::None, "OnTieredEventProgressOpen", "fireTieredEventStageOpen", false, false, 0},
        {"TieredEventProgressClosed", Kind::None, "OnTieredEventProgressClosed", "fireTieredEventStageClosed", false, false, 0},
        {"TieredEventsError", Kind::Error, "OnTieredEventsError", "Tiered Events Error with reason = ", false, false, 0},
        {"PermissionResponse", Kind::Json, "OnPermissionResponse", "Permission response with message: ", false, false, 0},
    };
    return rows;
}

// Writes the row's line, or nothing when the row has no log text. The payload is appended only if
// withText is set, and for secret rows only its length: a 42-character RewardTokenReceived gives
// "Received reward = <42 chars withheld>".
void LogRow(const Row& r, const SdkText& text, bool withText) {
    if (!r.log) return;
    std::string line = r.log;
    if (withText) line += r.secret ? NubraTesselImplementationBase::Redacted(text) : Shown(text);
    Info(line, r.debugOnly);
}

// Takes the codes of Row::refresh. A helper that does not exist yet is skipped, and 0 does
// nothing.
void Refresh(int which) {
    // The helpers of game and player data re-read the SDK before the game hears of the change.
    if (which == 1 && Nubra::GameData()) Nubra::GameData()->NubraGameDataHandler();
    if (which == 2 && Nubra::PlayerData()) Nubra::PlayerData()->UpdatePlayerData();
    if (which == 3 && Nubra::PlayerData()) Nubra::PlayerData()->PlayerDataUpdatedHandler();
}

// The result says that the message is known, not that an event was raised, so dropped payloads
// return true as well. Only the server time and login branches log through the row here; the
// others leave logging to the step they call or warn about a bad text.
bool RaiseSpecial(const Row& r, const SdkText& text) {
    auto& sdk = Nubra::Instance();
    // Copied into a string so that == compares characters; on the raw const char* it would compare
    // addresses.
    std::string m = r.message;
    if (m == "AdStart") NubraTesselImplementationBase::fireAdStartedEvent();
    else if (m == "AdFinished") NubraTesselImplementationBase::fireAdFinishedEvent(text);
    else if (m == "AdAvailable") NubraTesselImplementationBase::fireAdAvailableEvent(text);
    else if (m == "AdNotAvailable") NubraTesselImplementationBase::fireAdNotAvailableEvent(text);
    else if (m == "PrivacyPolicyStatus") {
        // A text that is no flag is neither acceptance nor refusal: the step is skipped, so there
        // is no SDK init and no event, instead of a guessed default.
        auto b = ParseSdkBool(text);
        if (!b) {
            eng::Log::Warnf(kSource, "NubraSDK-Tessel PrivacyPolicyStatus with a text that is not a flag: {}", Shown(text));
            return true;
        }
        NubraTesselImplementationBase::firePrivacyPolicyStatus(*b);
    } else if (m == "ServerTimeRequestSuccess") {
        // Logged before parsing, so a bad value can still be seen in the log; the warning below
        // does not repeat it.
        LogRow(r, text, true);
        std::string t = Shown(text);
        long long v = 0;
        // from_chars stops at the first character that does not fit, so the end pointer must be
        // checked too: "12ab" yields 12 without an error but leaves p at 'a'. Leading blanks or a
        // plus sign fail, and a number too large for long long sets ec.
        auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
        if (t.empty() || ec != std::errc() || p != t.data() + t.size()) {
            eng::Log::Warn(kSource, "NubraSDK-Tessel server time is not a decimal integer");
            return true;
        }
        sdk.OnServerTimeRequestSuccess.Invoke(v);
    } else if (m == "LoginSuccessful") {
        LogRow(r, text, true);
        eng::Json::Tree o;
        // The order matters: is_object() is asked only of a tree that was really parsed. ParseTree
        // has already warned about absent or malformed text.
        if (!ParseTree(text, o) || !o.is_object()) return true;
        auto rd = o.find("resetData");
        auto ig = o.find("isGuest");
        // Both flags are required and must be JSON booleans; "true" in quotes or 1 drops the
        // login. The social fields are optional and go out as nullopt when missing.
        if (rd == o.end() || !rd->is_boolean() || ig == o.end() || !ig->is_boolean()) {
            eng::Log::Warn(kSource, "NubraSDK-Tessel LoginSuccessful without resetData or isGuest dropped");
            return true;
        }
        sdk.OnLoginSuccessful.Invoke(rd->get<bool>(), OptStr(o, "socialProvider"), OptStr(o, "socialId"),
                                     ig->get<bool>());
    } else if (m == "PromotionAmountBought") NubraTesselImplementationBase::firePromotionAmountBought(text);
    else if (m == "OnResponseReceived") NubraTesselImplementationBase::OnResponseReceived(text);
    else if (m == "ImageLoadSuccess") NubraTesselImplementationBase::fireImageLoadSuccess(text);
    else if (m == "ImageLoadFailed") NubraTesselImplementationBase::fireImageLoadFailed(text);
    else if (m == "ImagePreloadingCompleted") NubraTesselImplementationBase::fireImagePreloadingCompleted();
    else if (m == "ConfigUpdated") NubraTesselImplementationBase::fireConfigUpdatedEvent();
    else if (m == "ConfigError") NubraTesselImplementationBase::fireConfigError(text);
    else if (m == "PackagesAvailable") NubraTesselImplementationBase::firePackagesAvailable();
    else if (m == "PackagesNotAvailable") NubraTesselImplementationBase::firePackagesNotAvailable();
    else if (m == "PromotionsAvailable") NubraTesselImplementationBase::firePromotionsAvailable();
    else if (m == "PromotionsNotAvailable") NubraTesselImplementationBase::firePromotionsNotAvailable();
    return true;
}

// The JSON rows: the payload read into its record, then the event with the record's parts.
void RaiseRecord(const Row& r, const SdkText& text) {
    // The branches below have to match the Json rows of the table. A name without a branch falls
    // through, already logged by DispatchMessage but with no event.
    auto& sdk = Nubra::Instance();
    std::string m = r.message;
    if (m == "PlayerDataUpdated") {
        nubra::PlayerDataUpdatedData d;
        // Leaving here keeps a bad payload from triggering the player data refresh as well as the
        // event.
        if (!JsonHelper::TryGetObjectFromJson(text, d)) return;
        // Must stay between the parse and the Invoke: handlers may read the player data helper,
        // which should have handled the update by then.
        Refresh(3);
        // The record is a local passed by reference, as in the branches below, so a handler that
        // wants to keep it must copy it.
        sdk.OnPlayerDataUpdated.Invoke(d.reason, d);
    } else if (m == "OtherUsersGameStateLoaded") {
        nubra::OtherUsersGameStateData d;
        if (JsonHelper::TryGetObjectFromJson(text, d)) sdk.OnOtherUsersGameStateDataLoaded.Invoke(d);
    } else if (m == "RewardTokenReceived" || m == "RewardTokenClaimed" || m == "RewardTokenClaimFailed") {
        nubra::RewardResponse d;
        // Three messages share this record but pass on different parts: a received token carries
        // token, reward and type, a claimed one drops the token, and a failed claim gives only
        // type and error.
        if (!JsonHelper::TryGetObjectFromJson(text, d)) return;
        if (m == "RewardTokenReceived") sdk.OnRewardTokenReceived.Invoke(d.token, d.reward, d.rewardType);
        else if (m == "RewardTokenClaimed") sdk.OnRewardTokenClaimed.Invoke(d.reward, d.rewardType);
        else sdk.OnRewardTokenClaimFailed.Invoke(d.rewardType, d.error);
    } else if (m == "TieredEventUpdated") {
        nubra::TieredEventProgress d;
        if (JsonHelper::TryGetObjectFromJson(text, d)) sdk.OnTieredEventUpdated.Invoke(d);
    } else if (m == "UserDataMergeConflict") {
        nubra::MergeConflict d;
        if (JsonHelper::TryGetObjectFromJson(text, d)) sdk.OnUserDataMergeConflict.Invoke(d.localData, d.remoteData);
    } else if (m == "UserDataMergeFailed") {
        // Read as a tree because each field may be missing on its own: {"mergeType":"x"} still
        // raises the event, with nullopt for mergeData and "x" for mergeType.
        eng::Json::Tree o;
        if (!ParseTree(text, o)) return;
        // Valid JSON need not be an object; an array or a bare number gets past ParseTree and has
        // to be stopped before the key lookups.
        if (!o.is_object()) {
            eng::Log::Warn(kSource, "NubraSDK-Tessel UserDataMergeFailed payload is not an object; dropped");
            return;
        }
        sdk.OnUserDataMergeFailed.Invoke(OptStr(o, "mergeData"), OptStr(o, "mergeType"));
    } else if (m == "PermissionResponse") {
        nubra::PermissionResponseObject d;
        if (JsonHelper::TryGetObjectFromJson(text, d)) sdk.OnPermissionResponse.Invoke(d);
    }
}

}  // namespace

// The typed events are listed by hand, so a new event member must be added here or its handlers
// will survive the call.
void NubraTesselImplementationBase::ClearHandlers() {
    OnAdAvailable.Clear();
    OnAdNotAvailable.Clear();
    OnAdStarted.Clear();
    OnAdFinished.Clear();
    OnPrivacyPolicyStatus.Clear();
    OnLiveEventMetRequirements.Clear();
    OnServerTimeRequestSuccess.Clear();
    OnLoginSuccessful.Clear();
    OnPromotionAmountBought.Clear();
    OnReward.Clear();
    OnImageLoadSuccess.Clear();
    OnImageLoadFailed.Clear();
    OnImageLoaded.Clear();
    OnPlayerDataUpdated.Clear();
    OnOtherUsersGameStateDataLoaded.Clear();
    OnRewardTokenReceived.Clear();
    OnRewardTokenClaimed.Clear();
    OnRewardTokenClaimFailed.Clear();
    OnTieredEventUpdated.Clear();
    OnUserDataMergeConflict.Clear();
    OnUserDataMergeFailed.Clear();
    OnPermissionResponse.Clear();
    // Unlike the members above, these maps lose the event objects themselves. References obtained
    // earlier from NoPayloadEvent, TextEvent or ErrorEvent dangle afterwards and must be fetched
    // again, and a call from inside a handler of such an event would destroy the event while its
    // Invoke is still running.
    plain_.clear();
    text_.clear();
    error_.clear();
}

std::string NubraTesselImplementationBase::Redacted(const SdkText& text) {
    if (!text) return "<none>";
    return "<" + std::to_string(text->size()) + " chars withheld>";
}

// Used by DispatchMessage for the Error rows; read out only after a true result.
bool ParseErrorMessage(const SdkText& text, NubraErrorMessage& out) {
    return JsonHelper::TryGetObjectFromJson(text, out);
}

bool ParseAdFinished(const SdkText& text, NubraAdFinishedResponse& out) {
    return JsonHelper::TryGetObjectFromJson(text, out);
}

// An unrecognised type does not stop the event: it is logged and handlers receive Unknown, so they
// must cope with that value. An absent text is parsed as an empty string.
void NubraTesselImplementationBase::fireAdAvailableEvent(const SdkText& text) {
    Info("Ad " + Shown(text) + " ready!", true);
    enumAdType t = ParseAdType(Shown(text));
    // This line does not depend on the debug setting, unlike the one above, so an unknown type
    // shows up in normal logs too.
    if (t == enumAdType::Unknown)
        eng::Log::Info(kSource, "NubraSDK-Tessel AdAvailable event fired but type is unknown. Type: " + Shown(text));
    Nubra::Instance().OnAdAvailable.Invoke(t);
}

// Follows the same path as fireAdAvailableEvent, including raising the event with Unknown.
void NubraTesselImplementationBase::fireAdNotAvailableEvent(const SdkText& text) {
    Info("Ad " + Shown(text) + " is not available", true);
    enumAdType t = ParseAdType(Shown(text));
    if (t == enumAdType::Unknown)
        eng::Log::Info(kSource, "NubraSDK-Tessel AdNotAvailable event fired but type is unknown. Type: " + Shown(text));
    Nubra::Instance().OnAdNotAvailable.Invoke(t);
}

void NubraTesselImplementationBase::fireAdStartedEvent() {
    Info("Ad started", true);
    Nubra::Instance().OnAdStarted.Invoke();
}

// Logs the raw response first, then parses it; handlers are called only with a record that was
// read successfully.
void NubraTesselImplementationBase::fireAdFinishedEvent(const SdkText& text) {
    Info("Ad finished! Response = " + Shown(text), true);
    NubraAdFinishedResponse r;
    if (!ParseAdFinished(text, r)) return;
    Nubra::Instance().OnAdFinished.Invoke(r);
}

// On refusal only the event goes out. On acceptance the SDK is initialised first, so handlers run
// after NubraInit has been called. Nothing here guards against repeats: each accepted status calls
// NubraInit again.
void NubraTesselImplementationBase::firePrivacyPolicyStatus(bool accepted) {
    Info("firePrivacyPolicyStatus", false);
    // The argument is withPrivacyPolicy, the inverse of the consent screen setting: with
    // UseTesselConsentScreen true, this calls NubraInit(false).
    if (accepted) Nubra::Instance().NubraInit(!Nubra::UseTesselConsentScreen);
    Nubra::Instance().OnPrivacyPolicyStatus.Invoke(accepted);
}

// False means only that the name is not in the table. A known message whose payload was dropped
// still returns true, so the caller cannot learn from the result whether handlers ran.
bool NubraTesselImplementationBase::DispatchMessage(const std::string& message, const SdkText& text) {
    const Row* row = nullptr;
    for (const auto& r : Rows())
        if (message == r.message) {
            row = &r;
            break;
        }
    if (!row) return false;
    auto& sdk = Nubra::Instance();
    switch (row->kind) {
        case Kind::Special: return RaiseSpecial(*row, text);
        case Kind::None:
            // A None row ignores any payload that came along; it is neither logged nor passed on.
            LogRow(*row, text, false);
            if (row->refresh == 1 || row->refresh == 2) Refresh(row->refresh);
            // The lookup creates an empty event the first time a name is used, so raising one that
            // nobody subscribed to is harmless, but a misspelt event name goes unnoticed too.
            sdk.NoPayloadEvent(row->event).Invoke();
            return true;
        case Kind::Text:
            LogRow(*row, text, true);
            // The text goes out as it came; an absent one reaches handlers as nullopt, not as an
            // empty string.
            sdk.TextEvent(row->event).Invoke(text);
            return true;
        case Kind::Bool: {
            // The event raised below is fixed, not taken from the row, so a second Bool row would
            // raise OnLiveEventMetRequirements as well.
            auto b = ParseSdkBool(text);
            if (!b) {
                eng::Log::Warnf(kSource, "NubraSDK-Tessel {} with a text that is not a flag dropped", message);
                return true;
            }
            // Logs the parsed value instead of the raw text, as in "LiveEventMetRequirements with
            // data = True". It bypasses LogRow and its null test, so a Bool row must have a log
            // text.
            Info(std::string(row->log) + (*b ? "True" : "False"), row->debugOnly);
            sdk.OnLiveEventMetRequirements.Invoke(*b);
            return true;
        }
        case Kind::Error: {
            // Logged before the parse, so the reason text is on record even if it cannot be read
            // as an error record and no event follows.
            LogRow(*row, text, true);
            NubraErrorMessage e;
            if (!ParseErrorMessage(text, e)) return true;
            sdk.ErrorEvent(row->event).Invoke(e);
            return true;
        }
        case Kind::Json:
            LogRow(*row, text, true);
            // RaiseRecord drops unreadable payloads itself and reports nothing back, hence the
            // unconditional true.
            RaiseRecord(*row, text);
            return true;
    }
    // Each kind returns inside the switch; this covers the path the compiler would otherwise see
    // as ending without a value.
    return true;
}

// Copied from the table once, on the first call, and in row order, so the list cannot drift from
// what DispatchMessage accepts. The returned reference stays valid for later use.
const std::vector<std::string>& NubraTesselImplementationBase::MessageNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const auto& r : Rows()) n.push_back(r.message);
        return n;
    }();
    return names;
}
