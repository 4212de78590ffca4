#pragma once
// The stat boost view of the selection screen (least form): the selected ride's three stats with
// their levels and a gold upgrade per stat. Tutorial steps 11 to 13 pass through it.

#include <string>
#include <vector>

#include "ui_framework/MGViewController.h"

namespace eng {
class Text;
class Image;
}

class SelectionBoostView : public MGGUI::MGViewController {
public:
    struct StatRow {
        eng::Ref<eng::Text> levelText, priceText;
        eng::Ref<eng::Image> fill;
    };
    std::vector<StatRow> statRows;
    eng::Ref<eng::Text> goldText;

    void OnUpgradeStat(int statNumber);
    void OnUpgradeStat1() { OnUpgradeStat(1); }
    void OnUpgradeStat2() { OnUpgradeStat(2); }
    void OnUpgradeStat3() { OnUpgradeStat(3); }
    void OnCloseButtonClick();

    void ViewWillAppear(bool animated) override;
    void ViewDidAppear(bool animated) override;
    void Back() override;

private:
    void Refresh();
};
