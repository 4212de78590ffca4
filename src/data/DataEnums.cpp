/*
 * Supplies the tables that pair enum values with their sheet texts, one for each enum that has an
 * EnumMembers specialization in the header. Each Get returns a span over a static array inside the
 * function, so the view stays valid after the call and repeated calls share one table. The
 * compiler does not check the tables against the enums, so a new value needs its own entry here.
 */
#include "data/DataEnums.h"

std::span<const EnumMember<Sex>> EnumMembers<Sex>::Get() {
    // Static because a span owns nothing: with a plain local array it would dangle once Get
    // returns.
    static const EnumMember<Sex> m[] = {{Sex::Female, "Female"}, {Sex::Male, "Male"}};
    return m;
}

std::span<const EnumMember<MaterialOverrideType>> EnumMembers<MaterialOverrideType>::Get() {
    static const EnumMember<MaterialOverrideType> m[] = {{MaterialOverrideType::None, "None"},
                                                         {MaterialOverrideType::NEON, "NEON"}};
    return m;
}

std::span<const EnumMember<QuestType>> EnumMembers<QuestType>::Get() {
    using Q = QuestType;
    // All 31 values stand in numeric order, so an entry's position equals its value, as with RACES
    // at 1 and RELATIVE_LOCKED_LEVEL at 30.
    static const EnumMember<QuestType> m[] = {
        {Q::None, "None"}, {Q::RACES, "RACES"}, {Q::RANK, "RANK"}, {Q::STARS, "STARS"},
        {Q::BRONZESTARS, "BRONZESTARS"}, {Q::SILVERSTARS, "SILVERSTARS"}, {Q::GOLDSTARS, "GOLDSTARS"},
        {Q::RECORDS, "RECORDS"}, {Q::STUNTS, "STUNTS"}, {Q::FRONTFLIPS, "FRONTFLIPS"}, {Q::BACKFLIPS, "BACKFLIPS"},
        {Q::GOLD, "GOLD"}, {Q::DIAMONDS, "DIAMONDS"}, {Q::BUMP, "BUMP"}, {Q::MULTIPLIERS, "MULTIPLIERS"},
        {Q::BEACHBALL, "BEACHBALL"}, {Q::RIDE, "RIDE"}, {Q::CHARACTER, "CHARACTER"}, {Q::WORLDLEVEL, "WORLDLEVEL"},
        {Q::TARGETLEVEL, "TARGETLEVEL"}, {Q::LEVELS, "LEVELS"}, {Q::DC, "DC"}, {Q::DCWIN, "DCWIN"},
        {Q::MATCHCHECKPOINTS, "MATCHCHECKPOINTS"}, {Q::DCDISTANCE, "DCDISTANCE"}, {Q::CHECKPOINT, "CHECKPOINT"},
        {Q::SIGNS, "SIGNS"}, {Q::PLANKS, "PLANKS"}, {Q::XP, "XP"}, {Q::AIRTIME, "AIRTIME"},
        {Q::RELATIVE_LOCKED_LEVEL, "RELATIVE_LOCKED_LEVEL"}};
    return m;
}

std::span<const EnumMember<QuestDuration>> EnumMembers<QuestDuration>::Get() {
    static const EnumMember<QuestDuration> m[] = {{QuestDuration::None, "None"},
                                                  {QuestDuration::SHORT, "SHORT"},
                                                  {QuestDuration::MEDIUM, "MEDIUM"},
                                                  {QuestDuration::LONG, "LONG"}};
    return m;
}

std::span<const EnumMember<QuestRewardType>> EnumMembers<QuestRewardType>::Get() {
    // GOLD, DIAMONDS and XP are also quest types with other numbers: GOLD is 2 here but 11 there.
    // The enum type must therefore pick the table.
    static const EnumMember<QuestRewardType> m[] = {{QuestRewardType::None, "None"},
                                                    {QuestRewardType::DIAMONDS, "DIAMONDS"},
                                                    {QuestRewardType::GOLD, "GOLD"},
                                                    {QuestRewardType::XP, "XP"}};
    return m;
}
