/*
 * Static functions that turn moments of play into named analytics events, together with the names
 * those events use. Callers pass what only they know, such as amounts, reasons and places. The
 * level, character, ride, gender and user id are read through AppServices and ServicesHooks during
 * the call, so a report has to be made while they still describe the moment in question. The one
 * piece of state kept between calls is the parameter dictionary behind EventParameters().
 */
#pragma once
// The game's analytics facade: one operation per thing the game reports, sent to the app-analytics
// client (every event closed by the publisher user id) and to the engine's analytics service.

#include <cstdint>
#include <string>
#include <vector>

#include "app/AppServices.h"
#include "engine/data/DateTime.h"
#include "platform/DesktopAnalytics.h"
#include "services/ServicesHooks.h"

// Never needs an instance: everything in it is static. The constants and the parameter helpers are
// public because the pack popup helper in the source file, a free function, uses them.
class VLEvents {
public:
    // Event names.
    static constexpr const char* C_CLICKEDMAINMENUBUTTON = "VL_clickedMainMenuButton";
    // The four gold and diamond names go to the engine service only, each followed by one of the
    // two general currency events.
    static constexpr const char* C_EARNEDGOLD = "VL_EarnedGold";
    static constexpr const char* C_SPENDGOLD = "VL_SpendGold";
    static constexpr const char* C_EARNEDDIAMONDS = "VL_EarnedDiamonds";
    static constexpr const char* C_SPENDDIAMONDS = "VL_SpendDiamonds";
    // Shared by gold and diamonds; the entry under C_VIRTUALCURRENCYNAME says which one was meant.
    static constexpr const char* C_EARNVIRTUALCURRENCY = "VL_earnVirtualCurrency";
    static constexpr const char* C_SPENDVIRTUALCURRENCY = "VL_spendVirtualCurrency";
    // Client name only; the engine service gets C_STD_TUTORIAL_STEP for the same moment. Unlocked
    // achievements are split in the same way.
    static constexpr const char* C_TUTORIALSTEP_EVENT = "VL_tutorialStep";
    static constexpr const char* C_UNLOCKACHIEVEMENT_EVENT = "VL_unlockAchievement";
    // Sent under this one name to both receivers.
    static constexpr const char* C_IAPPURCHASE_EVENT = "VL_iapPurchase";
    // Client only, like the restart and the two transition events.
    static constexpr const char* C_IAPRESTORED_EVENT = "VL_iapRestored";
    static constexpr const char* C_LEVELSTART_EVENT = "VL_levelStart";
    static constexpr const char* C_LEVELRESTART_EVENT = "VL_levelRestart";
    static constexpr const char* C_TRANSITIONTOGAME_EVENT = "VL_trackTransitionToGameplay";
    static constexpr const char* C_TRANSITIONTOMENU_EVENT = "VL_trackTransitionToMenu";
    // The client's names for the end of a run; the engine service receives the matching C_STD_
    // names with the same values.
    static constexpr const char* C_LEVELQUIT_EVENT = "VL_levelQuit";
    static constexpr const char* C_LEVELCOMPLETE_EVENT = "VL_levelComplete";
    static constexpr const char* C_LEVELFAILED_EVENT = "VL_levelFailed";
    static constexpr const char* C_TRYOUTRIDE = "VL_tryoutRide";
    static constexpr const char* C_TRYOUTCHARACTER = "VL_tryoutCharacter";
    // The two locked-item names are used for the engine service only.
    static constexpr const char* C_SELECTEDLOCKEDCHARACTER = "VL_selectedLockedCharacter";
    static constexpr const char* C_SELECTEDLOCKEDRIDE = "VL_selectedLockedRide";
    // Client only; the opened chest has no engine event.
    static constexpr const char* C_OPENEDCHEST = "VL_openedChest";
    static constexpr const char* C_SUBSCRIPTIONPOPUPCLICK = "VL_subscriptionPopupClick";
    static constexpr const char* C_SHOWAD = "VL_showAd";
    static constexpr const char* C_BOUGHTITEMINPOPUP = "VL_boughtItemInPopup";
    // The two pack popup events carry identical parameters, so the name alone tells which popup
    // was clicked.
    static constexpr const char* C_BUYPACKPOPUP = "VL_trackBuyPackPopup";
    static constexpr const char* C_PREVIEWPACKPOPUP = "VL_trackPreviewPackPopup";
    static constexpr const char* C_STARTEDGAMEMODE = "VL_startedGameMode";
    static constexpr const char* C_REPLACEDDAILYQUEST = "VL_replacedDailyQuest";
    static constexpr const char* C_COMPLETEDDAILYQUEST = "VL_completedDailyQuest";
    static constexpr const char* C_CLAIMEDDAILYQUEST = "VL_claimedDailyQuest";
    // Engine standard events.
    static constexpr const char* C_STD_TUTORIAL_START = "tutorial_start";
    // Unlike the client's tutorial and level-up names, which come from AppAnalyticsClient, these
    // are spelled out here.
    static constexpr const char* C_STD_TUTORIAL_COMPLETE = "tutorial_complete";
    static constexpr const char* C_STD_TUTORIAL_STEP = "tutorial_step";
    static constexpr const char* C_STD_ACHIEVEMENT_UNLOCKED = "achievement_unlocked";
    static constexpr const char* C_STD_LEVEL_UP = "level_up";
    static constexpr const char* C_STD_LEVEL_START = "level_start";
    static constexpr const char* C_STD_LEVEL_QUIT = "level_quit";
    static constexpr const char* C_STD_LEVEL_COMPLETE = "level_complete";
    static constexpr const char* C_STD_LEVEL_FAIL = "level_fail";
    // Parameter names.
    static constexpr const char* C_BUTTON = "Button";
    // Parameter names are case-sensitive text in the reports; changing one starts a new parameter
    // and splits it from what was reported before.
    static constexpr const char* C_LOCATION = "Location";
    static constexpr const char* C_ORIGINLOCATION = "OriginLocation";
    static constexpr const char* C_REASON = "Reason";
    static constexpr const char* C_AMOUNT = "Amount";
    static constexpr const char* C_OPTIONALITEMIDENTIFIER = "OptionalItemIdentifier";
    // The whole text, including the word "Parameter", is what is sent as the key.
    static constexpr const char* C_VIRTUALCURRENCYNAME = "ParameterVirtualCurrencyName";
    // This and the next one are values for C_VIRTUALCURRENCYNAME, not parameter names.
    static constexpr const char* C_GOLD = "gold";
    static constexpr const char* C_DIAMOND = "diamond";
    // Key of the tutorial step in the client event; C_STEP_INDEX is the key for the same number in
    // the engine event.
    static constexpr const char* C_STEP = "Step";
    static constexpr const char* C_STEP_INDEX = "step_index";
    static constexpr const char* C_ACHIEVEMENT_ID = "achievement_id";
    static constexpr const char* C_NEW_LEVEL_INDEX = "new_level_index";
    // Engine events use this key, while client events use AppAnalyticsClient::ParameterLevelName.
    static constexpr const char* C_LEVEL_NAME = "level_name";
    static constexpr const char* C_IAP = "iap";
    static constexpr const char* C_SELECTEDCHARACTERGENDER = "selectedCharacterGender";
    static constexpr const char* C_ORIGINALTRANSACTIONID = "originalTransactionId";
    static constexpr const char* C_ORIGINALPURCHASEDATE = "originalPurchaseDate";
    static constexpr const char* C_CHARACTERNAME = "CharacterName";
    static constexpr const char* C_RIDENAME = "RideName";
    static constexpr const char* C_GAMEMODE = "GameMode";
    static constexpr const char* C_SCORE = "Score";
    static constexpr const char* C_STARS = "Stars";
    static constexpr const char* C_DISTANCE = "Distance";
    static constexpr const char* C_SEGMENT = "Segment";
    static constexpr const char* C_ACTION = "Action";
    static constexpr const char* C_POPUPTYPE = "PopupType";
    static constexpr const char* C_PACKID = "PackID";
    // Holds what was clicked before the pack popup, be it a character or a ride; the key does not
    // say which kind it is.
    static constexpr const char* C_CLICKEDCHARACTERORRIDEID = "ClickedCharacterOrRideId";
    static constexpr const char* C_IDENTIFIER = "Identifier";
    // This and the next one are the values sent under C_SELECTEDCHARACTERGENDER.
    static constexpr const char* C_MALE = "male";
    static constexpr const char* C_FEMALE = "female";
    static constexpr const char* C_POPUP_INSTANT = "InstantBuyPopup";
    static constexpr const char* C_POPUP_PREVIEW = "PreviewPopup";
    // Stands in for empty text in client parameters, so in a report an empty value cannot be told
    // from a real text "None".
    static constexpr const char* C_NONE = "None";

    static void TrackClickedMainMenuButton(const std::string& buttonName);
    // One call makes two engine events, so a gain must be reported once and not once per event
    // name. The other three currency operations behave the same way.
    static void AddGoldEvent(int amount, const std::string& reason, const std::string& location);
    static void SpendGoldEvent(int amount, const std::string& reason, const std::string& location,
                               const std::string& itemId);
    static void AddDiamondEvent(int amount, const std::string& reason, const std::string& location);
    static void SpendDiamondEvent(int amount, const std::string& reason, const std::string& location,
                                  const std::string& itemId);
    static void TrackTutorialBegin();
    static void TrackTutorialComplete();
    static void TrackTutorialStep(int step);
    static void TrackUnlockAchievement(const std::string& achievementName);
    static void TrackLevelUp(int level);
    static void TrackIAPPurchase(const std::string& iap, const std::string& originLocation,
                                 const std::string& location);
    // The gender is looked up when the restore is reported, so it describes the current selection,
    // not the one at the original purchase.
    static void TrackIAPRestoredWithSelectedGender(const std::string& iap, const std::string& originalTransactionId,
                                                   eng::DateTime originalPurchaseDate);
    // The caller names the mode here and for a restart; the quit, complete and failed reports look
    // it up themselves.
    static void TrackLevelStartEvent(AppGameMode levelType);
    static void TrackRestartEvent(AppGameMode levelType);
    static void TrackTransitionToGame(const std::string& gameModeType);
    static void TrackTransitionToMenu(const std::string& fromGameModeType);
    static void TrackLevelQuitEvent();
    // The first argument does not change the report; the level name, the whole-number score and
    // the stars are what is sent.
    static void TrackLevelCompleteEvent(bool succes, float score, int starsEarned);
    static void TrackLevelFailedEvent();
    static void TrackTryoutRide(const std::string& tryoutRideName, const std::string& location);
    static void TrackTryoutCharacter(const std::string& tryoutCharacterName, const std::string& location);
    static void TrackSelectedLockedCharacter(const std::string& nameOfCharacter);
    static void TrackSelectedLockedRide(const std::string& nameOfRide);
    // The type is sent as text through the crash reporter's naming, so both kinds of report use
    // the same chest names.
    static void TrackOpenedChestType(ChestType chestType);
    static void TrackClickedSubscriptionPopup(const std::string& actionString);
    static void TrackShowVideoAdEvent(const std::string& reason);
    static void TrackBoughtItemInPopup(const std::string& iap, const std::string& location, PopupEventType popupType);
    // The click action is free text from the caller and goes unchanged to both receivers, unless
    // it is empty, which the client sees as "None".
    static void TrackBuyPackPopupClick(const std::string& pack, const std::string& clickAction,
                                       const std::string& previousClickedRideOrCharacter, const std::string& location);
    static void TrackPreviewPackPopupClick(const std::string& pack, const std::string& clickAction,
                                           const std::string& previousClickedRideOrCharacter,
                                           const std::string& location);
    static void LogStartedLevelFromMenu(AppGameMode gameMode);
    static void TrackReplacedDailyQuest(const std::string& identifier);
    static void TrackCompletedDailyQuest(const std::string& identifier);
    static void TrackClaimedDailyQuest(const std::string& identifier);
    // Passes the name to the client's own screen tracking instead of sending an event, so no user
    // id is added.
    static void SetCurrentScreen(const std::string& screenName);

    // One client event: the parameters in order, then "nubra_user_id" ("None" while the id is empty).
    static void LogCustomAnalyticsEvent(const std::string& eventName,
                                        std::vector<platform::AnalyticsParameter> parameters);
    // A text parameter; an empty value is sent as "None".
    static platform::AnalyticsParameter GetNewAnalyticsParameter(const std::string& name, const std::string& value);
    // "User Created", "Daily Challenge", else "Level " + the selected level index.
    static std::string GetEventLevelName(AppGameMode levelType);

    // How far a failed race got: "Distance" is d rounded up, "Segment" d / 100 rounded up, where d is
    // how far the rider is past the track's start (never below 0).
    struct RaceProgress {
        // Whole units, rounded up, so any progress at all counts: 0.2 past the start gives
        // distance 1.
        int distance = 0;
        // Number of the 100-unit stretch reached, counted from 1: 100 is still in segment 1, 100.5
        // is in segment 2, and 0 means no progress.
        int segment = 0;
    };
    // Reads the positions anew on each call, so a report that needs both figures should keep one
    // result and not call twice.
    static RaceProgress FailedRaceProgress();
    // The race score as an integer, truncated toward zero.
    static int ScoreToInt(float score);

private:
    // Shared by the engine events: cleared and filled anew before each one.
    static platform::AnalyticsDictionary& EventParameters();
    // Takes only the name; the values travel through EventParameters(), which must be filled
    // beforehand.
    static void SendCustom(const char* eventName);
    static void SendStandard(const char* eventName);
    static std::string SelectedGender();
    static std::string ModeName(AppGameMode gameMode);
    static std::string PopupTypeName(PopupEventType popupType);
};
