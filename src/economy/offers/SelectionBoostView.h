#pragma once
// The stat-upgrade popup of the selection screen: names one stat of the shown character or ride,
// shows its level now and next with what the step adds, and sells the next level for gold.

#include <functional>
#include <string>

#include "economy/offers/BoostView.h"
#include "engine/core/Event.h"
#include "economy/offers/SelectionType.h"

namespace eng {
class Image;
}
class DataSelectable;

class SelectionBoostView : public BoostView {
public:
    struct StatTexts {
        std::string title, message, firstAttribute, secondAttribute;
    };
    // The translation keys of a kind's stat; empty for any other kind or number.
    static StatTexts KeysFor(SelectionType type, int statNumber);

    eng::Ref<eng::Text> textTitle, textMessage;
    eng::Ref<eng::Image> imageSelected;
    eng::Ref<eng::SceneObject> containerStatNumbers, containerStatNumberMax, containerPurchaseButton;
    eng::Ref<eng::Text> textLevelOld, textLevelNew;
    StatUpgradeDescription statUpgradeOne, statUpgradeTwo;
    eng::Ref<eng::Text> textGoldPriceOne, textGoldPriceTwo;

    const DataSelectable* currentSelectable = nullptr;
    SelectionType currentType = SelectionType::None;
    int currentStatNumber = 1;
    int upgradeGoldCost = 0;
    bool ignoreInput = false;
    std::function<void()> onPurchaseCallback;
    std::function<void(int)> onNotEnoughGoldCallback;
    eng::Event<> OnBoostViewCloseRequest;

    void Show(const DataSelectable* selectable, int statNumber, std::function<void()> onPurchase,
              std::function<void(int)> onNotEnoughGold);
    void OnPurchaseGoldButtonClick();
    void OnCloseRequest();
    int GetMaxStatValue() const;
    void UpdateValues();

    eng::Routine ShowRoutine() override;

private:
    eng::Routine PictureRoutine();
    bool hasPrice_ = false;
    std::shared_ptr<std::string> pendingPicture_ = std::make_shared<std::string>();
};
