#pragma once
// One day of the daily bonus calendar: its number, whether it was received, is today's reward or is
// still to come, and the reward's icon and amount (a question mark for days more than a week away).

#include "engine/core/Component.h"

namespace eng {
class Image;
class Text;
}  // namespace eng
namespace MGGUI {
class MGEffectsGroup;
}

class DailyBonusGridCell : public eng::Component {
public:
    // Days ahead of today (today included) whose reward is shown; later ones hide behind "questionmark".
    static constexpr int kVisibleDays = 7;

    MGGUI::MGEffectsGroup* inEffect = nullptr;
    MGGUI::MGEffectsGroup* bounceEffect = nullptr;
    eng::Text* textDayNumberValue = nullptr;
    eng::Image* imageDayReceivedBackground = nullptr;
    eng::Image* imageReceivedBackground = nullptr;
    eng::Image* imageDayNotReceivedBackground = nullptr;
    eng::Image* imageNotReceivedBackground = nullptr;
    eng::Image* imageDayNewReceivedBackground = nullptr;
    eng::Image* imageNewReceivedBackground = nullptr;
    eng::Image* imageForeground = nullptr;
    eng::Text* textRewardValue = nullptr;
    bool isNewReceivedReward = false;

    // Fills the cell for a day of the current month from the monthly-login table and the login count.
    void SetData(int dayNumber);
    void PlayInEffect();
    void PlayNewRewardEffects();

    // What SetData decided, for whoever looks at the cell.
    bool IsReceived() const { return isReceived; }
    bool ShowsQuestionmark() const { return showsQuestionmark; }
    int DayNumber() const { return dayNumber; }

private:
    bool isReceived = false;
    bool showsQuestionmark = false;
    int dayNumber = 0;
};
