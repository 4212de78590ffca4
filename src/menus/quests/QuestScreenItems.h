#pragma once
// The two kinds of rows of the daily-quests screen: a quest panel (one per quest slot) and a ticket
// position of the ticket row. Plain records of scene widgets; a widget the scene left unset is skipped.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Object.h"

namespace eng {
class Button;
class Image;
class SceneObject;
class Sprite;
class Text;
}  // namespace eng
namespace MGGUI {
class MGEffectsGroup;
}
class MGEffectsGroupCollection;

struct QuestPanel {
    eng::Ref<eng::SceneObject> questPanelParentObj;
    eng::Ref<eng::Text> title, description, reward, progressText, comebackTomorrowText;
    eng::Ref<eng::Image> rewardImage, progressbar, mainBackground, rewardBackground;
    eng::Ref<MGGUI::MGEffectsGroup> inEffect, replaceEffect;
    eng::Ref<eng::Button> claimButton, replaceButton;
    // Copied in by the screen when it appears.
    std::shared_ptr<eng::Sprite> purpleMainBackground, purpleRewardBackground, orangeMainBackground,
        orangeRewardBackground;

    void UpdateButtonsAndClaimability(bool isClaimable, bool isReplaceable);
    // "<shown>/<quantity>", the shown value rounded halves to even.
    void SetProgressText(float shown, int quantity);
};

struct TicketItem {
    eng::Ref<MGGUI::MGEffectsGroup> ticketEffect, earnedEffect;
    eng::Ref<MGEffectsGroupCollection> statusEffects;
    eng::Ref<eng::Image> ticketImage, currentDayImage, statusImage;
    eng::Ref<eng::Text> dateText, todayText;
    std::shared_ptr<eng::Sprite> ticketSprite, checkSprite, thumbsSprite;

    // timestamp: UTC ticks of the ticket held at this position (unused without one).
    void UpdateValues(bool hasCompletedTicket, bool isToday, int64_t timestamp);
    // The translated month name, one space and the day without a leading zero.
    static std::string DateLabel(int64_t utcTicks);
    // The translation of the month's name (1..12); any other month logs and gives "".
    static std::string MonthName(int month);
};
