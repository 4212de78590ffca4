/*
 * Defines the enums shared by the data models and declares name tables for five of them: Sex,
 * MaterialOverrideType, QuestType, QuestDuration and QuestRewardType. The remaining enums have no
 * table here and are plain numbered values. Numbers are written out, so inserting a value does not
 * shift the others.
 */
#pragma once
// Enumerations that the data sheet names by text, with the identifiers the sheet reader matches.

#include <span>

#include "app/EnumExtensions.h"

enum class Sex { Female = 0, Male = 1 };
enum class MaterialOverrideType { None = 0, NEON = 1 };
enum class CurrencyType { None = 0, Gold = 1, Diamonds = 2, XP = 3 };
enum class SpriteSize { Large = 0, Small = 1 };
enum class PromoType { Unkown = 0, AnimatedPack = 1, Rate = 2, Kelpie = 3, DailychallengePromo = 4, ZindaraPromo = 5 };
// There is no None here, so a zero-initialized value means Character; Sex likewise starts at
// Female.
enum class PackType { Character = 0, Ride = 1, CharacterRide = 2, Other = 3 };
enum class SpecialOfferTier { None = 0, Tier1 = 1, Tier2 = 2, Tier3 = 3 };
enum class QuestDuration { None = 0, SHORT = 1, MEDIUM = 2, LONG = 3 };
// The numbers differ from CurrencyType, where Gold is 1 and Diamonds is 2, so convert between the
// two by name and not by a cast.
enum class QuestRewardType { None = 0, DIAMONDS = 1, GOLD = 2, XP = 3 };
enum class DailyQuestGrandPrizeChestType { None = 0, BRONZE = 1, SILVER = 2, GOLD = 3, PLATINUM = 4 };
// The value names are the league texts of the sheet and the server.
enum class DailyChallengeLeague { Bronze = 0, Silver = 1, Gold = 2, Diamond = 3, Expert = 4 };
enum class QuestType {
    None = 0, RACES = 1, RANK = 2, STARS = 3, BRONZESTARS = 4, SILVERSTARS = 5, GOLDSTARS = 6, RECORDS = 7,
    STUNTS = 8, FRONTFLIPS = 9, BACKFLIPS = 10, GOLD = 11, DIAMONDS = 12, BUMP = 13, MULTIPLIERS = 14,
    BEACHBALL = 15, RIDE = 16, CHARACTER = 17, WORLDLEVEL = 18, TARGETLEVEL = 19, LEVELS = 20, DC = 21,
    DCWIN = 22, MATCHCHECKPOINTS = 23, DCDISTANCE = 24, CHECKPOINT = 25, SIGNS = 26, PLANKS = 27, XP = 28,
    AIRTIME = 29, RELATIVE_LOCKED_LEVEL = 30
};

// A specialization has to be declared before its first use, which is why these stand beside the
// enums while the tables are in the source file.
template <>
struct EnumMembers<Sex> {
    static std::span<const EnumMember<Sex>> Get();
};
template <>
struct EnumMembers<MaterialOverrideType> {
    static std::span<const EnumMember<MaterialOverrideType>> Get();
};
template <>
struct EnumMembers<QuestType> {
    static std::span<const EnumMember<QuestType>> Get();
};
template <>
struct EnumMembers<QuestDuration> {
    static std::span<const EnumMember<QuestDuration>> Get();
};
template <>
struct EnumMembers<QuestRewardType> {
    static std::span<const EnumMember<QuestRewardType>> Get();
};
