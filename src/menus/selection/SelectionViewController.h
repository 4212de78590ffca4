#pragma once
// The character and ride selection screen (least form, the menus grow it): a rider tab and a ride tab,
// the boost view and the start button that turns the selection into a race start. Tutorial steps 8
// to 13 pass through it.

#include <string>
#include <vector>

#include "menus/selection/SelectionTypes.h"
#include "ui_framework/MGViewController.h"

class SelectionCell;

class SelectionViewController : public MGGUI::MGViewController {
public:
    static constexpr const char* kTutorialRide = "RI_SwimmingTube_Skin02";

    eng::Ref<eng::SceneObject> characterPanel, ridePanel, characterTabMark, rideTabMark;
    std::vector<eng::Ref<SelectionCell>> cells;
    eng::Ref<MGGUI::MGViewController> boostView;

    LevelSelectionType selectedLevelType = LevelSelectionType::Normal;
    SelectionType type = SelectionType::Character;
    bool didStart = false;

    void SetSelection(LevelSelectionType selectedLevelType, SelectionType type);
    void OnCharacterTabClick();
    void OnRideTabClick();
    void OnCellSelected(const std::string& identifier);
    void OnBoostButtonClick();
    void OnStartButtonClick();
    void RefreshCells();

    void Back() override;
    void ViewWillAppear(bool animated) override;

private:
    void ShowTab(SelectionType tab);
};
