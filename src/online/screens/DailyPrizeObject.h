#pragma once
// One prize display of the daily challenge (diamond amount, character or ride picture), filled from
// a data-sheet reward: ranks 1, 2 and 3 of the league on its screens each get one.

#include "engine/core/Object.h"

namespace eng {
class Image;
class Text;
}  // namespace eng
struct DataReward;

struct DailyPrizeObject {
    eng::Ref<eng::Text> prizeText;
    eng::Ref<eng::Image> prizeImageCharacter, prizeImageRide;

    // Nothing without a reward; a picture that does not load stays hidden.
    void SetHeaderPrize(const DataReward* reward);
};

// The first identifier of an other-prizes text ("CH_a, RI_b" -> "CH_a").
std::string FirstPrizeIdentifier(const std::string& otherPrizes);
