/*
 * Turns the claim, replace and progress state of a quest, and the completion state of a ticket
 * position, into visible widgets, sprites and texts. The state comes in as plain arguments and is
 * not stored, so the update methods set their widgets both on and off rather than relying on an
 * earlier call. For its date text a ticket goes through DateLabel, which asks MonthName for the
 * translated month. The block at the end registers the fields by name.
 */
#include "menus/quests/QuestScreenItems.h"

#include "app/EffectsLoaders.h"
#include "data/MGLocalization.h"
#include "engine/core/Log.h"
#include "engine/data/Rounding.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/data/DateTime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "ui_framework/MGEffectsGroup.h"

namespace {

template <typename T>
void Show(const eng::Ref<T>& widget, bool shown) {
    if (T* w = widget.Get()) w->gameObject()->SetActive(shown);
}

[[maybe_unused]] void Show(const eng::Ref<eng::SceneObject>& object, bool shown) {
    if (eng::SceneObject* o = object.Get()) o->SetActive(shown);
}

// Only the image is checked; a null sprite is passed on to it as it is.
void SetSprite(const eng::Ref<eng::Image>& image, const std::shared_ptr<eng::Sprite>& sprite) {
    if (eng::Image* i = image.Get()) i->SetSprite(sprite);
}

}  // namespace

// Claiming wins over replacing: (true, true) shows the claim button alone, (false, true) the
// replace button alone, (false, false) neither. The comeback text follows isClaimable too.
void QuestPanel::UpdateButtonsAndClaimability(bool isClaimable, bool isReplaceable) {
    SetSprite(mainBackground, isClaimable ? orangeMainBackground : purpleMainBackground);
    SetSprite(rewardBackground, isClaimable ? orangeRewardBackground : purpleRewardBackground);
    Show(comebackTomorrowText, isClaimable);
    Show(claimButton, isClaimable);
    Show(replaceButton, isReplaceable && !isClaimable);
}

void QuestPanel::SetProgressText(float shown, int quantity) {
    // With a quantity of 10, a shown value of 2.5 reads "2/10" and 3.5 reads "4/10".
    if (eng::Text* t = progressText.Get())
        t->SetText(std::to_string(eng::Num::RoundToInt(shown)) + "/" + std::to_string(quantity));
}

std::string TicketItem::MonthName(int month) {
    static constexpr const char* kKeys[] = {
        "daily_quest_month_jan", "daily_quest_month_feb", "daily_quest_month_mar", "daily_quest_month_apr",
        "daily_quest_month_may", "daily_quest_month_jun", "daily_quest_month_jul", "daily_quest_month_aug",
        "daily_quest_month_sep", "daily_quest_month_oct", "daily_quest_month_nov", "daily_quest_month_dec"};
    // Months count from 1 and the table from 0, so 1 reads kKeys[0] and 12 reads kKeys[11]. The
    // check has to come before the read, as 0 or 13 would index outside the table.
    if (month < 1 || month > 12) {
        eng::Log::Error("TicketItem", "We have no other months :'(");
        return "";
    }
    return MGLocalization::GetTranslation(kKeys[month - 1]);
}

std::string TicketItem::DateLabel(int64_t utcTicks) {
    // Month and day are those of the UTC calendar, which near midnight can differ from the
    // player's local date.
    eng::DateTime date(utcTicks, eng::DateTimeKind::Utc);
    return MonthName(date.Month()) + " " + std::to_string(date.Day());
}

// Today without a ticket shows the current-day image alone; today with one adds the ticket, the
// today text and the thumbs sprite. Another day with a ticket shows the ticket, the check sprite
// and the date, and without one shows nothing.
void TicketItem::UpdateValues(bool hasCompletedTicket, bool isToday, int64_t timestamp) {
    Show(ticketImage, hasCompletedTicket);
    Show(todayText, hasCompletedTicket && isToday);
    Show(currentDayImage, isToday);
    SetSprite(statusImage, isToday ? thumbsSprite : checkSprite);
    Show(statusImage, hasCompletedTicket);
    Show(dateText, hasCompletedTicket && !isToday);
    // The timestamp is read only when the date is visible; otherwise the hidden text keeps its
    // earlier label.
    if (hasCompletedTicket && !isToday)
        if (eng::Text* t = dateText.Get()) t->SetText(DateLabel(timestamp));
}

// The strings stand apart from the members: renaming a member leaves its registered name as it was
// until the string is edited too.
ENG_REFLECT {
    eng::Reflect<QuestPanel>("QuestPanel")
        .Field("questPanelParentObj", &QuestPanel::questPanelParentObj)
        .Field("title", &QuestPanel::title)
        .Field("description", &QuestPanel::description)
        .Field("reward", &QuestPanel::reward)
        .Field("progressText", &QuestPanel::progressText)
        .Field("comebackTomorrowText", &QuestPanel::comebackTomorrowText)
        .Field("rewardImage", &QuestPanel::rewardImage)
        .Field("progressbar", &QuestPanel::progressbar)
        .Field("mainBackground", &QuestPanel::mainBackground)
        .Field("rewardBackground", &QuestPanel::rewardBackground)
        .Field("inEffect", &QuestPanel::inEffect)
        .Field("replaceEffect", &QuestPanel::replaceEffect)
        .Field("claimButton", &QuestPanel::claimButton)
        .Field("replaceButton", &QuestPanel::replaceButton)
        .Field("purpleMainBackground", &QuestPanel::purpleMainBackground)
        .Field("purpleRewardBackground", &QuestPanel::purpleRewardBackground)
        .Field("orangeMainBackground", &QuestPanel::orangeMainBackground)
        .Field("orangeRewardBackground", &QuestPanel::orangeRewardBackground);
    eng::Reflect<TicketItem>("TicketItem")
        .Field("ticketEffect", &TicketItem::ticketEffect)
        .Field("earnedEffect", &TicketItem::earnedEffect)
        .Field("statusEffects", &TicketItem::statusEffects)
        .Field("ticketImage", &TicketItem::ticketImage)
        .Field("currentDayImage", &TicketItem::currentDayImage)
        .Field("statusImage", &TicketItem::statusImage)
        .Field("dateText", &TicketItem::dateText)
        .Field("todayText", &TicketItem::todayText)
        .Field("ticketSprite", &TicketItem::ticketSprite)
        .Field("checkSprite", &TicketItem::checkSprite)
        .Field("thumbsSprite", &TicketItem::thumbsSprite);
}
