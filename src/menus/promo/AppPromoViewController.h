#pragma once
// A cross-promotion screen the reward queue shows as a tease: one for each of the maker's two other
// games (Kelpie, Zindara); following a link marks the promotion as seen and opens its store page.

#include <string>

#include "ui_framework/MGViewController.h"

class AppPromoViewController : public MGGUI::MGViewController {
public:
    static constexpr const char* kKelpieUrl = "market://details?id=com.slidepark.kelpie";
    static std::string ZindaraUrl();

    void OnShowKelpieClicked();
    void OnShowZindaraClicked();
    void OnNoThanksClicked();

    void ViewWillAppear(bool animated) override;
    void ViewDidAppear(bool animated) override;
    void ViewDidDisappear(bool animated) override;

private:
    bool IdleNavigation() const;
    void Follow(bool kelpie);
};
