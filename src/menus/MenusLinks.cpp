#include "menus/MenusLinks.h"

#include "menus/settings/SettingsViewController.h"
#include "race/RaceLinks.h"

void MenusLinks::Install() {
    RaceLinks::Get().enableSettingsBackButton = [](MGGUI::MGViewController* screen, bool enable) {
        if (auto* settings = dynamic_cast<SettingsViewController*>(screen)) settings->EnableBackButton(enable);
    };
}
