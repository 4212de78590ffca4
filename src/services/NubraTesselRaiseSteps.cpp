/*
 * Raises SDK messages from C++ by passing a message name and an optional text to DispatchMessage.
 * Methods for messages without content pass std::nullopt, those with content forward the caller's
 * text untouched, and one converts a bool to text first. Nothing is parsed, stored or returned
 * here, so whatever a message causes happens behind DispatchMessage. The name strings are the only
 * link to that handling, and the compiler does not check them, so a changed literal would still
 * build.
 */
#include "services/NubraTesselImplementationBase.h"

// Each named raise step is the message of the same name, so a caller on the main thread (a test, an
// editor stand-in) goes through exactly the parsing, logging and refresh the native message gets.
void NubraTesselImplementationBase::fireNubraGameDataAvailable() {
    DispatchMessage("NubraGameDataAvailable", std::nullopt);
}
// The text may itself be missing; it is then forwarded as std::nullopt, the same payload that the
// methods without a parameter send.
void NubraTesselImplementationBase::fireNubraGameDataError(const SdkText& text) {
    DispatchMessage("NubraGameDataError", text);
}
// The update travels as raw text, so a caller has to supply it in the form the native message
// would carry, not as a parsed object.
void NubraTesselImplementationBase::firePlayerDataUpdated(const SdkText& text) {
    DispatchMessage("PlayerDataUpdated", text);
}
void NubraTesselImplementationBase::firePlayerDataEmptyGacha() {
    DispatchMessage("PlayerDataEmptyGacha", std::nullopt);
}
void NubraTesselImplementationBase::fireGameStateUpdated(const SdkText& text) {
    DispatchMessage("GameStateUpdated", text);
}
// A separate message from GameStateUpdated, so other users' states are not mixed with an update of
// the player's own.
void NubraTesselImplementationBase::fireOtherUsersGameStateLoaded(const SdkText& text) {
    DispatchMessage("OtherUsersGameStateLoaded", text);
}
void NubraTesselImplementationBase::fireSplashScreenOpen() { DispatchMessage("SplashScreenOpen", std::nullopt); }
void NubraTesselImplementationBase::fireSplashScreenNotAvailable() {
    DispatchMessage("SplashScreenNotAvailable", std::nullopt);
}
void NubraTesselImplementationBase::fireSplashScreenClosed() { DispatchMessage("SplashScreenClosed", std::nullopt); }
// Opening the shop is a message of its own and does not also raise SplashScreenClosed; a caller
// that wants both must make both calls, in the order it needs.
void NubraTesselImplementationBase::fireSplashScreenOpenShop() {
    DispatchMessage("SplashScreenOpenShop", std::nullopt);
}
// The only splash screen step besides the error one that carries text; the open, closed and not
// available steps send no payload.
void NubraTesselImplementationBase::fireSplashScreenData(const SdkText& text) {
    DispatchMessage("SplashScreenData", text);
}
void NubraTesselImplementationBase::fireSplashScreenError(const SdkText& text) {
    DispatchMessage("SplashScreenError", text);
}
void NubraTesselImplementationBase::fireDailyBonusOpen() { DispatchMessage("DailyBonusOpen", std::nullopt); }
void NubraTesselImplementationBase::fireDailyBonusNotAvailable() {
    DispatchMessage("DailyBonusNotAvailable", std::nullopt);
}
void NubraTesselImplementationBase::fireDailyBonusClosed() { DispatchMessage("DailyBonusClosed", std::nullopt); }
// The reward text is not checked here, so an empty string is still dispatched as a present payload
// and not turned into std::nullopt.
void NubraTesselImplementationBase::fireDailyBonusReward(const SdkText& text) {
    DispatchMessage("DailyBonusReward", text);
}
void NubraTesselImplementationBase::fireDailyBonusError(const SdkText& text) {
    DispatchMessage("DailyBonusError", text);
}
void NubraTesselImplementationBase::fireRewardTokenReceived(const SdkText& text) {
    DispatchMessage("RewardTokenReceived", text);
}
void NubraTesselImplementationBase::fireRewardTokenClaimed(const SdkText& text) {
    DispatchMessage("RewardTokenClaimed", text);
}
// Claim success and failure are two message names, not one message with a status, so the outcome
// is chosen by which method is called.
void NubraTesselImplementationBase::fireRewardTokenClaimFailed(const SdkText& text) {
    DispatchMessage("RewardTokenClaimFailed", text);
}
void NubraTesselImplementationBase::fireIAPRequestPurchase(const SdkText& text) {
    DispatchMessage("IAPRequestPurchase", text);
}
// The time is passed as text and not converted to a number here, so a malformed value is not
// noticed until after the dispatch.
void NubraTesselImplementationBase::fireServerTimeRequestSuccess(const SdkText& text) {
    DispatchMessage("ServerTimeRequestSuccess", text);
}
void NubraTesselImplementationBase::fireServerTimeRequestFailed(const SdkText& text) {
    DispatchMessage("ServerTimeRequestFailed", text);
}
void NubraTesselImplementationBase::fireLiveEventAvailable() { DispatchMessage("LiveEventAvailable", std::nullopt); }
void NubraTesselImplementationBase::fireLiveEventStageOpen() { DispatchMessage("LiveEventStageOpen", std::nullopt); }
void NubraTesselImplementationBase::fireLiveEventStageClosed() {
    DispatchMessage("LiveEventStageClosed", std::nullopt);
}
// Carries no reason; a failure that has details to report goes through fireLiveEventError, which
// takes a text.
void NubraTesselImplementationBase::fireLiveEventNotAvailable() {
    DispatchMessage("LiveEventNotAvailable", std::nullopt);
}
void NubraTesselImplementationBase::fireLiveEventError(const SdkText& text) { DispatchMessage("LiveEventError", text); }
void NubraTesselImplementationBase::fireLiveEventReward(const SdkText& text) {
    DispatchMessage("LiveEventReward", text);
}
void NubraTesselImplementationBase::fireLiveEventUsedExternalItems(const SdkText& text) {
    DispatchMessage("LiveEventUsedExternalItems", text);
}
// Messages carry only text, so the flag is spelled out as "true" or "false". A value of false
// therefore arrives as the text "false", which stays distinct from a message with no payload.
void NubraTesselImplementationBase::fireLiveEventMetRequirements(bool value) {
    DispatchMessage("LiveEventMetRequirements", std::string(value ? "true" : "false"));
}
void NubraTesselImplementationBase::fireLiveEventCompleted() { DispatchMessage("LiveEventCompleted", std::nullopt); }
void NubraTesselImplementationBase::fireLoginSuccessful(const SdkText& text) {
    DispatchMessage("LoginSuccessful", text);
}
void NubraTesselImplementationBase::fireLoginFailed(const SdkText& text) { DispatchMessage("LoginFailed", text); }
void NubraTesselImplementationBase::fireRequestLogin() { DispatchMessage("RequestLogin", std::nullopt); }
// Logging out successfully sends no text, whereas LoginSuccessful does; both failure messages
// carry one.
void NubraTesselImplementationBase::fireLogoutSuccessful() { DispatchMessage("LogoutSuccessful", std::nullopt); }
void NubraTesselImplementationBase::fireLogoutFailed(const SdkText& text) { DispatchMessage("LogoutFailed", text); }
void NubraTesselImplementationBase::fireAuthenticationError(const SdkText& text) {
    DispatchMessage("AuthenticationError", text);
}
// A conflict carries text, as do a failed merge and a merge to be handled, while a successful
// merge sends none.
void NubraTesselImplementationBase::fireUserDataMergeConflict(const SdkText& text) {
    DispatchMessage("UserDataMergeConflict", text);
}
void NubraTesselImplementationBase::fireUserDataMergeSuccessful() {
    DispatchMessage("UserDataMergeSuccessful", std::nullopt);
}
void NubraTesselImplementationBase::fireUserDataMergeFailed(const SdkText& text) {
    DispatchMessage("UserDataMergeFailed", text);
}
void NubraTesselImplementationBase::fireUserDataHandleMerge(const SdkText& text) {
    DispatchMessage("UserDataHandleMerge", text);
}
// Takes no text despite being an error; UserDataError is the one to use when there is a
// description to pass on.
void NubraTesselImplementationBase::fireUserDataSyncError() { DispatchMessage("UserDataSyncError", std::nullopt); }
void NubraTesselImplementationBase::fireUserDataLockError() { DispatchMessage("UserDatalockError", std::nullopt); }
void NubraTesselImplementationBase::fireUserDataError(const SdkText& text) { DispatchMessage("UserDataError", text); }
void NubraTesselImplementationBase::fireUserDataAvailable() { DispatchMessage("UserDataAvailable", std::nullopt); }
void NubraTesselImplementationBase::fireTieredEventsAvailable() {
    DispatchMessage("TieredEventsAvailable", std::nullopt);
}
void NubraTesselImplementationBase::fireTieredEventsNotAvailable() {
    DispatchMessage("TieredEventsNotAvailable", std::nullopt);
}
// Carries text, unlike TieredEventsAvailable, which only announces availability and brings no
// event data with it.
void NubraTesselImplementationBase::fireTieredEventUpdated(const SdkText& text) {
    DispatchMessage("TieredEventUpdated", text);
}
// Open and closed are independent calls. No state here pairs them, so a caller simulating the
// screen must raise them in order itself.
void NubraTesselImplementationBase::fireTieredEventProgressOpen() {
    DispatchMessage("TieredEventProgressOpen", std::nullopt);
}
void NubraTesselImplementationBase::fireTieredEventProgressClosed() {
    DispatchMessage("TieredEventProgressClosed", std::nullopt);
}
void NubraTesselImplementationBase::fireTieredEventsError(const SdkText& text) {
    DispatchMessage("TieredEventsError", text);
}
// Grant and denial share this one message, so the answer has to be expressed in the text, which is
// forwarded without being interpreted.
void NubraTesselImplementationBase::firePermissionResponse(const SdkText& text) {
    DispatchMessage("PermissionResponse", text);
}
