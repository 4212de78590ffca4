#!/usr/bin/env python3
"""Writes the shipped data sheet, its version record, the language list and the text tables.

Run from anywhere: python3 scripts/make-datasheet.py
Outputs (committed):
  resources/IPSpecific/datasheet_initial.json
  resources/IPSpecific/raw_SavedDataSheetVersion.json
  resources/Localization/LocalizationSettings.json
  resources/Localization/enus.json, resources/Localization/dede.json

Balancing lives here rather than in the JSON so that a designer changes one number and the
dependent rows (prices per stat step, experience per level, calendars) follow.
"""
import json
import os

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SHEET_VERSION = 5
SHEET_IDENTIFIER = "default"
GAME_VERSION = "1.0.0"


def reward(diamonds=0, gold=0, xp=0, score=0, other=""):
    return {"diamondAmount": diamonds, "goldAmount": gold, "xpAmount": xp,
            "scoreAmount": score, "otherPrizes": other}


# ---------------------------------------------------------------- characters and rides
# (identifier, name, sex, balance, boost, special (start, max), diamonds, gold, unlock level,
#  iap, packId, excludeReward, fixedRide, highlight, incompatibleGhost, material)
CHARACTERS = [
    ("CH_Mia", "Mia", "female", (2, 12), (2, 12), (1, 10), 0, 0, 0, "", 0, False, "", False, False, "None"),
    ("CH_Leo", "Leo", "male", (2, 12), (1, 10), (2, 12), 0, 0, 0, "", 0, False, "", False, False, "None"),
    ("CH_Zoe", "Zoe", "female", (3, 14), (2, 12), (2, 12), 60, 2500, 3, "", 0, False, "", False, False, "None"),
    ("CH_Max", "Max", "male", (2, 13), (3, 14), (2, 12), 60, 2500, 3, "", 0, False, "", False, False, "None"),
    ("CH_Ava", "Ava", "female", (3, 15), (3, 15), (3, 14), 120, 6000, 7, "", 0, False, "", False, False, "None"),
    ("CH_Sam", "Sam", "male", (4, 15), (3, 14), (3, 15), 120, 6000, 7, "", 0, False, "", False, False, "None"),
    ("CH_Luna", "Luna", "female", (4, 17), (4, 17), (4, 16), 200, 12000, 12, "", 0, False, "", True, False, "None"),
    ("CH_Kai", "Kai", "male", (4, 16), (5, 17), (4, 17), 200, 12000, 12, "", 0, False, "", True, False, "None"),
    ("CH_Rex", "Rex", "male", (5, 18), (5, 18), (5, 18), 350, -1, -1, "com.veloracoral.armypack", 3, True,
     "", True, False, "None"),
    ("CH_Ruby", "Ruby", "female", (5, 18), (5, 18), (5, 18), 350, -1, -1, "com.veloracoral.firepack", 4, True,
     "", True, False, "None"),
    ("CH_Liberty", "Liberty", "female", (5, 19), (5, 19), (5, 19), 400, -1, -1, "com.veloracoral.usapack", 5,
     True, "", True, False, "None"),
    ("CH_Nova", "Nova", "female", (6, 20), (6, 20), (6, 20), 500, -1, -1, "com.veloracoral.superhero", 6, True,
     "RI_NeonBoard", True, True, "NEON"),
    ("CH_Titan", "Titan", "male", (6, 20), (6, 20), (6, 20), 500, -1, -1, "com.veloracoral.superhero", 6, True,
     "", True, True, "NEON"),
]

# (identifier, name, acceleration, speed, strength, diamonds, gold, unlock level, iap, packId,
#  excludeReward, fixedCharacter, highlight, iconOverride, incompatibleGhost, material)
RIDES = [
    ("RI_Tube", "Swim Tube", (2, 12), (2, 12), (1, 10), 0, 0, 0, "", 0, False, "", False, "", False, "None"),
    # The tutorial's ride, beside the first one: the second tutorial race has the player pick it from
    # a list that does not scroll.
    ("RI_SwimmingTube_Skin02", "Sunny Tube", (3, 13), (3, 13), (2, 11), 0, 0, 0, "", 0, True, "", False, "",
     False, "None"),
    ("RI_Mattress", "Air Mattress", (3, 13), (2, 12), (2, 12), 50, 2000, 2, "", 0, False, "", False, "", False,
     "None"),
    ("RI_Bathtub", "Bathtub", (2, 12), (3, 14), (4, 15), 80, 3500, 4, "", 0, False, "", False, "", False, "None"),
    ("RI_Kayak", "Kayak", (4, 15), (3, 14), (2, 13), 100, 5000, 6, "", 0, False, "", False, "", False, "None"),
    ("RI_Banana", "Banana Boat", (3, 15), (4, 16), (3, 15), 140, 7500, 9, "", 0, False, "", False, "", False,
     "None"),
    ("RI_Duck", "Rubber Duck", (4, 16), (4, 16), (4, 16), 180, 10000, 11, "", 0, False, "", True, "", False,
     "None"),
    ("RI_JetSki", "Jet Ski", (5, 18), (5, 18), (3, 16), 250, 14000, 14, "", 0, False, "", True, "", False,
     "None"),
    ("RI_MonsterTruck", "Monster Truck", (4, 17), (5, 19), (6, 20), 320, 18000, 18, "", 0, False, "", True, "",
     False, "None"),
    ("RI_ArmyJeep", "Army Jeep", (5, 18), (5, 18), (6, 20), 350, -1, -1, "com.veloracoral.armypack", 3, True, "",
     True, "", False, "None"),
    ("RI_FireTruck", "Fire Truck", (5, 18), (5, 19), (5, 19), 350, -1, -1, "com.veloracoral.firepack", 4, True,
     "", True, "", False, "None"),
    ("RI_StarBoat", "Star Boat", (6, 19), (5, 19), (5, 18), 400, -1, -1, "com.veloracoral.usapack", 5, True, "",
     True, "", False, "None"),
    ("RI_NeonBoard", "Neon Board", (6, 20), (6, 20), (6, 20), 500, -1, -1, "com.veloracoral.superhero", 6, True,
     "CH_Nova", True, "CH_Nova", True, "NEON"),
]


def characters():
    rows = []
    for i, c in enumerate(CHARACTERS, 1):
        (ident, name, sex, bal, boost, spec, dia, gold, unlock, iap, pack, excl, fixed, hl, ghost, mat) = c
        rows.append({
            "id": i, "identifier": ident, "characterName": name, "sex": sex,
            "startingBalance": bal[0], "maxBalance": bal[1], "startingBoost": boost[0], "maxBoost": boost[1],
            "startingSpecial": spec[0], "maxSpecial": spec[1], "diamondCost": dia, "goldCost": gold,
            "goldUnlockLevel": unlock, "available": True, "iap": iap, "packId": pack, "excludeReward": excl,
            "fixedRide": fixed, "highlightEffect": hl, "incompatibleGhost": ghost, "materialOverride": mat})
    return rows


def rides():
    rows = []
    for i, r in enumerate(RIDES, 1):
        (ident, name, acc, spd, strg, dia, gold, unlock, iap, pack, excl, fixed, hl, icon, ghost, mat) = r
        rows.append({
            "id": i, "identifier": ident, "rideName": name,
            "startingAcceleration": acc[0], "maxAcceleration": acc[1], "startingSpeed": spd[0],
            "maxSpeed": spd[1], "startingStrength": strg[0], "maxStrength": strg[1], "diamondCost": dia,
            "goldCost": gold, "goldUnlockLevel": unlock, "available": True, "iap": iap, "packId": pack,
            "excludeReward": excl, "fixedCharacter": fixed, "highlightEffect": hl,
            "characterIconOverride": icon, "incompatibleGhost": ghost, "materialOverride": mat})
    return rows


# ---------------------------------------------------------------- levels
FREE_MALE = ["CH_Leo", "CH_Max", "CH_Sam", "CH_Kai"]
FREE_FEMALE = ["CH_Mia", "CH_Zoe", "CH_Ava", "CH_Luna"]
FREE_RIDES = ["RI_Tube", "RI_Mattress", "RI_Bathtub", "RI_Kayak", "RI_Banana", "RI_Duck", "RI_JetSki",
              "RI_MonsterTruck"]


def levels():
    # The world map links its worlds at levels 20/21 and 40/41: twenty levels a world.
    rows = []
    level_id = 1
    for world in (1, 2, 3):
        for n in range(1, 21):
            step = (world - 1) * 20 + n  # 1..60, difficulty rises across the worlds
            three = 25 + step  # seconds for three stars; the track files are laid out for it
            rec = min(20, 1 + step // 3)
            rows.append({
                "id": level_id, "worldId": world,
                "star1ScoreRequired": three + 30, "star2ScoreRequired": three + 14, "star3ScoreRequired": three,
                "rideAcceleration": rec, "rideStrength": max(1, rec - 1), "rideSpeed": rec,
                "characterBalance": rec, "characterBoost": max(1, rec - 1), "characterSpecial": max(1, rec - 2),
                "recommendedRide": FREE_RIDES[min(len(FREE_RIDES) - 1, (step - 1) // 8)],
                "recommendedCharacter": (FREE_FEMALE if n % 2 else FREE_MALE)[min(3, (step - 1) // 16)],
                "recommendedMale": FREE_MALE[min(3, (step - 1) // 16)],
                "recommendedFemale": FREE_FEMALE[min(3, (step - 1) // 16)],
            })
            level_id += 1
    return rows


# ---------------------------------------------------------------- track pieces of the editor
TRACK_PIECES = [
    ("Start", False, 1), ("Finish", False, 1), ("Straight", True, 40), ("StraightLong", True, 20),
    ("CurveLeft", True, 20), ("CurveRight", True, 20), ("SlopeDown", True, 20), ("SlopeUp", True, 15),
    ("RampJump", True, 8), ("Halfpipe", True, 10), ("Tunnel", True, 8), ("CheckPoint", True, 5),
    ("SplashPool", True, 3), ("Loop", False, 0),
]


# ---------------------------------------------------------------- rewards
def rewards_table():
    rows = [
        ("level_star1_reward", reward(gold=100, xp=40)),
        ("level_star2_reward", reward(gold=150, xp=60)),
        ("level_star3_reward", reward(gold=250, xp=100)),
        ("bonus_star1_reward", reward(gold=150, xp=50)),
        ("bonus_star2_reward", reward(gold=200, xp=75)),
        ("bonus_star3_reward", reward(gold=300, xp=120)),
        ("ugc_level_star1_reward", reward(gold=50, xp=20)),
        ("ugc_level_star2_reward", reward(gold=75, xp=30)),
        ("ugc_level_star3_reward", reward(gold=100, xp=50)),
        ("single_stunt_reward", reward(xp=5)),
        ("endless_milestone_reward", reward(gold=50, xp=10)),
        ("pickup_coin", reward(gold=1)),
        ("pickup_coinstack", reward(gold=5)),
        ("pickup_goldbag", reward(gold=25)),
        ("level_share_reward", reward(diamonds=10)),
        ("advertisement_watchvideo", reward(diamonds=5)),
        ("advertisement_watchvideo_selection", reward(diamonds=3)),
        ("facebook_connected", reward(diamonds=25, gold=500)),
        # Pack contents (named by the packs' packRewardKey).
        ("pack_gold_contents", reward(gold=25000)),
        ("pack_allcharacters_contents", reward(other="CH_ALL")),
        ("pack_allrides_contents", reward(other="RI_ALL")),
        ("pack_army_contents", reward(diamonds=100, gold=5000, other="CH_Rex, RI_ArmyJeep")),
        ("pack_fire_contents", reward(diamonds=100, gold=5000, other="CH_Ruby, RI_FireTruck")),
        ("pack_usa_contents", reward(diamonds=120, gold=6000, other="CH_Liberty, RI_StarBoat")),
        ("pack_superhero_neon_contents", reward(diamonds=200, other="CH_Nova, CH_Titan, RI_NeonBoard")),
    ]
    return [dict({"identifier": i}, **r) for i, r in rows]


DESTRUCTABLES = [
    ("des_boy", "Inflatable boy", 2, 50), ("des_girl", "Inflatable girl", 2, 50),
    ("des_beachball", "Beach ball", 1, 25), ("des_sign", "Wooden sign", 3, 75),
    ("des_planks", "Plank barrier", 4, 100), ("des_barrel", "Barrel", 3, 60),
]

SETTINGS = [
    # Local notifications of the daily challenge.
    ("amount_of_challenges_to_schedule", "3"),
    ("minimal_minutes_to_wait_until_sending_notification", "30"),
    ("notify_minutes_before_challenge_ends", "60"),
    # Race.
    ("dailychallenge_max_time_in_seconds", "180"),
    ("multiplayer_max_time_in_seconds", "180"),
    ("stunt_front360", "150"),
    ("stunt_back360", "150"),
    ("end_tutorial_after_step", "16"),
    ("restart_from_checkpoint_diamonds_cost", "5"),
    ("show_ad_when_returning_to_menu", "true"),
    ("force_continue_button_to_load_next_level", "true"),
    ("show_ride_selection_after_levels", "2"),
    ("popups_unlock_on_level_complete", "3"),
    # User-created levels: finish times in seconds for one to three stars.
    ("ucl_star1_requirement", "120"),
    ("ucl_star2_requirement", "90"),
    ("ucl_star3_requirement", "60"),
    # Riders.
    ("fallback_character_identifier", "CH_Mia"),
    ("fallback_ride_identifier", "RI_Tube"),
    ("ghost_override_charride_enabled", "false"),
    ("ghost_override_characters", "CH_Leo, CH_Mia, CH_Zoe, CH_Max"),
    ("ghost_override_rides", "RI_Tube, RI_Mattress, RI_Bathtub"),
    # Daily challenge.
    ("dailychallenge_server_reset_after_hours", "24"),
    ("dailychallenge_only_expert_mode", "false"),
    ("dailychallenge_retry_for_free", "false"),
    ("dailychallenge_race_ghost_diamonds_cost", "5,Ad"),
    ("dailychallenge_observe_ghost_diamonds_cost", "3,Ad"),
    # Offers around play.
    ("powerups_activate_random_rewarding_video", "true"),
    ("tryoutpopup_diamonds_cost", "10"),
    ("tryoutpopup_diamonds_cost_no_internet", "15"),
    ("forced_recommended_tryout_for_free", "true"),
    ("forced_recommended_ride_or_character_male", "RI_JetSki"),
    ("forced_recommended_ride_or_character_female", "RI_Duck"),
    ("show_forced_recommended_ride_or_character_after_levels", "3"),
    ("limited_time_is_over_boy_pack_id", "3"),
    ("limited_time_is_over_girl_pack_id", "4"),
    ("character_offer_diamonds_percentage", "50"),
    ("ride_offer_diamonds_percentage", "50"),
    ("chest_duplicate_gold_compensation", "250"),
    ("chest_bronze_diamond_amount", "20"),
    ("chest_silver_diamond_amount", "50"),
    ("chest_gold_diamond_amount", "100"),
    ("tryout_attempts_per_day", "3"),
    # Daily quests.
    ("amount_of_quests_replaced_per_day", "1"),
    ("quest_cooldown_in_days", "3"),
    ("max_questtypes_amount", "1"),
    ("max_amount_of_clues_per_day", "3"),
    ("amount_of_clues_required_for_grand_prize", "5"),
    # Menus.
    ("promotypes_order_per_level", "ANIMATEDPACK, RATE, DAILYCHALLENGE, ANIMATEDPACK, KLP, ZD"),
    ("packpreview_order_by_id", "1, 2, 3, 4, 5, 6"),
    ("worldmap_boys_pack_id", "3"),
    ("worldmap_girls_pack_id", "4"),
    ("show_watch_ad_for_free_diamonds_button_mainmenu_and_shop", "true"),
    ("show_vip_button_in_mainmenu", "false"),
]

COOLDOWNS = [
    ("worldmap_pack_tease", 86400), ("facebook_tease", 259200), ("limited_offer_pack_1", 172800),
    ("limited_offer_pack_2", 172800), ("limited_offer_diamonds", 86400), ("dailylogin", 86400),
    ("daily_tryout_attempts", 86400),
]

ACHIEVEMENTS = [
    (1, "VL_TutorialComplete", "CgkIslidepark_tutorial", reward(diamonds=10)),
    (5, "VL_VIP", "CgkIslidepark_vip", reward(diamonds=50)),
    (6, "VL_FirstRide", "CgkIslidepark_firstride", reward(diamonds=10)),
    (7, "VL_BFF", "CgkIslidepark_bff", reward(diamonds=15)),
    (8, "VL_PimpedMyRide", "CgkIslidepark_pimped", reward(diamonds=20)),
    (9, "VL_BetterThanEver", "CgkIslidepark_better", reward(diamonds=15)),
    (13, "VL_1080", "CgkIslidepark_1080", reward(diamonds=25)),
    (14, "VL_100K", "CgkIslidepark_100k", reward(diamonds=40)),
    (15, "VL_1KCollateralDamage", "CgkIslidepark_collateral", reward(diamonds=40)),
    (16, "VL_SilverLeague", "CgkIslidepark_silver", reward(diamonds=30)),
    (17, "VL_GoldLeague", "CgkIslidepark_gold", reward(diamonds=50)),
]

# Missions list texts: (title, description) in English, then German.
MISSION_TEXTS = {
    "VL_TutorialComplete": (("First Splash", "Finish the tutorial."),
                            ("Erster Platscher", "Schließe das Tutorial ab.")),
    "VL_VIP": (("VIP", "Make any purchase in the store."), ("VIP", "Kaufe etwas im Shop.")),
    "VL_FirstRide": (("First Ride", "Unlock a new ride."), ("Erstes Gefährt", "Schalte ein neues Gefährt frei.")),
    "VL_BFF": (("Best Friends", "Unlock a new character."), ("Beste Freunde", "Schalte eine neue Figur frei.")),
    "VL_PimpedMyRide": (("Pimped My Ride", "Upgrade every stat of a ride to the top."),
                        ("Aufgemotzt", "Verbessere alle Werte eines Gefährts bis zum Maximum.")),
    "VL_BetterThanEver": (("Better Than Ever", "Upgrade every stat of a character to the top."),
                          ("Besser denn je", "Verbessere alle Werte einer Figur bis zum Maximum.")),
    "VL_1080": (("1080", "Spin a 1080 in one jump."), ("1080", "Drehe einen 1080 in einem Sprung.")),
    "VL_100K": (("100K", "Earn 100,000 gold in races."), ("100K", "Verdiene 100.000 Gold in Rennen.")),
    "VL_1KCollateralDamage": (("Collateral Damage", "Smash 1,000 obstacles."),
                              ("Kollateralschaden", "Zerlege 1.000 Hindernisse.")),
    "VL_SilverLeague": (("Silver League", "Reach the silver league in the daily challenge."),
                        ("Silberliga", "Erreiche die Silberliga in der täglichen Herausforderung.")),
    "VL_GoldLeague": (("Gold League", "Reach the gold league in the daily challenge."),
                      ("Goldliga", "Erreiche die Goldliga in der täglichen Herausforderung.")),
}

# Eight slots each: (type, amount, weight).
PRIZE_WHEELS = {
    "PW_Bronze": [("gold", 100, 30), ("gold", 250, 20), ("diamond", 2, 15), ("xp", 50, 15),
                  ("gold", 500, 8), ("diamond", 5, 6), ("PU_Shield", 1, 4), ("diamond", 15, 2)],
    "PW_Silver": [("gold", 250, 25), ("gold", 500, 20), ("diamond", 5, 15), ("xp", 100, 15),
                  ("gold", 1000, 10), ("diamond", 10, 8), ("PU_SuperTurbo", 1, 5), ("diamond", 30, 2)],
    "PW_Gold": [("gold", 500, 25), ("gold", 1000, 20), ("diamond", 10, 15), ("xp", 250, 15),
                ("gold", 2500, 10), ("diamond", 25, 8), ("RI_JetSki", 1, 5), ("diamond", 75, 2)],
    "PW_Daily": [("gold", 50, 30), ("gold", 150, 25), ("diamond", 1, 15), ("xp", 25, 10),
                 ("gold", 300, 10), ("diamond", 3, 5), ("PU_CoinDoubler", 1, 4), ("diamond", 10, 1)],
}


def prize_wheels():
    rows = []
    for ident, slots in PRIZE_WHEELS.items():
        row = {"spinIdentifier": ident}
        for i, (t, a, w) in enumerate(slots, 1):
            row["o%dType" % i], row["o%dAmount" % i], row["o%dWeight" % i] = t, a, w
        rows.append(row)
    return rows


def user_levels():
    rows = []
    xp = 0
    for level in range(1, 41):
        if level > 1:
            xp += 100 + (level - 2) * 60
        if level % 5 == 0:
            r = reward(diamonds=10 + level, gold=500 + level * 50, other="PW_Silver")
        else:
            r = reward(diamonds=3 + level // 3, gold=200 + level * 25)
        rows.append(dict({"level": level, "requiredXp": xp}, **r))
    return rows


POWERUPS = [
    ("PU_SuperTurbo", "powerup_superturbo_name", 8, True),
    ("PU_Parachute", "powerup_parachute_name", 5, False),
    ("PU_HotAirBalloon", "powerup_hotairballoon_name", 6, False),
    ("PU_Shield", "powerup_shield_name", 6, True),
    ("PU_CoinDoubler", "powerup_coindoubler_name", 10, True),
]


def store_items():
    rows = []
    i = 1
    for name, value, dia in (("gold_small", 2500, 20), ("gold_medium", 7500, 50), ("gold_large", 20000, 120)):
        rows.append({"id": i, "category": "gold", "name": name, "value": value, "costDiamonds": dia,
                     "costGold": 0, "iap": "", "limitedOfferIap": "", "limitedOfferKey": "", "discount": ""})
        i += 1
    for n, value in ((2, 80), (3, 200), (4, 450), (5, 1000), (6, 2500)):
        offer = n == 2
        rows.append({"id": i, "category": "diamonds", "name": "diamondpack%d" % n, "value": value,
                     "costDiamonds": 0, "costGold": 0, "iap": "com.veloracoral.diamondpack%d" % n,
                     "limitedOfferIap": "com.veloracoral.diamondsale2" if offer else "",
                     "limitedOfferKey": "limited_offer_diamonds" if offer else "",
                     "discount": "50%" if offer else ""})
        i += 1
    rows.append({"id": i, "category": "vip", "name": "alloutfitsvehiclespack", "value": 0, "costDiamonds": 0,
                 "costGold": 0, "iap": "com.veloracoral.alloutfitsvehiclespack", "limitedOfferIap": "",
                 "limitedOfferKey": "", "discount": ""})
    i += 1
    for name in ("alloutfits", "allvehiclepack"):
        rows.append({"id": i, "category": "pack", "name": name, "value": 0, "costDiamonds": 0, "costGold": 0,
                     "iap": "com.veloracoral." + name, "limitedOfferIap": "", "limitedOfferKey": "",
                     "discount": ""})
        i += 1
    return rows


def pack(pid, category, title, iap, old, key, gender_reward, display, exclude_free, banner, offer_key,
         offer_iap, disable_over, highlight, gender, flavor, ribbon, preview):
    return {"id": pid, "category": category, "titleLocalizationKey": title, "iap": iap, "iapOldPrice": old,
            "packRewardKey": key, "genderSpecificReward": gender_reward, "display": display,
            "excludeFreeAwardCheck": exclude_free, "shouldShowBanner": banner, "limitedOfferKey": offer_key,
            "limitedOfferIap": offer_iap, "disableIfTimeIsOver": disable_over, "highlightCell": highlight,
            "genderSpecific": gender, "flavorTextKey": flavor, "ribbonTextKey": ribbon,
            "showAnimatedPreview": preview}


P = "com.veloracoral."
PACKS = [
    pack(0, "other", "pack_gold_title", P + "goldpack", "", "pack_gold_contents", False, True, True, True, "", "",
         False, False, "", "pack_gold_flavor", "", False),
    pack(1, "character", "pack_alloutfits_title", P + "alloutfits", P + "allcharacterssale",
         "pack_allcharacters_contents", False, True, True, True, "limited_offer_pack_1", P + "allcharacterssale",
         False, True, "", "pack_alloutfits_flavor", "pack_ribbon_bestvalue", True),
    pack(2, "ride", "pack_allvehicles_title", P + "allvehiclepack", P + "allridespacksale",
         "pack_allrides_contents", False, True, True, True, "limited_offer_pack_2", P + "allridespacksale", False,
         True, "", "pack_allvehicles_flavor", "pack_ribbon_bestvalue", True),
    pack(3, "character_ride", "pack_army_title", P + "armypack", "", "pack_army_contents", False, True, False,
         True, "", "", False, False, "male", "pack_army_flavor", "", True),
    pack(4, "character_ride", "pack_fire_title", P + "firepack", "", "pack_fire_contents", False, True, False,
         True, "", "", False, False, "female", "pack_fire_flavor", "", True),
    pack(5, "character_ride", "pack_usa_title", P + "usapack", "", "pack_usa_contents", False, True, False, True,
         "", "", False, False, "", "pack_usa_flavor", "pack_ribbon_new", True),
    pack(6, "character_ride", "pack_superhero_title", P + "superhero", "", "pack_superhero_neon_contents", True,
         True, False, True, "", "", False, True, "", "pack_superhero_flavor", "pack_ribbon_new", True),
]


def stat_upgrades():
    rows = []
    for step in range(1, 21):
        f = (step - 1) / 19.0  # 0 at step 1, 1 at step 20
        rows.append({
            "upgradeStep": step,
            "diamondCost": 0 if step == 1 else 2 + step * 2,
            # One tutorial race pays for the first upgrades: 140 gold buys level 4, 6860 level 20.
            "goldCost": 0 if step == 1 else 20 * step * step - 60 * step + 60,
            # The effects are the stat levels (1 to 20) the rider maps onto its physical ranges; boost2
            # is the longest stunt chain one turbo adds up.
            "balance1": float(step), "balance1Visual": float(step * 5),
            "boost1": float(step), "boost1Visual": float(step * 5),
            "boost2": float(1 + (step - 1) // 7), "boost2Visual": float(1 + (step - 1) // 7),
            "special1": round(5.0 + 5.0 * f, 3), "special1Visual": float(step * 5),
            "acceleration1": float(step), "acceleration1Visual": float(step * 5),
            "speed1": float(step), "speed1Visual": float(60 + step * 4),
            "strength1": float(step), "strength1Visual": float(step * 5),
        })
    return rows


def monthly_login(odd):
    rows = []
    for day in range(1, 32):
        if day % 7 == 0:
            r = reward(other="PW_Gold" if day == 28 else "PW_Daily")
        elif day % 5 == 0:
            r = reward(diamonds=5 + day // 5 * (2 if odd else 3))
        elif day == 31:
            r = reward(diamonds=50)
        else:
            r = reward(gold=100 + day * (20 if odd else 25))
        rows.append(dict({"day": day}, **r))
    return rows


GRAND_PRIZES = [
    ("BRONZE", 500, 10, 100, ""), ("SILVER", 1000, 20, 200, "PW_Silver"), ("GOLD", 2000, 40, 400, "PW_Gold"),
    ("PLATINUM", 4000, 80, 800, "PW_Gold"), ("GOLD", 2500, 50, 500, "PW_Gold"),
]

LEAGUES = [
    ("DCL_Bronze", "Bronze", "dc_league_bronze", 0, 60, 25, 0, 0, 1500),
    ("DCL_Silver", "Silver", "dc_league_silver", 8, 90, 35, 100, 500, 2500),
    ("DCL_Gold", "Gold", "dc_league_gold", 15, 130, 50, 250, 1250, 3500),
    ("DCL_Diamond", "Diamond", "dc_league_diamond", 22, 180, 70, 500, 2500, 4500),
    ("DCL_Expert", "Expert", "dc_league_expert", 30, 250, 90, 1000, 5000, 6000),
]


def dc_rewards():
    rows = []
    for _, league, _, _, _, _, ante, jackpot, _ in LEAGUES:
        mult = {"Bronze": 1, "Silver": 2, "Gold": 3, "Diamond": 4, "Expert": 6}[league]
        rows += [
            {"league": league, "minimumRank": 1, "maximumRank": 1, "diamondAmount": 10 * mult,
             "goldAmount": 500 * mult, "xpAmount": 100 * mult,
             "maleRewards": "PW_Gold" if mult >= 3 else "PW_Silver",
             "femaleRewards": "PW_Gold" if mult >= 3 else "PW_Silver"},
            {"league": league, "minimumRank": 2, "maximumRank": 3, "diamondAmount": 5 * mult,
             "goldAmount": 250 * mult, "xpAmount": 60 * mult, "maleRewards": "PW_Bronze",
             "femaleRewards": "PW_Bronze"},
            {"league": league, "minimumRank": 4, "maximumRank": 10, "diamondAmount": 2 * mult,
             "goldAmount": 100 * mult, "xpAmount": 30 * mult, "maleRewards": "", "femaleRewards": ""},
            {"league": league, "minimumRank": 11, "maximumRank": -1, "diamondAmount": 0,
             "goldAmount": 50 * mult, "xpAmount": 15 * mult, "maleRewards": "", "femaleRewards": ""},
        ]
    return rows


# (identifier, type, description, condition, rank, quantity, duration, reward qty, reward type)
QUESTS = [
    ("dq_races_short", "RACES", "Finish races", "", 0, "3-5", "SHORT", 100, "GOLD"),
    ("dq_races_long", "RACES", "Finish many races", "", 5, "10-12", "LONG", 10, "DIAMONDS"),
    ("dq_stars", "STARS", "Earn stars", "", 0, "3-6", "MEDIUM", 150, "GOLD"),
    ("dq_goldstars", "GOLDSTARS", "Get three stars on levels", "", 3, "2", "LONG", 8, "DIAMONDS"),
    ("dq_records", "RECORDS", "Beat own best times", "", 0, "2-3", "MEDIUM", 75, "XP"),
    ("dq_stunts", "STUNTS", "Perform stunts", "", 0, "10-20", "SHORT", 120, "GOLD"),
    ("dq_frontflips", "FRONTFLIPS", "Front flips", "", 2, "5-8", "MEDIUM", 60, "XP"),
    ("dq_backflips", "BACKFLIPS", "Back flips", "", 2, "5-8", "MEDIUM", 60, "XP"),
    ("dq_gold", "GOLD", "Collect gold in races", "", 0, "500-1000", "MEDIUM", 5, "DIAMONDS"),
    ("dq_diamonds", "DIAMONDS", "Collect level diamonds", "", 0, "2-3", "LONG", 200, "GOLD"),
    ("dq_bump", "BUMP", "Knock over inflatables", "", 0, "8-15", "SHORT", 80, "GOLD"),
    ("dq_beachball", "BEACHBALL", "Hit beach balls", "", 0, "5-10", "SHORT", 80, "GOLD"),
    ("dq_signs", "SIGNS", "Break signs", "", 1, "4-8", "SHORT", 80, "GOLD"),
    ("dq_planks", "PLANKS", "Smash plank barriers", "", 1, "4-8", "SHORT", 80, "GOLD"),
    ("dq_multipliers", "MULTIPLIERS", "Chain combo multipliers", "", 3, "10-15", "MEDIUM", 100, "XP"),
    ("dq_checkpoints", "CHECKPOINT", "Pass checkpoints", "", 0, "10-20", "SHORT", 100, "GOLD"),
    ("dq_airtime", "AIRTIME", "Seconds in the air", "", 2, "20-40", "MEDIUM", 100, "XP"),
    ("dq_ride_tube", "RIDE", "Races on the swim tube", "RI_Tube", 0, "3", "SHORT", 100, "GOLD"),
    ("dq_character_mia", "CHARACTER", "Races as Mia", "CH_Mia", 0, "3", "SHORT", 100, "GOLD"),
    ("dq_character_leo", "CHARACTER", "Races as Leo", "CH_Leo", 0, "3", "SHORT", 100, "GOLD"),
    ("dq_world1", "WORLDLEVEL", "Races in world 1", "WORLD_1", 0, "4-6", "MEDIUM", 150, "GOLD"),
    ("dq_world2", "WORLDLEVEL", "Races in world 2", "WORLD_2", 6, "4-6", "MEDIUM", 8, "DIAMONDS"),
    ("dq_levels", "LEVELS", "Play levels", "", 0, "5", "MEDIUM", 100, "XP"),
    ("dq_rank", "RANK", "Reach player levels", "", 0, "1", "LONG", 10, "DIAMONDS"),
    ("dq_xp", "XP", "Earn experience", "", 0, "300-500", "MEDIUM", 150, "GOLD"),
    ("dq_dc", "DC", "Race daily challenges", "", 4, "2", "MEDIUM", 10, "DIAMONDS"),
    ("dq_dcwin", "DCWIN", "Win a daily challenge", "", 4, "1", "LONG", 15, "DIAMONDS"),
    ("dq_dcdistance", "DCDISTANCE", "Distance in the daily challenge", "", 4, "1500-3000", "MEDIUM", 100, "XP"),
    ("dq_matchcheckpoints", "MATCHCHECKPOINTS", "Checkpoints in one race", "", 2, "3-4", "MEDIUM", 100, "GOLD"),
    ("dq_unlock_level", "RELATIVE_LOCKED_LEVEL", "Unlock the next level", "", 0, "1", "LONG", 150, "XP"),
]

SPECIAL_OFFERS = [
    ("gold", 500, 30, "diamond", 5), ("gold", 1500, 20, "diamond", 12), ("diamond", 10, 15, "gold", 2000),
    ("xp", 200, 15, "diamond", 5), ("PW_Silver", 1, 10, "diamond", 15), ("PU_SuperTurbo", 2, 10, "diamond", 8),
    ("RI_Kayak", 1, 5, "diamond", 60), ("CH_Zoe", 1, 5, "diamond", 40),
]


def datasheet():
    return {
        "SheetVersion": [{"versionnumber": SHEET_VERSION, "gameversion": GAME_VERSION,
                          "identifier": SHEET_IDENTIFIER}],
        "SheetRegions": [{"sheetIdentifier": "default", "languageIdentifier": "en-US"},
                         {"sheetIdentifier": "default", "languageIdentifier": "de-DE"}],
        "Levels": levels(),
        "Characters": characters(),
        "Rides": rides(),
        "TrackPieces": [{"identifier": i, "visibleForUser": v, "amount": a} for i, v, a in TRACK_PIECES],
        "Rewards": rewards_table(),
        "Destructables": [{"identifier": i, "nameReadabilityOnly": n, "strengthToBreak": s, "score": sc}
                          for i, n, s, sc in DESTRUCTABLES],
        "Settings": [{"key": k, "value": v} for k, v in SETTINGS],
        "CooldownTimes": [{"identifier": i, "timeInSeconds": t} for i, t in COOLDOWNS],
        "Achievements": [dict({"id": i, "name": n, "gameCenterIdentifier": "", "googlePlayIdentifier": g}, **r)
                         for i, n, g, r in ACHIEVEMENTS],
        "PrizeWheel": prize_wheels(),
        "UserLevels": user_levels(),
        "Powerups": [{"identifier": i, "type": i, "nameTranslationKey": k, "diamondCost": c, "isConsumable": cons,
                      "amount": 1, "saleBanner": ""} for i, k, c, cons in POWERUPS],
        "StoreItems": store_items(),
        "Packs": PACKS,
        "StatUpgrades": stat_upgrades(),
        "MonthlyLoginEven": monthly_login(False),
        "MonthlyLoginOdd": monthly_login(True),
        "DailyQuestGrandPrize": [{"chestType": c, "gold": g, "diamonds": d, "xp": x, "otherPrize": o}
                                 for c, g, d, x, o in GRAND_PRIZES],
        "DailyChallengeRewards": dc_rewards(),
        "DailyChallengeLeagues": [{"identifier": i, "league": l, "localizationIdentifier": k, "unlockedAtLevel": u,
                                   "xpForWinning": w, "xpForLosing": lo, "anteAmount": a, "jackpotAmount": j,
                                   "targetDistance": t} for i, l, k, u, w, lo, a, j, t in LEAGUES],
        "DailyQuests": [{"identifier": i, "type": t, "description": d, "conditionIdentifier": c, "requiredRank": r,
                         "quantity": q, "duration": du, "rewardQuantity": rq, "rewardType": rt}
                        for i, t, d, c, r, q, du, rq, rt in QUESTS],
        "SpecialOfferItems": [{"type": t, "amount": a, "tier1": w, "costType": ct, "costAmount": ca}
                              for t, a, w, ct, ca in SPECIAL_OFFERS],
    }


# ---------------------------------------------------------------- localization
LANGUAGES = [
    # (name, code, system language, fonts)
    ("English", "en-US", "English", ["DejaVuSans"]),
    ("Deutsch", "de-DE", "German", ["DejaVuSans"]),
]

# key -> (English, German, length restriction)
TEXTS = {
    "common_ok_btn": ("OK", "OK"),
    "common_buy_btn": ("Buy", "Kaufen"),
    "common_reward_title_txt": ("Reward!", "Belohnung!"),
    "common_item_received_title_txt": ("You got it!", "Erhalten!"),
    "common_levelup_title_txt": ("Level {0}", "Level {0}"),
    "chest_bronze_txt": ("Bronze chest", "Bronzetruhe"),
    "chest_silver_txt": ("Silver chest", "Silbertruhe"),
    "chest_gold_txt": ("Gold chest", "Goldtruhe"),
    "chest_free_txt": ("Free chest", "Gratistruhe"),
    "chest_surprisechest_text": ("Surprise chest", "Überraschungstruhe"),
    "daily_challenge_title": ("Daily Challenge", "Tägliche Herausforderung"),
    "daily_opponent_target_txt": ("Beat {0}", "Schlage {0}"),
    "daily_quest_title": ("Daily Quests", "Tägliche Aufgaben"),
    "diamondpopup_title": ("Not enough diamonds", "Nicht genug Diamanten"),
    "diamondpopup_message": ("Get more diamonds in the store?", "Mehr Diamanten im Shop holen?"),
    "goldpopup_title": ("Not enough gold", "Nicht genug Gold"),
    "goldpopup_message": ("Get more gold in the store?", "Mehr Gold im Shop holen?"),
    "error_description": ("Something went wrong.", "Etwas ist schiefgelaufen."),
    "error_generic": ("Something went wrong. Please try again.", "Etwas ist schiefgelaufen. Bitte erneut versuchen."),
    "error_nointernet": ("No internet connection.", "Keine Internetverbindung."),
    "exclusive_text": ("Exclusive", "Exklusiv"),
    "game_results_fails_txt": ("Falls: {0}", "Stürze: {0}"),
    "generic_ghost_name_txt": ("Rival", "Rivale"),
    "levelselect_levelcreator_btn": ("Level Creator", "Levelbaukasten"),
    "menu_charselect_balancing_txt": ("Balance", "Gleichgewicht"),
    "menu_charselect_boost_txt": ("Boost", "Boost"),
    "menu_charselect_special_txt": ("Special", "Spezial"),
    "menu_charselect_diamondbtn_description_txt": ("Unlock now", "Jetzt freischalten"),
    "menu_dailybonus_title_txt": ("Daily Bonus", "Täglicher Bonus"),
    "menu_levelcreator_nonpublishedname_txt": ("My level", "Mein Level"),
    "menu_levelcreator_play_btn": ("Play", "Spielen"),
    "menu_levelcreator_tabbar_create_btn": ("Create", "Bauen"),
    "menu_levelcreator_cell_editplay_button": ("Edit", "Bearbeiten"),
    "menu_multiplayermode_btn": ("Daily Challenge", "Herausforderung"),
    "menu_rideselect_acceleration_txt": ("Acceleration", "Beschleunigung"),
    "menu_rideselect_speed_txt": ("Speed", "Tempo"),
    "menu_rideselect_strength_txt": ("Strength", "Stärke"),
    "menu_settings_buildversion_txt": ("Version {0}", "Version {0}"),
    "menu_stat_acceleration_attribute_1_txt": ("Acceleration", "Beschleunigung"),
    "menu_stat_acceleration_description_txt": ("How fast your ride gets going.", "Wie schnell dein Gefährt loslegt."),
    "menu_stat_balance_attribute_1_txt": ("Balance", "Gleichgewicht"),
    "menu_stat_balance_description_txt": ("Keeps you upright on landings.", "Hält dich bei Landungen aufrecht."),
    "menu_stat_boost_attribute_1_txt": ("Boost power", "Boost-Kraft"),
    # Only the boost has a second value in the stat steps; the other stats' second rows stay untitled,
    # so the upgrade popup hides them.
    "menu_stat_boost_attribute_2_txt": ("Boost time", "Boost-Dauer"),
    "menu_stat_boost_description_txt": ("Stronger and longer boosts.", "Stärkere und längere Boosts."),
    "menu_stat_special_attribute_1_txt": ("Stunt bonus", "Stuntbonus"),
    "menu_stat_special_description_txt": ("More score from stunts.", "Mehr Punkte für Stunts."),
    "menu_stat_speed_attribute_1_txt": ("Top speed", "Höchsttempo"),
    "menu_stat_speed_description_txt": ("How fast your ride can go.", "Wie schnell dein Gefährt fahren kann."),
    "menu_stat_strength_attribute_1_txt": ("Strength", "Stärke"),
    "menu_stat_strength_description_txt": ("Break obstacles with ease.", "Hindernisse mühelos zerlegen."),
    "menu_worldmap_popup_txt": ("Finish the level before to unlock this one.",
                                "Schaffe das vorige Level, um dieses freizuschalten."),
    "popup_tryout_description_txt": ("Try it out in the next race!", "Probier es im nächsten Rennen aus!"),
    "recommended_subtitle_txt": ("Recommended", "Empfohlen"),
    "special_ride_txt": ("Special ride", "Spezialgefährt"),
    "league_requirement": ("Unlocks at level {0}", "Ab Level {0}"),
    "league_unlocked": ("{0} unlocked!", "{0} freigeschaltet!"),
    "your_rank_plus_number": ("Your rank: {0}", "Dein Rang: {0}"),
    "rate_popup_ratebutton": ("Rate", "Bewerten"),
    "notification_dailybonus_message": ("Your daily bonus is waiting!", "Dein täglicher Bonus wartet!"),
    "dailychallenge_ended": ("The daily challenge ends in {0} minutes!",
                             "Die Herausforderung endet in {0} Minuten!"),
    "facebook_login_success": ("Connected!", "Verbunden!"),
    "facebook_login_failed": ("Could not connect.", "Verbindung fehlgeschlagen."),
    "levelcreator_downloading": ("Downloading level...", "Level wird geladen..."),
    "levelcreator_invalidkey": ("That level code is not valid.", "Dieser Levelcode ist ungültig."),
    "levelcreator_levelnotfound": ("Level not found.", "Level nicht gefunden."),
    "PopupLevelSaved": ("Level saved.", "Level gespeichert."),
    "PopupUCLAppUpdate": ("Update the game to play this level.", "Aktualisiere das Spiel für dieses Level."),
    "PopupReplaceQuest": ("Replace this quest?", "Diese Aufgabe ersetzen?"),
    "purchase_notenoughdiamonds": ("Not enough diamonds.", "Nicht genug Diamanten."),
    "purchase_notenoughgold": ("Not enough gold.", "Nicht genug Gold."),
    "iap_error_savefailed": ("Your purchase could not be saved.", "Dein Kauf konnte nicht gespeichert werden."),
    "iap_error_purchasingunavailable": ("Purchasing is not available.", "Käufe sind nicht verfügbar."),
    "iap_error_existingpurchasepending": ("A purchase is still pending.", "Ein Kauf ist noch offen."),
    "iap_error_productunavailable": ("This product is not available.", "Dieses Produkt ist nicht verfügbar."),
    "multiplayer_loading_match_list": ("Finding opponents...", "Gegner werden gesucht..."),
    "social_logging_in": ("Logging in...", "Anmeldung..."),
    "share_warning": ("Your level is shared with everyone.", "Dein Level wird mit allen geteilt."),
    # Destructables: the identifier is the key.
    "des_boy": ("Bump!", "Bumm!"),
    "des_girl": ("Bump!", "Bumm!"),
    "des_beachball": ("Beach ball!", "Wasserball!"),
    "des_sign": ("Sign smash!", "Schild zerlegt!"),
    "des_planks": ("Plank crash!", "Bretter zerlegt!"),
    "des_barrel": ("Barrel blast!", "Fass zerlegt!"),
    # Stunts.
    "stunt_front360": ("Front flip", "Vorwärtssalto"),
    "stunt_back360": ("Back flip", "Rückwärtssalto"),
    # Powerups.
    "powerup_superturbo_name": ("Super Turbo", "Super-Turbo"),
    "powerup_parachute_name": ("Parachute", "Fallschirm"),
    "powerup_hotairballoon_name": ("Hot-Air Balloon", "Heißluftballon"),
    "powerup_shield_name": ("Shield", "Schutzschild"),
    "powerup_coindoubler_name": ("Coin Doubler", "Münzverdoppler"),
    # Leagues.
    "dc_league_bronze": ("Bronze League", "Bronzeliga"),
    "dc_league_silver": ("Silver League", "Silberliga"),
    "dc_league_gold": ("Gold League", "Goldliga"),
    "dc_league_diamond": ("Diamond League", "Diamantliga"),
    "dc_league_expert": ("Expert League", "Expertenliga"),
    # Packs.
    "pack_gold_title": ("Gold Pack", "Goldpaket"),
    "pack_gold_flavor": ("A mountain of gold.", "Ein Berg voll Gold."),
    "pack_alloutfits_title": ("All Outfits", "Alle Outfits"),
    "pack_alloutfits_flavor": ("Every rider at once.", "Alle Fahrer auf einmal."),
    "pack_allvehicles_title": ("All Rides", "Alle Gefährte"),
    "pack_allvehicles_flavor": ("Every ride at once.", "Alle Gefährte auf einmal."),
    "pack_army_title": ("Army Pack", "Armee-Paket"),
    "pack_army_flavor": ("Roll over every slide.", "Walze jede Rutsche platt."),
    "pack_fire_title": ("Fire Pack", "Feuerwehr-Paket"),
    "pack_fire_flavor": ("Hot wheels for wet slides.", "Heiße Reifen für nasse Rutschen."),
    "pack_usa_title": ("Stars Pack", "Sterne-Paket"),
    "pack_usa_flavor": ("Stars and stripes on the water.", "Sterne und Streifen auf dem Wasser."),
    "pack_superhero_title": ("Superhero Pack", "Superhelden-Paket"),
    "pack_superhero_flavor": ("Glow in the dark!", "Leuchtet im Dunkeln!"),
    "pack_ribbon_bestvalue": ("Best value", "Bester Preis", 10),
    "pack_ribbon_new": ("New", "Neu", 10),
}

MONTHS = [("jan", "January", "Januar"), ("feb", "February", "Februar"), ("mar", "March", "März"),
          ("apr", "April", "April"), ("may", "May", "Mai"), ("jun", "June", "Juni"), ("jul", "July", "Juli"),
          ("aug", "August", "August"), ("sep", "September", "September"), ("oct", "October", "Oktober"),
          ("nov", "November", "November"), ("dec", "December", "Dezember")]

QUEST_TEXTS = {
    "RACES": (("Racer", "Finish {0} races"), ("Rennfahrer", "Beende {0} Rennen")),
    "STARS": (("Star collector", "Earn {0} stars"), ("Sternensammler", "Sammle {0} Sterne")),
    "GOLDSTARS": (("Perfectionist", "Get 3 stars on {0} levels"), ("Perfektionist", "Hol 3 Sterne in {0} Levels")),
    "RECORDS": (("Record breaker", "Beat your best time {0} times"),
                ("Rekordjäger", "Schlage {0}-mal deine Bestzeit")),
    "STUNTS": (("Show-off", "Perform {0} stunts"), ("Angeber", "Zeige {0} Stunts")),
    "FRONTFLIPS": (("Front flipper", "Do {0} front flips"), ("Vorwärtssalto", "Mach {0} Vorwärtssaltos")),
    "BACKFLIPS": (("Back flipper", "Do {0} back flips"), ("Rückwärtssalto", "Mach {0} Rückwärtssaltos")),
    "GOLD": (("Gold digger", "Collect {0} gold in races"), ("Goldgräber", "Sammle {0} Gold in Rennen")),
    "DIAMONDS": (("Diamond hunter", "Find {0} level diamonds"), ("Diamantjäger", "Finde {0} Level-Diamanten")),
    "BUMP": (("Bumper", "Knock over {0} inflatables"), ("Rempler", "Wirf {0} Luftfiguren um")),
    "BEACHBALL": (("Ball game", "Hit {0} beach balls"), ("Ballspiel", "Triff {0} Wasserbälle")),
    "SIGNS": (("Sign smasher", "Break {0} signs"), ("Schilderbrecher", "Zerlege {0} Schilder")),
    "PLANKS": (("Plank crasher", "Smash {0} plank barriers"), ("Bretterbrecher", "Zerlege {0} Bretterwände")),
    "MULTIPLIERS": (("Combo king", "Reach {0} combo multipliers"), ("Kombokönig", "Erreiche {0} Kombo-Multiplikatoren")),
    "CHECKPOINT": (("On track", "Pass {0} checkpoints"), ("Auf Kurs", "Passiere {0} Kontrollpunkte")),
    "AIRTIME": (("High flyer", "Stay {0} seconds in the air"), ("Überflieger", "Bleib {0} Sekunden in der Luft")),
    "RIDE": (("Favourite ride", "Finish {0} races on the {1}"), ("Lieblingsgefährt", "Beende {0} Rennen mit: {1}")),
    "CHARACTER": (("Favourite rider", "Finish {0} races as {1}"), ("Lieblingsfahrer", "Beende {0} Rennen als {1}")),
    "WORLDLEVEL": (("Explorer", "Finish {0} races in world {1}"), ("Entdecker", "Beende {0} Rennen in Welt {1}")),
    "LEVELS": (("Level player", "Play {0} levels"), ("Levelspieler", "Spiele {0} Levels")),
    "RANK": (("Level up", "Gain {0} player levels"), ("Aufsteiger", "Steige {0} Stufen auf")),
    "XP": (("Experienced", "Earn {0} experience"), ("Erfahren", "Sammle {0} Erfahrung")),
    "DC": (("Challenger", "Race {0} daily challenges"), ("Herausforderer", "Fahre {0} Herausforderungen")),
    "DCWIN": (("Champion", "Win {0} daily challenges"), ("Champion", "Gewinne {0} Herausforderungen")),
    "DCDISTANCE": (("Long distance", "Ride {0} m in the daily challenge"),
                   ("Langstrecke", "Fahre {0} m in der Herausforderung")),
    "MATCHCHECKPOINTS": (("Steady", "Pass {0} checkpoints in one race"),
                         ("Beständig", "Passiere {0} Kontrollpunkte in einem Rennen")),
    "RELATIVE_LOCKED_LEVEL": (("Pathfinder", "Unlock level {0}"), ("Wegbereiter", "Schalte Level {0} frei")),
}

TUTORIAL_STEPS = {
    1: ("Welcome to the water park! Pick your rider.", "Willkommen im Wasserpark! Wähle deinen Fahrer."),
    2: ("Great choice! Tap Continue for your first slide.", "Gute Wahl! Tippe auf Weiter für deine erste Rutschpartie."),
    3: ("Tap a lean arrow on the right and slide off!", "Tippe rechts auf einen Lehnpfeil und rutsch los!"),
    4: ("Hold a rotate button on the left to tip your ride!", "Halte links eine Drehtaste, um dein Gefährt zu kippen!"),
    5: ("Now tip the other way and land flat!", "Jetzt kipp zur anderen Seite und lande flach!"),
    6: ("Well done! On to the next slide.", "Gut gemacht! Weiter zur nächsten Rutsche."),
    7: ("Tap level 2 on the map.", "Tippe auf Level 2 auf der Karte."),
    8: ("Level 2 is open! Tap it to pick your ride.", "Level 2 ist offen! Tippe darauf und wähle dein Gefährt."),
    9: ("Pick the Sunny Tube!", "Wähle den Sonnenring!"),
    10: ("A fresh ride! Now let's make it faster.", "Ein neues Gefährt! Jetzt machen wir es schneller."),
    11: ("Tap a stat to upgrade your ride.", "Tippe auf einen Wert, um dein Gefährt zu verbessern."),
    12: ("Spend gold on an upgrade.", "Gib Gold für eine Verbesserung aus."),
    13: ("Your ride is stronger. Start the race!", "Dein Gefährt ist stärker. Starte das Rennen!"),
    14: ("Take a turbo for free!", "Nimm dir einen Turbo gratis!"),
    15: ("Tap the turbo button to zoom ahead!", "Tippe auf den Turbo, um davonzuzischen!"),
    16: ("A diamond! Diamonds buy the best rides. Finish the race!",
         "Ein Diamant! Mit Diamanten kaufst du die besten Gefährte. Fahr ins Ziel!"),
}

# Reminder notifications ({0}: the minutes left of the daily challenge).
NOTIFICATION_TEXTS = {
    "NTF_FREE_RIDE": ("A free ride is waiting for you in the park!", "Im Park wartet ein Gratis-Gefährt auf dich!"),
    "NTF_NEW_QUEST": ("New daily quests are ready!", "Neue tägliche Aufgaben warten!"),
    "NTF_CLAIM_QUEST": ("Your quest reward is ready to claim!", "Deine Belohnung für die Aufgabe wartet!"),
    "NTF_DAILYCHALLENGE_ALMOST_END": ("The daily challenge ends in {0} minutes!",
                                      "Die tägliche Herausforderung endet in {0} Minuten!"),
}

# The first-run screen and the tutorial's badge.
TUTORIAL_TEXTS = {
    "tutorial_choose_title": ("Who's sliding today?", "Wer rutscht heute?"),
    "tutorial_continue_btn": ("Continue", "Weiter"),
    "tutorial_badge_txt": ("Tutorial", "Einführung"),
}

GERMAN_NAMES = {"Swim Tube": "Schwimmring", "Air Mattress": "Luftmatratze", "Bathtub": "Badewanne",
                "Kayak": "Kajak", "Banana Boat": "Bananenboot", "Rubber Duck": "Quietscheente",
                "Jet Ski": "Jetski", "Monster Truck": "Monstertruck", "Army Jeep": "Armeejeep",
                "Fire Truck": "Feuerwehrauto", "Star Boat": "Sternenboot", "Neon Board": "Neonbrett",
                "Sunny Tube": "Sonnenring"}


def text_rows(lang):
    idx = 0 if lang == "en" else 1
    rows = []

    def add(key, value, limit=0):
        rows.append({"translationKey": key, "lengthRestriction": limit, "value": value})

    for key, t in TEXTS.items():
        add(key, t[idx], t[2] if len(t) > 2 else 0)
    for short, en, de in MONTHS:
        add("daily_quest_month_" + short, en if idx == 0 else de)
    for c in CHARACTERS:
        add("menu_charselect_item_%s_txt" % c[0], c[1])
    for r in RIDES:
        add("menu_rideselect_item_%s_txt" % r[0], r[1] if idx == 0 else GERMAN_NAMES.get(r[1], r[1]))
    for qtype, texts in QUEST_TEXTS.items():
        title, desc = texts[idx]
        add("DQ_%s_title" % qtype, title)
        add("DQ_%s_desc" % qtype, desc)
    for step, texts in TUTORIAL_STEPS.items():
        add("step_%d" % step, texts[idx])
    for key, texts in NOTIFICATION_TEXTS.items():
        add(key, texts[idx])
    for key, texts in TUTORIAL_TEXTS.items():
        add(key, texts[idx])
    for a in ACHIEVEMENTS:
        title, desc = MISSION_TEXTS[a[1]][idx]
        add("menu_missions_%d_title_txt" % a[0], title)
        add("menu_missions_%d_description_txt" % a[0], desc)
    return rows


def write_json(rel, obj):
    path = os.path.join(ROOT, "resources", rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(obj, f, ensure_ascii=False, indent=1)
        f.write("\n")


def main():
    write_json("IPSpecific/datasheet_initial.json", datasheet())
    write_json("IPSpecific/raw_SavedDataSheetVersion.json",
               {"SavedVersion": SHEET_VERSION, "Identifier": SHEET_IDENTIFIER})
    write_json("Localization/LocalizationSettings.json", {"languageSettings": [
        {"name": n, "languageString": code, "tesselRepresentative": sysl, "useDefaultAndroidFonts": fonts,
         "useDefaultiOSFonts": fonts, "useDefaultStandard": fonts, "font": "Fonts/DejaVuSans"}
        for n, code, sysl, fonts in LANGUAGES]})
    write_json("Localization/enus.json", {"CONTENT": text_rows("en")})
    write_json("Localization/dede.json", {"CONTENT": text_rows("de")})


if __name__ == "__main__":
    main()
