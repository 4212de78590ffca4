/*
 * Turns things that happen in the game into reports for two receivers. The app-analytics client is
 * reached through LogCustomAnalyticsEvent, which takes its own parameter list. The engine service
 * is reached through SendCustom and SendStandard, which send one shared static dictionary. That
 * dictionary keeps its entries after a send, so it has to be refilled or cleared before the next
 * one. Some operations report to both receivers and some to just one. Empty text becomes "None" on
 * the client path but stays empty on the engine path.
 */
#include "services/VLEvents.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "services/CrashReporterEvents.h"

using platform::AnalyticsParameter;
using platform::AppAnalyticsClient;
using platform::EngineAnalytics;

namespace {

// Float to int with the cast's truncation, but bounded: a NaN or out-of-range value must not be
// undefined behaviour in a report.
int BoundedInt(double value) {
    // Tested before the clamp because comparisons with NaN are false, so std::clamp would hand it
    // through to the cast.
    if (std::isnan(value)) return 0;
    // A double holds both int limits exactly, so a clamped value fits the cast: 3e9 becomes
    // 2147483647, and the infinities end at the limits too.
    constexpr double lo = std::numeric_limits<int>::min();
    constexpr double hi = std::numeric_limits<int>::max();
    return static_cast<int>(std::clamp(value, lo, hi));
}

// The explicit cast matters where long long and std::int64_t are different types: the constructor
// is then still given the fixed 64-bit type.
AnalyticsParameter IntParameter(const char* name, long long value) {
    return AnalyticsParameter(name, static_cast<std::int64_t>(value));
}

// Used by the quit, complete and failed reports, which get no mode from their caller. With the
// hook unset the answer is Normal, which GetEventLevelName turns into "Level N".
AppGameMode CurrentGameMode() {
    const auto& hook = AppServices::Get().gameMode;
    return hook ? hook() : AppGameMode::Normal;
}

}  // namespace

// Built on the first call and kept from then on; each call returns the same dictionary, so a
// reference taken earlier sees later refills.
platform::AnalyticsDictionary& VLEvents::EventParameters() {
    static platform::AnalyticsDictionary parameters;
    return parameters;
}

// Sends the dictionary exactly as it stands and does not clear it afterwards, so the caller must
// set its contents first. SendStandard works the same way.
void VLEvents::SendCustom(const char* eventName) { EngineAnalytics::CustomEvent(eventName, EventParameters()); }
void VLEvents::SendStandard(const char* eventName) { EngineAnalytics::StandardEvent(eventName, EventParameters()); }

AnalyticsParameter VLEvents::GetNewAnalyticsParameter(const std::string& name, const std::string& value) {
    return AnalyticsParameter(name, value.empty() ? std::string(C_NONE) : value);
}

// The list is taken by value, so adding the user id leaves the caller's copy alone. The id is read
// again for each event, so an id that becomes known later shows up in the next report.
void VLEvents::LogCustomAnalyticsEvent(const std::string& eventName, std::vector<AnalyticsParameter> parameters) {
    const ServicesHooks& h = ServicesHooks::Get();
    std::string userId = ServicesHooks::Read(h.nubraUserId, std::string());
    parameters.push_back(GetNewAnalyticsParameter("nubra_user_id", userId));
    AppAnalyticsClient::LogEvent(eventName, parameters);
}

std::string VLEvents::GetEventLevelName(AppGameMode levelType) {
    switch (levelType) {
        case AppGameMode::UserCreated: return "User Created";
        case AppGameMode::DailyChallenge: return "Daily Challenge";
        default: break;
    }
    // The index is used as the hook gives it, with nothing added: 4 gives "Level 4", and an unset
    // hook gives "Level 0".
    return "Level " + std::to_string(ServicesHooks::Read(AppServices::Get().selectedLevelIndex, 0));
}

// Both figures come from one distance. With the start at 12 and the rider at 262.5, d is 250.5, so
// distance is 251 and segment is ceil(2.505) = 3. Exactly 200 gives segment 2, and 0 gives 0 for
// both.
VLEvents::RaceProgress VLEvents::FailedRaceProgress() {
    // Single precision, as the positions are.
    float d = ServicesHooks::RiderDistanceFromStart();
    return {BoundedInt(std::ceil(d)), BoundedInt(std::ceil(d / 100.0f))};
}

// 1234.9 gives 1234 and -0.5 gives 0. Widening to double is exact, and BoundedInt then takes care
// of NaN and scores beyond the int range.
int VLEvents::ScoreToInt(float score) { return BoundedInt(std::trunc(static_cast<double>(score))); }

// An unset hook counts as male, so the reports always carry one of the two texts.
std::string VLEvents::SelectedGender() {
    return ServicesHooks::Read(AppServices::Get().selectedCharacterIsMale, true) ? C_MALE : C_FEMALE;
}

// Takes the name from the crash reporter's function, so analytics and crash reports name a mode
// alike.
std::string VLEvents::ModeName(AppGameMode gameMode) { return CrashReporterEvents::GameModeName(gameMode); }

// A purchase made outside both popups gives an empty text, which the client receives as "None" and
// the engine service as empty.
std::string VLEvents::PopupTypeName(PopupEventType popupType) {
    switch (popupType) {
        case PopupEventType::InstantBuyPopup: return C_POPUP_INSTANT;
        case PopupEventType::PreviewPopup: return C_POPUP_PREVIEW;
        default: break;
    }
    return "";
}

void VLEvents::TrackClickedMainMenuButton(const std::string& buttonName) {
    auto& p = EventParameters();
    // Without this the entries of the previous event would be sent along with the button name.
    p.clear();
    p.emplace_back(C_BUTTON, buttonName);
    SendCustom(C_CLICKEDMAINMENUBUTTON);
}

// Reports one gain as two engine events: first the gold event, then the general currency event,
// which adds the currency name. A gain of 50 gives VL_EarnedGold with three entries and
// VL_earnVirtualCurrency with four. Nothing goes to the app-analytics client.
void VLEvents::AddGoldEvent(int amount, const std::string& reason, const std::string& location) {
    auto& p = EventParameters();
    p = {{C_LOCATION, location}, {C_REASON, reason}, {C_AMOUNT, amount}};
    SendCustom(C_EARNEDGOLD);
    p = {{C_LOCATION, location}, {C_VIRTUALCURRENCYNAME, std::string(C_GOLD)}, {C_REASON, reason}, {C_AMOUNT, amount}};
    SendCustom(C_EARNVIRTUALCURRENCY);
}

// The same pairing for spending, with the item id added to both events. The amount is passed on
// with the sign the caller gave it; the event name is what marks it as spending.
void VLEvents::SpendGoldEvent(int amount, const std::string& reason, const std::string& location,
                              const std::string& itemId) {
    auto& p = EventParameters();
    p = {{C_LOCATION, location}, {C_REASON, reason}, {C_OPTIONALITEMIDENTIFIER, itemId}, {C_AMOUNT, amount}};
    SendCustom(C_SPENDGOLD);
    p = {{C_LOCATION, location},
         {C_REASON, reason},
         {C_OPTIONALITEMIDENTIFIER, itemId},
         {C_AMOUNT, amount},
         {C_VIRTUALCURRENCYNAME, std::string(C_GOLD)}};
    SendCustom(C_SPENDVIRTUALCURRENCY);
}

void VLEvents::AddDiamondEvent(int amount, const std::string& reason, const std::string& location) {
    auto& p = EventParameters();
    p = {{C_LOCATION, location}, {C_REASON, reason}, {C_AMOUNT, amount}};
    SendCustom(C_EARNEDDIAMONDS);
    // Gold gains use this event name too, so the currency name entry is what tells the two apart.
    p = {{C_LOCATION, location},
         {C_REASON, reason},
         {C_AMOUNT, amount},
         {C_VIRTUALCURRENCYNAME, std::string(C_DIAMOND)}};
    SendCustom(C_EARNVIRTUALCURRENCY);
}

void VLEvents::SpendDiamondEvent(int amount, const std::string& reason, const std::string& location,
                                 const std::string& itemId) {
    auto& p = EventParameters();
    p = {{C_LOCATION, location}, {C_REASON, reason}, {C_OPTIONALITEMIDENTIFIER, itemId}, {C_AMOUNT, amount}};
    SendCustom(C_SPENDDIAMONDS);
    // Assigning a whole new list replaces the diamond event's entries, so the general event starts
    // from a clean set that names the currency.
    p = {{C_LOCATION, location},
         {C_VIRTUALCURRENCYNAME, std::string(C_DIAMOND)},
         {C_REASON, reason},
         {C_OPTIONALITEMIDENTIFIER, itemId},
         {C_AMOUNT, amount}};
    SendCustom(C_SPENDVIRTUALCURRENCY);
}

void VLEvents::TrackTutorialBegin() {
    LogCustomAnalyticsEvent(AppAnalyticsClient::EventTutorialBegin, {});
    // This event has no parameters, but the shared dictionary may still hold those of an earlier
    // one, so it is emptied before the send.
    EventParameters().clear();
    SendStandard(C_STD_TUTORIAL_START);
}

void VLEvents::TrackTutorialComplete() {
    LogCustomAnalyticsEvent(AppAnalyticsClient::EventTutorialComplete, {});
    EventParameters().clear();
    SendStandard(C_STD_TUTORIAL_COMPLETE);
}

// The same number goes out under two keys: "Step" to the client and "step_index" to the engine
// service. It is not shifted or checked, so the caller decides where counting starts.
void VLEvents::TrackTutorialStep(int step) {
    LogCustomAnalyticsEvent(C_TUTORIALSTEP_EVENT, {IntParameter(C_STEP, step)});
    EventParameters() = {{C_STEP_INDEX, step}};
    SendStandard(C_STD_TUTORIAL_STEP);
}

// Each receiver gets its own key for the achievement. An empty name reaches the client as "None"
// and the engine service as an empty text.
void VLEvents::TrackUnlockAchievement(const std::string& achievementName) {
    LogCustomAnalyticsEvent(C_UNLOCKACHIEVEMENT_EVENT,
                            {GetNewAnalyticsParameter(AppAnalyticsClient::ParameterAchievementId, achievementName)});
    EventParameters() = {{C_ACHIEVEMENT_ID, achievementName}};
    SendStandard(C_STD_ACHIEVEMENT_UNLOCKED);
}

// The level is passed on unchanged, under the client's own level parameter and under
// "new_level_index" for the engine service.
void VLEvents::TrackLevelUp(int level) {
    LogCustomAnalyticsEvent(AppAnalyticsClient::EventLevelUp,
                            {IntParameter(AppAnalyticsClient::ParameterLevel, level)});
    EventParameters() = {{C_NEW_LEVEL_INDEX, level}};
    SendStandard(C_STD_LEVEL_UP);
}

void VLEvents::TrackIAPPurchase(const std::string& iap, const std::string& originLocation,
                                const std::string& location) {
    // Read once, so both reports of a purchase carry the same value.
    std::string gender = SelectedGender();
    LogCustomAnalyticsEvent(
        C_IAPPURCHASE_EVENT,
        {GetNewAnalyticsParameter(C_IAP, iap), GetNewAnalyticsParameter(C_SELECTEDCHARACTERGENDER, gender),
         GetNewAnalyticsParameter(C_ORIGINLOCATION, originLocation), GetNewAnalyticsParameter(C_LOCATION, location)});
    EventParameters() = {
        {C_IAP, iap}, {C_ORIGINLOCATION, originLocation}, {C_LOCATION, location}, {C_SELECTEDCHARACTERGENDER, gender}};
    SendCustom(C_IAPPURCHASE_EVENT);
}

// Goes to the client only and leaves the shared dictionary untouched. The purchase date is sent as
// text; in the pattern the quoted T is a literal, and milliseconds and a zone part are asked for.
void VLEvents::TrackIAPRestoredWithSelectedGender(const std::string& iap, const std::string& originalTransactionId,
                                                  eng::DateTime originalPurchaseDate) {
    LogCustomAnalyticsEvent(
        C_IAPRESTORED_EVENT,
        {GetNewAnalyticsParameter(C_IAP, iap), GetNewAnalyticsParameter(C_SELECTEDCHARACTERGENDER, SelectedGender()),
         GetNewAnalyticsParameter(C_ORIGINALTRANSACTIONID, originalTransactionId),
         GetNewAnalyticsParameter(C_ORIGINALPURCHASEDATE,
                                  originalPurchaseDate.ToString("yyyy-MM-dd'T'HH:mm:ss.fffK"))});
}

// Names the level by the mode passed in, not by the mode hook. Level, character and ride are read
// into locals first, so both reports agree. With no character or ride known, the client gets
// "None" and the engine service an empty text.
void VLEvents::TrackLevelStartEvent(AppGameMode levelType) {
    const ServicesHooks& h = ServicesHooks::Get();
    std::string level = GetEventLevelName(levelType);
    std::string character = ServicesHooks::Read(h.selectedCharacterName, std::string());
    std::string ride = ServicesHooks::Read(h.selectedRideName, std::string());
    LogCustomAnalyticsEvent(
        C_LEVELSTART_EVENT,
        {GetNewAnalyticsParameter(AppAnalyticsClient::ParameterLevelName, level),
         GetNewAnalyticsParameter(C_CHARACTERNAME, character), GetNewAnalyticsParameter(C_RIDENAME, ride)});
    EventParameters() = {{C_LEVEL_NAME, level}, {C_CHARACTERNAME, character}, {C_RIDENAME, ride}};
    SendStandard(C_STD_LEVEL_START);
}

// Carries the same three values as a level start but goes to the client only, so the engine
// service does not count a restart as a new start.
void VLEvents::TrackRestartEvent(AppGameMode levelType) {
    const ServicesHooks& h = ServicesHooks::Get();
    std::string character = ServicesHooks::Read(h.selectedCharacterName, std::string());
    std::string ride = ServicesHooks::Read(h.selectedRideName, std::string());
    LogCustomAnalyticsEvent(
        C_LEVELRESTART_EVENT,
        {GetNewAnalyticsParameter(AppAnalyticsClient::ParameterLevelName, GetEventLevelName(levelType)),
         GetNewAnalyticsParameter(C_CHARACTERNAME, character), GetNewAnalyticsParameter(C_RIDENAME, ride)});
}

// The mode text is the caller's own and is not passed through ModeName, so its spelling is up to
// the caller.
void VLEvents::TrackTransitionToGame(const std::string& gameModeType) {
    LogCustomAnalyticsEvent(C_TRANSITIONTOGAME_EVENT, {GetNewAnalyticsParameter(C_GAMEMODE, gameModeType)});
}

void VLEvents::TrackTransitionToMenu(const std::string& fromGameModeType) {
    LogCustomAnalyticsEvent(C_TRANSITIONTOMENU_EVENT, {GetNewAnalyticsParameter(C_GAMEMODE, fromGameModeType)});
}

// The mode and the level index are read now, so this has to be called before either is switched to
// what comes next.
void VLEvents::TrackLevelQuitEvent() {
    std::string level = GetEventLevelName(CurrentGameMode());
    LogCustomAnalyticsEvent(C_LEVELQUIT_EVENT,
                            {GetNewAnalyticsParameter(AppAnalyticsClient::ParameterLevelName, level)});
    EventParameters() = {{C_LEVEL_NAME, level}};
    SendStandard(C_STD_LEVEL_QUIT);
}

void VLEvents::TrackLevelCompleteEvent(bool /*succes: the callers' outcome is not reported*/, float score,
                                       int starsEarned) {
    std::string level = GetEventLevelName(CurrentGameMode());
    // Converted once for both reports: 1500.75 is sent as 1500 to each.
    int points = ScoreToInt(score);
    LogCustomAnalyticsEvent(C_LEVELCOMPLETE_EVENT,
                            {GetNewAnalyticsParameter(AppAnalyticsClient::ParameterLevelName, level),
                             IntParameter(C_SCORE, points), IntParameter(C_STARS, starsEarned)});
    EventParameters() = {{C_LEVEL_NAME, level}, {C_SCORE, points}, {C_STARS, starsEarned}};
    SendStandard(C_STD_LEVEL_COMPLETE);
}

void VLEvents::TrackLevelFailedEvent() {
    std::string level = GetEventLevelName(CurrentGameMode());
    // Measured at the moment of the call, so the track and the rider must still be there; with
    // neither position known, distance and segment are both 0.
    RaceProgress progress = FailedRaceProgress();
    LogCustomAnalyticsEvent(C_LEVELFAILED_EVENT,
                            {GetNewAnalyticsParameter(AppAnalyticsClient::ParameterLevelName, level),
                             IntParameter(C_DISTANCE, progress.distance), IntParameter(C_SEGMENT, progress.segment)});
    EventParameters() = {{C_LEVEL_NAME, level}, {C_DISTANCE, progress.distance}, {C_SEGMENT, progress.segment}};
    SendStandard(C_STD_LEVEL_FAIL);
}

// Both receivers get the same event name and keys here, unlike the level events, where the engine
// service has standard names of its own.
void VLEvents::TrackTryoutRide(const std::string& tryoutRideName, const std::string& location) {
    LogCustomAnalyticsEvent(C_TRYOUTRIDE, {GetNewAnalyticsParameter(C_RIDENAME, tryoutRideName),
                                           GetNewAnalyticsParameter(C_LOCATION, location)});
    EventParameters() = {{C_RIDENAME, tryoutRideName}, {C_LOCATION, location}};
    SendCustom(C_TRYOUTRIDE);
}

void VLEvents::TrackTryoutCharacter(const std::string& tryoutCharacterName, const std::string& location) {
    LogCustomAnalyticsEvent(C_TRYOUTCHARACTER, {GetNewAnalyticsParameter(C_CHARACTERNAME, tryoutCharacterName),
                                                GetNewAnalyticsParameter(C_LOCATION, location)});
    EventParameters() = {{C_CHARACTERNAME, tryoutCharacterName}, {C_LOCATION, location}};
    SendCustom(C_TRYOUTCHARACTER);
}

// Goes to the engine service only, as does its counterpart for rides, so the client does not see
// taps on locked items.
void VLEvents::TrackSelectedLockedCharacter(const std::string& nameOfCharacter) {
    EventParameters() = {{C_CHARACTERNAME, nameOfCharacter}};
    SendCustom(C_SELECTEDLOCKEDCHARACTER);
}

void VLEvents::TrackSelectedLockedRide(const std::string& nameOfRide) {
    EventParameters() = {{C_RIDENAME, nameOfRide}};
    SendCustom(C_SELECTEDLOCKEDRIDE);
}

// Client only. The parameter name is written out here, with a space in it, and has no constant in
// the class.
void VLEvents::TrackOpenedChestType(ChestType chestType) {
    LogCustomAnalyticsEvent(C_OPENEDCHEST,
                            {GetNewAnalyticsParameter("Chest Type", CrashReporterEvents::ChestName(chestType))});
}

void VLEvents::TrackClickedSubscriptionPopup(const std::string& actionString) {
    LogCustomAnalyticsEvent(C_SUBSCRIPTIONPOPUPCLICK, {GetNewAnalyticsParameter(C_ACTION, actionString)});
    EventParameters() = {{C_ACTION, actionString}};
    SendCustom(C_SUBSCRIPTIONPOPUPCLICK);
}

void VLEvents::TrackShowVideoAdEvent(const std::string& reason) {
    LogCustomAnalyticsEvent(C_SHOWAD, {GetNewAnalyticsParameter(C_REASON, reason)});
    EventParameters() = {{C_REASON, reason}};
    SendCustom(C_SHOWAD);
}

void VLEvents::TrackBoughtItemInPopup(const std::string& iap, const std::string& location, PopupEventType popupType) {
    // Worked out once for both reports, as the popup kind has to be sent as text.
    std::string type = PopupTypeName(popupType);
    LogCustomAnalyticsEvent(C_BOUGHTITEMINPOPUP,
                            {GetNewAnalyticsParameter(C_IAP, iap), GetNewAnalyticsParameter(C_POPUPTYPE, type),
                             GetNewAnalyticsParameter(C_LOCATION, location)});
    EventParameters() = {{C_IAP, iap}, {C_POPUPTYPE, type}, {C_LOCATION, location}};
    SendCustom(C_BOUGHTITEMINPOPUP);
}

namespace {
// Shared body of the two pack popup reports, which differ only in event name. The dictionary is
// handed in and EngineAnalytics is called directly because EventParameters() and SendCustom are
// private to VLEvents and out of reach for a free function.
void PackPopupClick(const char* eventName, const std::string& pack, const std::string& clickAction,
                    const std::string& previous, const std::string& location, platform::AnalyticsDictionary& p) {
    VLEvents::LogCustomAnalyticsEvent(
        eventName, {VLEvents::GetNewAnalyticsParameter(VLEvents::C_PACKID, pack),
                    VLEvents::GetNewAnalyticsParameter(VLEvents::C_ACTION, clickAction),
                    VLEvents::GetNewAnalyticsParameter(VLEvents::C_LOCATION, location),
                    VLEvents::GetNewAnalyticsParameter(VLEvents::C_CLICKEDCHARACTERORRIDEID, previous)});
    p = {{VLEvents::C_PACKID, pack},
         {VLEvents::C_ACTION, clickAction},
         {VLEvents::C_LOCATION, location},
         {VLEvents::C_CLICKEDCHARACTERORRIDEID, previous}};
    EngineAnalytics::CustomEvent(eventName, p);
}
}  // namespace

// The id of the character or ride clicked before may be empty; the client then receives "None" for
// it.
void VLEvents::TrackBuyPackPopupClick(const std::string& pack, const std::string& clickAction,
                                      const std::string& previousClickedRideOrCharacter, const std::string& location) {
    PackPopupClick(C_BUYPACKPOPUP, pack, clickAction, previousClickedRideOrCharacter, location, EventParameters());
}

void VLEvents::TrackPreviewPackPopupClick(const std::string& pack, const std::string& clickAction,
                                          const std::string& previousClickedRideOrCharacter,
                                          const std::string& location) {
    PackPopupClick(C_PREVIEWPACKPOPUP, pack, clickAction, previousClickedRideOrCharacter, location, EventParameters());
}

void VLEvents::LogStartedLevelFromMenu(AppGameMode gameMode) {
    // Text form of the mode, used for both reports so that they match.
    std::string mode = ModeName(gameMode);
    LogCustomAnalyticsEvent(C_STARTEDGAMEMODE, {GetNewAnalyticsParameter(C_GAMEMODE, mode)});
    EventParameters() = {{C_GAMEMODE, mode}};
    SendCustom(C_STARTEDGAMEMODE);
}

// The replaced, completed and claimed reports have the same shape, with the identifier as their
// one own parameter; only the event name tells the stages of a quest apart.
void VLEvents::TrackReplacedDailyQuest(const std::string& identifier) {
    LogCustomAnalyticsEvent(C_REPLACEDDAILYQUEST, {GetNewAnalyticsParameter(C_IDENTIFIER, identifier)});
    EventParameters() = {{C_IDENTIFIER, identifier}};
    SendCustom(C_REPLACEDDAILYQUEST);
}

void VLEvents::TrackCompletedDailyQuest(const std::string& identifier) {
    LogCustomAnalyticsEvent(C_COMPLETEDDAILYQUEST, {GetNewAnalyticsParameter(C_IDENTIFIER, identifier)});
    EventParameters() = {{C_IDENTIFIER, identifier}};
    SendCustom(C_COMPLETEDDAILYQUEST);
}

void VLEvents::TrackClaimedDailyQuest(const std::string& identifier) {
    LogCustomAnalyticsEvent(C_CLAIMEDDAILYQUEST, {GetNewAnalyticsParameter(C_IDENTIFIER, identifier)});
    EventParameters() = {{C_IDENTIFIER, identifier}};
    SendCustom(C_CLAIMEDDAILYQUEST);
}

void VLEvents::SetCurrentScreen(const std::string& screenName) {
    const auto& debug = AppServices::Get().debugMessagesActive;
    // The hook is tested before it is called, since calling an empty std::function throws. The
    // setting affects only this log line; the screen name is sent either way.
    if (debug && debug()) eng::Log::Info("VLEvents", "Setting screen to : " + screenName);
    AppAnalyticsClient::SetCurrentScreen(screenName, std::nullopt);
}
