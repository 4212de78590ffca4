#pragma once
// One stat row: a bar of 20 blocks filled one after another as enough, extra or missing against a
// recommendation, the blocks above the row's maximum covered from the far end, the stat's name,
// the last filled block's number, the next upgrade's gold price and the upgrade controls.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace eng {
class Text;
class Image;
}  // namespace eng

class StatBlocksContainer : public eng::Component {
public:
    static constexpr int kBlocks = 20;
    static constexpr float kBlockFill = 0.05f;
    static constexpr float kMaximumBlockFill = 0.0491f;

    eng::Ref<eng::Text> textStatName, textEnoughValue, textExtraValue, textMissingValue, textUpgradePrice;
    eng::Ref<eng::Image> enoughStat, extraStat, missingStat, maximumStatImage;
    eng::Ref<eng::SceneObject> objectUpgradeNotOwned, objectUpgradeOwned, objectUpgradeMax, objectUpgradeNotMax,
        objectRecommendedAlert, objectGoldPrizeContainer;
    float blockFillrateDelay = 0.03f;

    void UpdateBlocks(const std::string& statName, int currentStatValue, int recommendedStatValue, bool playerOwned,
                      int maxStatValue);
    void UpdateButtons(bool hasMaxStats);

private:
    eng::Routine StartBlockFillRoutine(int currentStatValue, int recommendedStatValue);
    eng::Routine StartReversedBlockFillingRoutine(int maxStatValue);
    void ShowOnlyLabel(eng::Text* shown, int number);

    eng::RoutineHandle fillRoutine, reverseRoutine;
};
