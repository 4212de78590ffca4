/*
 * Gathers fixed numbers and strings under one name so that code elsewhere need not repeat the
 * literals. Most strings are identifiers or lookup keys, not the values found under them: a
 * constant ending in COST or REWARD may hold the name of a setting whose number has to be fetched
 * first. The plain constants can be used at compile time; the two scene lists and the Android id
 * exist only at run time and are defined in the source file.
 */
#pragma once
// The game's shared vocabulary: scene names, setting keys, identifier prefixes, limits.

#include <string>
#include <vector>

// Used like a namespace, as every member is static or a nested type. The texts are const char*, so
// comparing two of them with == compares addresses; put a std::string or std::string_view on one
// side to compare the characters.
struct Constants {
    // Numbers and limits.
    static constexpr int C_LEVELEDITOR_MAXPIECES = 100;
    // A position and a size, not two corners: for the build area below, x + width gives -100 +
    // 1000 = 900.
    struct Rect {
        float x, y, width, height;
    };
    // The editor's build area; a fresh value on every read.
    static Rect C_LEVELEDITOR_BOUNDS() { return Rect{-100.0f, 0.0f, 1000.0f, 300.0f}; }
    static constexpr float C_MAX_FASTESTTIME_FOR_UNLOCK = 3600.0f;
    static constexpr int C_MAX_TIMEOUT_WEBREQUESTS = 10;
    static constexpr int C_TotalStatCount = 20;
    static constexpr int C_FIXED_CHARACTER_WIDTH = 256;
    // In seconds, while the next threshold is a distance; the two cannot stand in for each other.
    static constexpr float C_DAILYQUEST_AIRBORNE_THRESHOLD_IN_SECONDS = 0.6f;
    static constexpr float C_DAILYQUEST_AIRBORNE_THRESHOLD_DISTANCE = 2.0f;

    // Identity.
    static constexpr const char* C_IDENTIFIER_MALE = "male";
    // Contains "male" from position 2 on, so a substring search for the male identifier also
    // matches this one. Compare whole strings.
    static constexpr const char* C_IDENTIFIER_FEMALE = "female";
    // Returns a reference to a function-local static, so the caller may keep it without copying.
    static const std::string& C_APPID_ANDROID();
    static constexpr const char* C_APPID_ZD_ANDROID = "com.slidepark.sibling";
    static constexpr const char* C_APPID_IOS = "";
    static constexpr const char* C_ANALYTICS_PARAMETER_NUBRAUSERID = "nubra_user_id";

    // Scenes.
    static constexpr const char* C_SCENE_LAUNCHSCENE = "LaunchScene";
    static constexpr const char* C_SCENE_MAINMENU = "MainMenu";
    // Also the beginning of the three world scene names below, so a prefix test would accept those
    // as well; compare the whole name.
    static constexpr const char* C_SCENE_LEVELSELECTION = "Level_selection";
    static constexpr const char* C_SCENE_LEVELSELECTION_WORLD_1 = "Level_selection_world1";
    static constexpr const char* C_SCENE_LEVELSELECTION_WORLD_2 = "Level_selection_world2";
    static constexpr const char* C_SCENE_LEVELSELECTION_WORLD_3 = "Level_selection_world3";
    static constexpr const char* C_SCENE_EDITOR = "LevelEditor";
    static constexpr const char* C_SCENE_EDITOR_TEST = "EditorTest";
    static constexpr const char* C_SCENE_GAMETEST = "GameTest";
    static constexpr const char* C_SCENE_GAMEENDLESS = "GameEndless";
    static constexpr const char* C_SCENE_GAMEUSERCREATED = "GameUserCreated";
    static constexpr const char* C_SCENE_TUTORIAL = "Tutorial";
    static constexpr const char* C_SCENE_CHARACTERRIDEINMENU = "CharacterRideInMenu";
    static constexpr const char* C_SCENE_DEBUGSCENE = "DebugScene";
    // The lists hold copies of the scene names, not references to the constants above. A renamed
    // scene must be changed in both places, or the list keeps the old name.
    static const std::vector<std::string> MENU_SCENE_UNLOADS;
    static const std::vector<std::string> GAME_SCENE_UNLOADS;

    // Resource paths.
    static constexpr const char* STARTPIECE_PATH = "Track Data/Pieces/Start";
    // Ends in a slash so that an identifier can be appended directly: "Player/Rides/" + "RI_X"
    // gives "Player/Rides/RI_X". STARTPIECE_PATH, by contrast, has no trailing slash.
    static constexpr const char* C_PATH_PLAYER_CHARACTERS = "Player/Characters/";
    static constexpr const char* C_PATH_PLAYER_RIDES = "Player/Rides/";
    static constexpr const char* C_DATASHEET_INITIAL = "datasheet_initial";
    static constexpr const char* C_DATASHEET_INITIAL_VERSION = "raw_SavedDataSheetVersion";

    // Data-sheet setting keys: flow and tutorial.
    static constexpr const char* C_FORCE_CONTINUE_BUTTON_TO_LOAD_NEXT_LEVEL = "force_continue_button_to_load_next_level";
    static constexpr const char* C_SHOW_RIDE_SELECTION_AFTER_LEVELS = "show_ride_selection_after_levels";
    static constexpr const char* C_END_TUTORIAL_AFTER_STEP = "end_tutorial_after_step";
    static constexpr const char* C_POPUPS_UNLOCK_ON_LEVEL_COMPLETE = "popups_unlock_on_level_complete";
    // Offers and packs.
    static constexpr const char* C_DIAMONDS_LIMITED_OFFER_KEY = "limited_offer_diamonds";
    static constexpr const char* C_PACK_LIMITED_OFFER_KEY_1 = "limited_offer_pack_1";
    static constexpr const char* C_PACK_LIMITED_OFFER_KEY_2 = "limited_offer_pack_2";
    // Says "girl" in the singular, where the world map key below says "girls". One key cannot be
    // derived from the other by swapping the first words.
    static constexpr const char* C_LIMITED_TIME_OFFER_IS_OVER_GIRLS = "limited_time_is_over_girl_pack_id";
    static constexpr const char* C_LIMITED_TIME_OFFER_IS_OVER_BOYS = "limited_time_is_over_boy_pack_id";
    static constexpr const char* C_WORLDMAP_PACK_IDENTIFIER_BOYS = "worldmap_boys_pack_id";
    static constexpr const char* C_WORLDMAP_PACK_IDENTIFIER_GIRLS = "worldmap_girls_pack_id";
    static constexpr const char* C_PACKPREVIEW_ORDER_BY_ID = "packpreview_order_by_id";
    static constexpr const char* C_COOLDOWN_WORLDMAP_PACK_TEASE = "worldmap_pack_tease";
    static constexpr const char* C_CHARACTER_OFFER_DIAMOND_PRICE_PERCENTAGE = "character_offer_diamonds_percentage";
    static constexpr const char* C_RIDE_OFFER_DIAMOND_PRICE_PERCENTAGE = "ride_offer_diamonds_percentage";
    // Rewards and prices.
    static constexpr const char* C_SINGLE_STUNTS_REWARD = "single_stunt_reward";
    static constexpr const char* C_ENDLESS_MILESTONE_REWARD = "endless_milestone_reward";
    // The key under which the price is stored, not the price. The bronze, silver and gold keys
    // differ only in the metal's name.
    static constexpr const char* C_CHEST_BRONZE_DIAMOND_COST = "chest_bronze_diamond_amount";
    static constexpr const char* C_CHEST_SILVER_DIAMOND_COST = "chest_silver_diamond_amount";
    static constexpr const char* C_CHEST_GOLD_DIAMOND_COST = "chest_gold_diamond_amount";
    static constexpr const char* C_RESTART_FROM_CHECKPOINT_DIAMONDS_COST = "restart_from_checkpoint_diamonds_cost";
    // Ads.
    static constexpr const char* C_POWERUPS_ACTIVATE_RANDOM_REWARDING_FEATURE = "powerups_activate_random_rewarding_video";
    static constexpr const char* C_SHOW_AD_WHEN_RETURNING_TO_MAIN_MENU = "show_ad_when_returning_to_menu";
    static constexpr const char* C_SHOW_BUTTON_WATCH_AD_FOR_FREE_DIAMONDS =
        "show_watch_ad_for_free_diamonds_button_mainmenu_and_shop";
    // Has capitals inside, unlike the other sheet keys; an exact string comparison fails if it is
    // written in lower case.
    static constexpr const char* C_AD_WATCH_FOR_DIAMONDS_SELECTIONSCREEN = "ad_watchToEarn_Selection";
    // Selection and try-outs.
    static constexpr const char* C_FALLBACK_CHARACTER_ID = "fallback_character_identifier";
    static constexpr const char* C_FALLBACK_RIDE_ID = "fallback_ride_identifier";
    static constexpr const char* C_SHOW_VIP_IN_MAIN_MENU = "show_vip_button_in_mainmenu";
    static constexpr const char* C_SHOW_CHAR_OR_RIDE_TRYOUT_AFTER_X_LEVELS =
        "show_forced_recommended_ride_or_character_after_levels";
    static constexpr const char* C_FORCED_RECOMMENDED_CHAR_OR_RIDE_MALE = "forced_recommended_ride_or_character_male";
    static constexpr const char* C_FORCED_RECOMMENDED_CHAR_OR_RIDE_FEMALE =
        "forced_recommended_ride_or_character_female";
    static constexpr const char* C_FORCED_TRYOUT_POPUP_FOR_FREE = "forced_recommended_tryout_for_free";
    // This whole key is also the start of the no-internet key on the next line, so match it
    // exactly and not by prefix.
    static constexpr const char* C_TRYOUT_DIAMONDS_COST = "tryoutpopup_diamonds_cost";
    static constexpr const char* C_TRYOUT_DIAMONDS_COST_ADS_NO_INTERNET = "tryoutpopup_diamonds_cost_no_internet";
    // Daily challenge and ghosts.
    static constexpr const char* C_DAILYCHALLENGE_RETRY_FOR_FREE = "dailychallenge_retry_for_free";
    static constexpr const char* C_GHOST_OVERRIDE_ENABLED = "ghost_override_charride_enabled";
    static constexpr const char* C_GHOST_OVERRIDE_CHARACTERS = "ghost_override_characters";
    static constexpr const char* C_GHOST_OVERRIDE_RIDES = "ghost_override_rides";
    static constexpr const char* C_MAX_TIME_IN_SECONDS_MULTIPLAYER = "multiplayer_max_time_in_seconds";
    static constexpr const char* C_MAX_TIME_IN_SECONDS_DAILYCHALLENGE = "dailychallenge_max_time_in_seconds";
    static constexpr const char* C_ONLY_EXPERT_MODE_DAILY_CHALLENGE = "dailychallenge_only_expert_mode";
    // Named in hours, whereas AppServices::challengeTimeSpanSeconds gives seconds: 24 hours
    // correspond to 24 * 3600 = 86400.
    static constexpr const char* C_DAILYCHALLENGE_RESET_IN_HOURS = "dailychallenge_server_reset_after_hours";
    // Stunts.
    static constexpr const char* C_STUNT_FRONT_360 = "stunt_front360";
    static constexpr const char* C_STUNT_BACK_360 = "stunt_back360";
    // Daily quests.
    static constexpr const char* C_DQ_QUEST_COOLDOWN_IN_DAYS = "quest_cooldown_in_days";
    static constexpr const char* C_DQ_QUEST_MAX_QUESTTYPES = "max_questtypes_amount";
    static constexpr const char* C_DQ_QUEST_AMOUNT_REPLACED_PER_DAY = "amount_of_quests_replaced_per_day";
    static constexpr const char* C_DQ_QUEST_AMOUNT_OF_CLUES_REQUIRED = "amount_of_clues_required_for_grand_prize";
    static constexpr const char* C_DQ_QUEST_MAX_AMOUNT_CLUES_PER_DAY = "max_amount_of_clues_per_day";

    // Remote-settings keys.
    static constexpr const char* C_DISABLEPOPUPS_REMOTESETTINGS_KEY = "DisablePackPopupsWhenComingBackToMenu";
    // The remote keys are written with capitals and no underscores, unlike the sheet keys above,
    // so the two styles must not be mixed in a lookup.
    static constexpr const char* C_DISABLEFREERIDENOTIFICATION_REMOTESETTINGS_KEY = "DisableFreeRideNotification";
    static constexpr const char* C_DATASHEET_REMOTESETTINGS_KEY = "DatasheetIdentifier";
    static constexpr const char* C_NR_OF_RACES_AFTER_ADS_ENABLED_REMOTESETTINGS_KEY = "NumberOfRacesUntilAdsAreEnabled";
    static constexpr const char* C_IAP_PLAYERS_ARE_ABLE_TO_SEE_REWARD_ADS_REMOTESETTINGS_KEY =
        "IAPPlayersAreAbleToSeeRewardAds";
    static constexpr const char* C_HOURS_UNTIL_CLAIM_YOUR_REWARD_NOTIFICATION_TRIGGERS_REMOTESETTINGS_KEY =
        "HoursUntilDailyQuestClaimYourRewardNotificationTriggers";

    // Identifier prefixes and whole-catalogue rewards.
    static constexpr const char* C_REWARD_CHARACTER_PREFIX = "CH_";
    static constexpr const char* C_REWARD_RIDE_PREFIX = "RI_";
    static constexpr const char* C_REWARD_PRIZEWHEEL_PREFIX = "PW_";
    // Five characters long, while "DCL_" has four and the other reward prefixes three. Cut an
    // identifier by the length of the prefix that matched, not by a fixed number. None of these
    // prefixes begins another, so the order of testing them is free.
    static constexpr const char* C_REWARD_PACK_PREFIX = "PACK_";
    static constexpr const char* C_REWARD_DAILYCHALLENGELEAGUE_PREFIX = "DCL_";
    // Starts with C_REWARD_CHARACTER_PREFIX, so test for this whole string before the prefix.
    // Otherwise it reads as a single character whose remaining name is "ALL".
    static constexpr const char* C_REWARD_ALLCHARACTERS = "CH_ALL";
    // The same holds here against the ride prefix "RI_".
    static constexpr const char* C_REWARD_ALLRIDES = "RI_ALL";
    // Carries none of the reward prefixes, so only a comparison of the whole string finds it.
    static constexpr const char* C_REWARD_AD_SELECTION_SCREEN = "advertisement_watchvideo_selection";

    // Reward type words.
    static constexpr const char* C_GOLD = "gold";
    // Singular, while the store category is the plural "diamonds". Comparing a reward type with a
    // category therefore works for "gold" and "pack" but fails for diamonds.
    static constexpr const char* C_DIAMOND = "diamond";
    static constexpr const char* C_XP = "xp";
    static constexpr const char* C_SCORE = "score";
    static constexpr const char* C_QUESTIONMARK = "questionmark";
    static constexpr const char* C_CHARACTER = "character";
    static constexpr const char* C_RIDE = "ride";
    static constexpr const char* C_PRIZEWHEEL = "prizewheel";
    static constexpr const char* C_PACK = "pack";
    static constexpr const char* C_OTHER = "otherprizes";
    static constexpr const char* C_DAILYCHALLENGELEAGUE = "dailychallengeleague";
    static constexpr const char* C_NEON = "neon";

    // Powerups.
    static constexpr const char* C_POWERUP_TURBO = "PU_SuperTurbo";
    static constexpr const char* C_POWERUP_PARACHUTE = "PU_Parachute";
    // The text is longer than the constant's name suggests, as with "PU_SuperTurbo", so it cannot
    // be built from "PU_" and the short name.
    static constexpr const char* C_POWERUP_BALLOON = "PU_HotAirBalloon";
    static constexpr const char* C_POWERUP_SHIELD = "PU_Shield";
    static constexpr const char* C_POWERUP_COINDOUBLER = "PU_CoinDoubler";

    // Pickups and destructibles.
    static constexpr const char* C_PICKUP_DIAMOND = "pickup_diamond";
    // The texts begin with "des_", not "dest_" as the constant names would suggest.
    static constexpr const char* C_DEST_BOY = "des_boy";
    static constexpr const char* C_DEST_GIRL = "des_girl";
    static constexpr const char* C_DEST_BEACHBALL = "des_beachball";
    static constexpr const char* C_DEST_SIGN = "des_sign";
    static constexpr const char* C_DEST_PLANKS = "des_planks";

    // Store item categories.
    static constexpr const char* C_ITEM_CATEGORY_GOLD = "gold";
    // Plural, unlike the reward word C_DIAMOND; convert between the two explicitly.
    static constexpr const char* C_ITEM_CATEGORY_DIAMONDS = "diamonds";
    static constexpr const char* C_ITEM_CATEGORY_VIP = "vip";
    static constexpr const char* C_ITEM_CATEGORY_PACK = "pack";

    // Sounds.
    static constexpr const char* C_AUDIO_LEVEL_COMPLETE = "sfx_game_levelcompleted";
    // Differs from the effect above in its "music_" start; AppServices likewise has separate hooks
    // for music and effects.
    static constexpr const char* C_AUDIO_MUSIC_LEVEL_COMPLETE = "music_LevelComplete";

    // World conditions and popups.
    static constexpr const char* C_CONDITION_WORLD1 = "WORLD_1";
    // Numbered from 1, as the selected world is in AppServices, so world 2 gives "WORLD_2" without
    // an offset. The scene names write the same number after a lower-case "world" with no
    // underscore before it.
    static constexpr const char* C_CONDITION_WORLD2 = "WORLD_2";
    static constexpr const char* C_CONDITION_WORLD3 = "WORLD_3";
    static constexpr const char* C_POPUP_REPLACEQUEST = "PopupReplaceQuest";
};
