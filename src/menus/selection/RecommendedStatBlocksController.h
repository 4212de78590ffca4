#pragma once
// The three stat rows of the character or ride viewed on the selection screen, optionally against
// the recommended stats of the selected level.

#include "engine/core/Component.h"

class DataSelectable;
class StatBlocksContainer;

class RecommendedStatBlocksController : public eng::Component {
public:
    eng::Ref<StatBlocksContainer> statOneBlocks, statTwoBlocks, statThreeBlocks;

    void UpdateValues(const DataSelectable& selectable, bool checkAgainstRecommended);
    static int GetStatLevel(const DataSelectable& selectable, int statNumber);
    static bool PlayerHasUnlockedSelectable(const DataSelectable& selectable);
};
